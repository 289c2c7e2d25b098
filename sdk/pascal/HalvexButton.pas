{ What add-ins need of the kit's toolbar button: its styles. The control itself lives in the
  host. }
unit HalvexButton;

{$IFDEF FPC}
  {$MODE DELPHI}
{$ENDIF}
{ One byte, as the host's THalvexButtonStyle. }
{$PACKENUM 1}

interface

type
  { The spelling of the separator styles is part of the contract. }
  THalvexButtonStyle = (hbVSeperator, hbHSeperator, hbButton);

implementation

{$IF SizeOf(THalvexButtonStyle) <> 1}
  {$FATAL THalvexButtonStyle must be one byte}
{$ENDIF}

end.
