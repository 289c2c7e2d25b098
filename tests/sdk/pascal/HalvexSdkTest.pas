{ Runs what the SDK units do on their own: the fixed text conversions and the values of the
  contract. (The operations of the tables need the host: tests/addin calls each of them from a
  Pascal add-in.) Prints every failure and exits with 1 when there was one. }
program HalvexSdkTest;

{$MODE DELPHI}

uses
  SysUtils,
  HalvexAddinManagerRoot,
  HalvexAddinManagerShared,
  HalvexButton;

var
  Failures: Integer = 0;

procedure Check(Condition: Boolean; const What: string);
begin
  if not Condition then
  begin
    Inc(Failures);
    WriteLn('FAILED: ', What);
  end;
end;

function Repeated(C: AnsiChar; Count: Integer): AnsiString;
begin
  SetLength(Result, Count);
  if Count > 0 then
    FillChar(Result[1], Count, C);
end;

function ZeroFrom(const H: HString; First: Integer): Boolean;
var
  I: Integer;
begin
  Result := True;
  for I := First to High(H) do
    Result := Result and (H[I] = #0);
end;

procedure TestStringToHString;
const
  EAcute = #$C3#$A9;      { two bytes }
  Euro = #$E2#$82#$AC;    { three bytes }
var
  H: HString;
begin
  FillChar(H, SizeOf(H), 'z');
  H := StringToHString('');
  Check(ZeroFrom(H, 0), 'empty text gives 256 zeros');

  H := StringToHString('abc');
  Check((H[0] = 'a') and (H[1] = 'b') and (H[2] = 'c') and ZeroFrom(H, 3),
    '"abc" gives its bytes and 253 zeros');

  H := StringToHString(Repeated('x', 255));
  Check((H[254] = 'x') and (H[255] = #0), '255 bytes fit with the closing zero');

  H := StringToHString(Repeated('x', 300));
  Check((HStringToString(H) = Repeated('x', 255)) and (H[255] = #0),
    'longer text is cut to 255 bytes and the zero kept');

  H := StringToHString(Repeated('x', 253) + EAcute);
  Check(HStringToString(H) = Repeated('x', 253) + EAcute, 'a character ending at byte 255 is kept');

  H := StringToHString(Repeated('x', 254) + EAcute);
  Check(HStringToString(H) = Repeated('x', 254), 'a two-byte character across the cut is left out whole');

  H := StringToHString(Repeated('x', 253) + Euro + 'y');
  Check(HStringToString(H) = Repeated('x', 253), 'a three-byte character across the cut is left out whole');
end;

procedure TestHStringToString;
var
  H: HString;
begin
  FillChar(H, SizeOf(H), 'q');
  H[0] := #0;
  Check(HStringToString(H) = '', 'a zero first gives the empty text');

  FillChar(H, SizeOf(H), 'q');
  Check(HStringToString(H) = Repeated('q', 256), 'no zero at all gives all 256 bytes');

  FillChar(H, SizeOf(H), 'q');
  H[3] := #0;
  Check(HStringToString(H) = 'qqq', 'the text ends at the first zero');

  Check(HStringToString(StringToHString('Tools Menu')) = 'Tools Menu', 'round trip');
end;

procedure TestContractValues;
begin
  Check(SizeOf(HString) = 256, 'HString holds 256 bytes');
  Check(SizeOf(THalvexButtonStyle) = 1, 'a button style is one byte');
  Check((Ord(hbVSeperator) = 0) and (Ord(hbHSeperator) = 1) and (Ord(hbButton) = 2),
    'button styles in their order');
  Check(HalvexShortCut(Ord('S'), scCtrl) = $4053, 'Ctrl+S');
  Check(HalvexShortCut($1FF, $FFFF) = $E0FF, 'a shortcut keeps the key byte and the modifiers');
  Check(HalvexAddinManagerExportProc = 'HalvexAddinManagerPlugin', 'the export name');
end;

begin
  TestStringToHString;
  TestHStringToString;
  TestContractValues;
  if Failures > 0 then
  begin
    WriteLn(Failures, ' check(s) failed');
    Halt(1);
  end;
  WriteLn('all checks passed');
end.
