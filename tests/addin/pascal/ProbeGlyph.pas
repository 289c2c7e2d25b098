{ A picture resource for LoadGlyph: a 2 x 2 BMP, exported by halvex-fpc-build under its
  HalvexAddinResource_ name. objfpc mode, for the exported variable. }
unit ProbeGlyph;

{$MODE OBJFPC}

interface

uses
  HalvexAddinManagerShared;

const
  GlyphBytes: array[0..69] of Byte = (
    { file header: "BM", 70 bytes, pixels at 54 }
    $42, $4D, 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,
    { information header: 2 x 2, one plane, 24 bits, uncompressed, 16 bytes of pixels }
    40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0,
    $13, $0B, 0, 0, $13, $0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    { two rows of two blue-green-red pixels, each row padded to 8 bytes }
    $FF, 0, 0, 0, $FF, 0, 0, 0,
    0, 0, $FF, $FF, $FF, $FF, 0, 0);

var
  HalvexAddinResource_PROBE_GLYPH: THalvexResource = (Data: @GlyphBytes; Size: SizeOf(GlyphBytes));
    cvar; public;

implementation

end.
