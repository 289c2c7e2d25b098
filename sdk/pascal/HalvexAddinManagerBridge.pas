{ The Pascal side of the calls between the host and an add-in compiled by Free Pascal. Add-ins use
  HalvexAddinManagerRoot and HalvexAddinManagerShared, which are built on this unit.

  Free Pascal raises exceptions with setjmp/longjmp and writes no unwind tables, so no exception
  may pass between the host's C++ frames and Pascal frames. Neither does:
  - The add-in calls the host through the host's table of gates (THalvexHost): one C function per
    operation of the three tables, which calls the operation on the host's object, catches
    whatever it raises and hands back its message. HalvexCall then raises
    EHalvexAddinManagerException here, in Pascal, where the add-in can catch it.
  - The host calls the add-in (the entry, the exit procedure, click handlers, a client's GetName
    and GetVersion) through HalvexPascalInvoke, which catches every Pascal exception, run-time
    errors included, and hands back its message.
  So no frame of either language is ever skipped by the other's unwinding.

  Free Pascal exports nothing from a unit; halvex-fpc-build exports HalvexPascalInvoke and
  HalvexAddinManagerInterfaceVersion with the entry. This unit is in objfpc mode because Delphi
  mode has no syntax for an exported variable. }
unit HalvexAddinManagerBridge;

{$MODE OBJFPC}
{$H+}
{$PACKRECORDS C}

interface

uses
  SysUtils;

const
  { The version of the tables; the host refuses an add-in built for another one. }
  HALVEX_ADDIN_INTERFACE_VERSION = 1;

type
  { The host's errors, raised in the add-in when an operation of the host fails. }
  EHalvexAddinManagerException = class(Exception);

  { At most 255 bytes of text and a zero; the text ends at the first zero. }
  HString = array[0..255] of AnsiChar;
  PHString = ^HString;

  { One operation of the host. Args points to the addresses of the operation's arguments in
    their order, Output to where its result goes. 0 when it ran; otherwise Error holds the
    host's message and nothing else happened. }
  THalvexGate = function(Obj: Pointer; Args: PPointer; Output: Pointer; Error: PHString): Int32;
    cdecl;

  { The tables, each in the order of the host's table of operations. }
  THalvexTable = (htRoot, htToolServices, htMenuItem, htButtonItem);

  { What the host hands the add-in with every call of HalvexPascalInvoke. }
  PHalvexHost = ^THalvexHost;
  THalvexHost = record
    Size: UInt32;
    InterfaceVersion: Int32;
    Root: array[0..2] of THalvexGate;
    ToolServices: array[0..14] of THalvexGate;
    MenuItem: array[0..24] of THalvexGate;
    ButtonItem: array[0..16] of THalvexGate;
  end;

var
  { Read by the host before it calls anything. }
  HalvexAddinManagerInterfaceVersion: Int32 = HALVEX_ADDIN_INTERFACE_VERSION; cvar; public;

const
  { HalvexPascalInvoke's kinds of call. }
  hpiEntry = 0;         { Code(Data, Arg^ as the exit procedure): Boolean to Output }
  hpiExit = 1;          { Code() }
  hpiClick = 2;         { Code as a method of Data, with Arg as the Sender }
  hpiClientName = 3;    { Code as GetName of the client Data: its text to Output (an HString) }
  hpiClientVersion = 4; { Code as GetVersion of the client Data: Int32 to Output }

  { HalvexPascalInvoke's results. }
  hpiDone = 0;
  hpiRaised = 1;  { an exception left the call; Error holds its message }
  hpiRefused = 2; { the host's table is not the one this add-in was built for }

{ Runs operation Slot of Table on the host's object Obj. Raises EHalvexAddinManagerException with
  the host's message when the host reports an error, and names the operation when Obj is nil. }
procedure HalvexCall(Table: THalvexTable; Slot: Integer; Obj: Pointer;
  const Args: array of Pointer; Output: Pointer);

{ Every call of the host into the add-in. }
function HalvexPascalInvoke(Host: PHalvexHost; Kind: Int32; Code, Data, Arg, Output: Pointer;
  Error: PHString): Int32; cdecl;

{ Zero-fills H, then copies S. Text longer than 255 bytes is cut at the last whole UTF-8
  sequence that fits, so no character is split. }
procedure HalvexTextToHString(const S: AnsiString; out H: HString);
{ The text of H: its bytes up to the first zero, all 256 when it holds none. }
function HalvexHStringText(const H: HString): AnsiString;

implementation

const
  { Names of the operations, for the message of a call on nil. }
  RootNames: array[0..2] of string = ('AddRef', 'Release', 'GetInterfaceVersion');
  ToolServicesNames: array[0..14] of string = ('InsertMenu', 'RemoveMenu', 'FindMenu',
    'GetMenuCount', 'RaiseError', 'GetRegLocation', 'MessageBox', 'GetHandle', 'InsertButton',
    'RemoveButton', 'AddBitmap', 'GetBitmap', 'AddIcon', 'GetIcon', 'GetImageCount');
  MenuItemNames: array[0..24] of string = ('GetCount', 'GetItem', 'GetName', 'GetCaption',
    'SetCaption', 'GetShortCut', 'SetShortCut', 'GetVisible', 'SetVisible', 'GetEnabled',
    'SetEnabled', 'GetChecked', 'SetChecked', 'GetRadioItem', 'SetRadioItem', 'GetGroupIndex',
    'SetGroupIndex', 'GetHint', 'SetHint', 'GetHelpContext', 'SetHelpContext', 'GetOnClick',
    'SetOnClick', 'GetHandle', 'SetImageIndex');
  ButtonItemNames: array[0..16] of string = ('GetEnabled', 'SetEnabled', 'GetGroupIndex',
    'SetGroupIndex', 'GetHint', 'SetHint', 'LoadGlyph', 'GetOnClick', 'SetOnClick',
    'SetNumGlyphs', 'GetNumGlyphs', 'SetCaption', 'GetCaption', 'SetImageIndex', 'GetImageIndex',
    'SetButtonStyle', 'GetButtonStyle');
  ObjectNames: array[THalvexTable] of string = ('object', 'THToolServices', 'THMenuItem',
    'THButtonItem');

var
  { The host's table, as the last call from the host handed it over. }
  CurrentHost: PHalvexHost = nil;

function OperationName(Table: THalvexTable; Slot: Integer): string;
begin
  case Table of
    htRoot: Result := RootNames[Slot];
    htToolServices: Result := ToolServicesNames[Slot];
    htMenuItem: Result := MenuItemNames[Slot];
  else
    Result := ButtonItemNames[Slot];
  end;
end;

function HalvexHStringText(const H: HString): AnsiString;
var
  Count: Integer;
begin
  Count := 0;
  while (Count <= High(H)) and (H[Count] <> #0) do
    Inc(Count);
  SetLength(Result, Count);
  if Count > 0 then
    Move(H[0], Result[1], Count);
end;

procedure HalvexTextToHString(const S: AnsiString; out H: HString);
var
  Count: Integer;
begin
  FillChar(H, SizeOf(H), 0);
  Count := Length(S);
  if Count > High(H) then
  begin
    Count := High(H);
    { A continuation byte right after the cut means a sequence would be split: back up to its
      lead byte. }
    while (Count > 0) and ((Ord(S[Count + 1]) and $C0) = $80) do
      Dec(Count);
  end;
  if Count > 0 then
    Move(S[1], H[0], Count);
end;

procedure HalvexCall(Table: THalvexTable; Slot: Integer; Obj: Pointer;
  const Args: array of Pointer; Output: Pointer);
var
  Gate: THalvexGate;
  Error: HString;
  First: PPointer;
begin
  if Obj = nil then
    raise EHalvexAddinManagerException.CreateFmt('%s was called on a %s that is nil',
      [OperationName(Table, Slot), ObjectNames[Table]]);
  if CurrentHost = nil then
    raise EHalvexAddinManagerException.CreateFmt('%s was called before the host called the add-in',
      [OperationName(Table, Slot)]);
  case Table of
    htRoot: Gate := CurrentHost^.Root[Slot];
    htToolServices: Gate := CurrentHost^.ToolServices[Slot];
    htMenuItem: Gate := CurrentHost^.MenuItem[Slot];
  else
    Gate := CurrentHost^.ButtonItem[Slot];
  end;
  if Length(Args) > 0 then
    First := @Args[0]
  else
    First := nil;
  if Gate(Obj, First, Output, @Error) <> 0 then
    raise EHalvexAddinManagerException.Create(HalvexHStringText(Error));
end;

type
  TEntry = function(InParams: Pointer; var ExitProc: Pointer): Boolean; stdcall;
  TExitProc = procedure; stdcall;
  TClick = procedure(Sender: Pointer) of object;
  { The shared unit's TString30; the generated GetName returns one. }
  TClientName = array[0..30] of AnsiChar;
  TGetName = function: TClientName of object;
  TGetVersion = function: Longint of object;

function MethodOf(Code, Data: Pointer): TMethod;
begin
  Result.Code := Code;
  Result.Data := Data;
end;

function HalvexPascalInvoke(Host: PHalvexHost; Kind: Int32; Code, Data, Arg, Output: Pointer;
  Error: PHString): Int32; cdecl; [public, alias: 'HalvexPascalInvoke'];
var
  Name: TClientName;
  Count: Integer;
begin
  FillChar(Error^, SizeOf(HString), 0);
  if (Host = nil) or (Host^.Size <> SizeOf(THalvexHost)) or
    (Host^.InterfaceVersion <> HALVEX_ADDIN_INTERFACE_VERSION) then
  begin
    HalvexTextToHString(Format('the host''s table of operations is not the one of interface '
      + 'version %d (%d bytes)', [HALVEX_ADDIN_INTERFACE_VERSION, SizeOf(THalvexHost)]), Error^);
    Exit(hpiRefused);
  end;
  CurrentHost := Host;
  Result := hpiDone;
  try
    case Kind of
      hpiEntry:
        PBoolean(Output)^ := TEntry(Code)(Data, PPointer(Arg)^);
      hpiExit:
        TExitProc(Code)();
      hpiClick:
        TClick(MethodOf(Code, Data))(Arg);
      hpiClientName:
        begin
          Name := TGetName(MethodOf(Code, Data))();
          Count := 0;
          while (Count <= High(Name)) and (Name[Count] <> #0) do
            Inc(Count);
          FillChar(Output^, SizeOf(HString), 0);
          Move(Name[0], Output^, Count);
        end;
      hpiClientVersion:
        PInt32(Output)^ := TGetVersion(MethodOf(Code, Data))();
    else
      raise EHalvexAddinManagerException.CreateFmt('no call of kind %d', [Kind]);
    end;
  except
    on E: TObject do
    begin
      { The host's own errors read as they do in C++ add-ins; the add-in's carry their class. }
      if E is EHalvexAddinManagerException then
        HalvexTextToHString(Exception(E).Message, Error^)
      else if E is Exception then
        HalvexTextToHString(E.ClassName + ': ' + Exception(E).Message, Error^)
      else
        HalvexTextToHString(E.ClassName, Error^);
      Result := hpiRaised;
    end;
  end;
end;

{$IF SizeOf(HString) <> 256}
  {$FATAL HString must be 256 bytes}
{$ENDIF}
{$IF SizeOf(THalvexHost) <> 8 + 60 * SizeOf(Pointer)}
  {$FATAL THalvexHost must match the host's table}
{$ENDIF}
{$IF SizeOf(Boolean) <> 1}
  {$FATAL the host reads a Boolean as one byte}
{$ENDIF}

end.
