{ The Pascal test add-in: what its entry does is chosen by the test (see ProbeAddin). cthreads
  lets one scenario call the host from a thread of its own. }
library PascalProbe;

uses
  cthreads,
  ProbeGlyph in 'ProbeGlyph.pas',
  ProbeAddin in 'ProbeAddin.pas';

begin
end.
