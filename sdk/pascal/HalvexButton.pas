{ What add-ins need of the kit's toolbar button: its styles. The control itself lives in the
  host. }
unit HalvexButton;

{$IFDEF FPC}
  {$MODE DELPHI}
{$ENDIF}

interface

type
  { The spelling of the separator styles is part of the contract. }
  THalvexButtonStyle = (hbVSeperator, hbHSeperator, hbButton);

implementation

end.
