{ Runs the SDK units' own behaviour: the fixed text conversions, the reference count, the
  string overload of InsertMenu, and the order of the virtual methods that host and add-ins
  index. Prints every failure and exits with 1 when there was one. }
program HalvexSdkTest;

{$MODE DELPHI}

uses
  SysUtils,
  HalvexAddinManagerRoot,
  HalvexAddinManagerShared,
  HalvexButton;

var
  Failures: Integer = 0;
  ProbeDestroyed: Boolean = False;

procedure Check(Condition: Boolean; const What: string);
begin
  if not Condition then
  begin
    Inc(Failures);
    WriteLn('FAILED: ', What);
  end;
end;

{ --- probes: concrete classes whose methods have addresses of their own --- }

type
  TRootProbe = class(THInterface)
  public
    constructor Create; override;
    destructor Destroy; override;
    function AddRef: Longint; override; stdcall;
    function Release: Longint; override; stdcall;
    function GetInterfaceVersion: Longint; override; stdcall;
  end;

  TToolsProbe = class(THToolServices)
  public
    LastPosition: Integer;
    LastParent: THMenuItem;
    LastCaption: AnsiString;
    function InsertMenu(Position: Integer; Parent: THMenuItem; Caption: HString;
      OnClick: THMenuClickEvent): THMenuItem; override; stdcall;
    function RemoveMenu(Item: THMenuItem): Boolean; override; stdcall;
    function FindMenu(Name: HString): THMenuItem; override; stdcall;
    function GetMenuCount: Integer; override; stdcall;
    procedure RaiseError(Message: HString); override; stdcall;
    function GetRegLocation: HString; override; stdcall;
    function MessageBox(Text: HString; Flags: Integer): Integer; override; stdcall;
    function GetHandle: Integer; override; stdcall;
    function InsertButton(Position: Integer; ToolbarName: HString; Hint: HString;
      OnClick: THButtonClickEvent): THButtonItem; override; stdcall;
    function RemoveButton(Item: THButtonItem): Boolean; override; stdcall;
    function AddBitmap(Bitmap: THandle): Integer; override; stdcall;
    procedure GetBitmap(Index: Integer; var Bitmap: THandle); override; stdcall;
    function AddIcon(Icon: THandle): Integer; override; stdcall;
    procedure GetIcon(Index: Integer; var Icon: THandle); override; stdcall;
    function GetImageCount: Integer; override; stdcall;
  end;

  TMenuProbe = class(THMenuItem)
  public
    function GetCount: Integer; override; stdcall;
    function GetItem(Index: Integer): THMenuItem; override; stdcall;
    function GetName: HString; override; stdcall;
    function GetCaption: HString; override; stdcall;
    function SetCaption(Value: HString): Boolean; override; stdcall;
    function GetShortCut: Integer; override; stdcall;
    function SetShortCut(Value: Integer): Boolean; override; stdcall;
    function GetVisible: Boolean; override; stdcall;
    function SetVisible(Value: Boolean): Boolean; override; stdcall;
    function GetEnabled: Boolean; override; stdcall;
    function SetEnabled(Value: Boolean): Boolean; override; stdcall;
    function GetChecked: Boolean; override; stdcall;
    function SetChecked(Value: Boolean): Boolean; override; stdcall;
    function GetRadioItem: Boolean; override; stdcall;
    function SetRadioItem(Value: Boolean): Boolean; override; stdcall;
    function GetGroupIndex: Integer; override; stdcall;
    function SetGroupIndex(Value: Integer): Boolean; override; stdcall;
    function GetHint: HString; override; stdcall;
    function SetHint(Value: HString): Boolean; override; stdcall;
    function GetHelpContext: Integer; override; stdcall;
    function SetHelpContext(Value: Integer): Boolean; override; stdcall;
    function GetOnClick: THMenuClickEvent; override; stdcall;
    function SetOnClick(Value: THMenuClickEvent): Boolean; override; stdcall;
    function GetHandle: Integer; override; stdcall;
    procedure SetImageIndex(Value: Integer); override; stdcall;
  end;

  TButtonProbe = class(THButtonItem)
  public
    function GetEnabled: Boolean; override; stdcall;
    function SetEnabled(Value: Boolean): Boolean; override; stdcall;
    function GetGroupIndex: Integer; override; stdcall;
    function SetGroupIndex(Value: Integer): Boolean; override; stdcall;
    function GetHint: HString; override; stdcall;
    function SetHint(Value: HString): Boolean; override; stdcall;
    function LoadGlyph(Instance: THandle; const ResName: AnsiString): Boolean; override; stdcall;
    function GetOnClick: THButtonClickEvent; override; stdcall;
    function SetOnClick(Value: THButtonClickEvent): Boolean; override; stdcall;
    function SetNumGlyphs(Value: Integer): Boolean; override; stdcall;
    function GetNumGlyphs: Integer; override; stdcall;
    function SetCaption(Value: HString): Boolean; override; stdcall;
    function GetCaption: HString; override; stdcall;
    function SetImageIndex(Value: Integer): Boolean; override; stdcall;
    function GetImageIndex: Integer; override; stdcall;
    function SetButtonStyle(Value: THalvexButtonStyle): Boolean; override; stdcall;
    function GetButtonStyle: THalvexButtonStyle; override; stdcall;
  end;

  TAddin = class
  public
    procedure MenuClick(Sender: THMenuItem);
  end;

constructor TRootProbe.Create; begin inherited Create; end;
destructor TRootProbe.Destroy; begin ProbeDestroyed := True; inherited Destroy; end;
function TRootProbe.AddRef: Longint; begin Result := inherited AddRef; end;
function TRootProbe.Release: Longint; begin Result := inherited Release; end;
function TRootProbe.GetInterfaceVersion: Longint; begin Result := inherited GetInterfaceVersion; end;

function TToolsProbe.InsertMenu(Position: Integer; Parent: THMenuItem; Caption: HString;
  OnClick: THMenuClickEvent): THMenuItem;
begin
  LastPosition := Position;
  LastParent := Parent;
  LastCaption := HStringToString(Caption);
  Result := nil;
end;
function TToolsProbe.RemoveMenu(Item: THMenuItem): Boolean; begin Result := False; end;
function TToolsProbe.FindMenu(Name: HString): THMenuItem; begin Result := nil; end;
function TToolsProbe.GetMenuCount: Integer; begin Result := 0; end;
procedure TToolsProbe.RaiseError(Message: HString); begin end;
function TToolsProbe.GetRegLocation: HString; begin Result := StringToHString(''); end;
function TToolsProbe.MessageBox(Text: HString; Flags: Integer): Integer; begin Result := 0; end;
function TToolsProbe.GetHandle: Integer; begin Result := 0; end;
function TToolsProbe.InsertButton(Position: Integer; ToolbarName: HString; Hint: HString;
  OnClick: THButtonClickEvent): THButtonItem; begin Result := nil; end;
function TToolsProbe.RemoveButton(Item: THButtonItem): Boolean; begin Result := False; end;
function TToolsProbe.AddBitmap(Bitmap: THandle): Integer; begin Result := 0; end;
procedure TToolsProbe.GetBitmap(Index: Integer; var Bitmap: THandle); begin end;
function TToolsProbe.AddIcon(Icon: THandle): Integer; begin Result := 0; end;
procedure TToolsProbe.GetIcon(Index: Integer; var Icon: THandle); begin end;
function TToolsProbe.GetImageCount: Integer; begin Result := 0; end;

function TMenuProbe.GetCount: Integer; begin Result := 0; end;
function TMenuProbe.GetItem(Index: Integer): THMenuItem; begin Result := nil; end;
function TMenuProbe.GetName: HString; begin Result := StringToHString(''); end;
function TMenuProbe.GetCaption: HString; begin Result := StringToHString(''); end;
function TMenuProbe.SetCaption(Value: HString): Boolean; begin Result := False; end;
function TMenuProbe.GetShortCut: Integer; begin Result := 0; end;
function TMenuProbe.SetShortCut(Value: Integer): Boolean; begin Result := False; end;
function TMenuProbe.GetVisible: Boolean; begin Result := False; end;
function TMenuProbe.SetVisible(Value: Boolean): Boolean; begin Result := False; end;
function TMenuProbe.GetEnabled: Boolean; begin Result := False; end;
function TMenuProbe.SetEnabled(Value: Boolean): Boolean; begin Result := False; end;
function TMenuProbe.GetChecked: Boolean; begin Result := False; end;
function TMenuProbe.SetChecked(Value: Boolean): Boolean; begin Result := False; end;
function TMenuProbe.GetRadioItem: Boolean; begin Result := False; end;
function TMenuProbe.SetRadioItem(Value: Boolean): Boolean; begin Result := False; end;
function TMenuProbe.GetGroupIndex: Integer; begin Result := 0; end;
function TMenuProbe.SetGroupIndex(Value: Integer): Boolean; begin Result := False; end;
function TMenuProbe.GetHint: HString; begin Result := StringToHString(''); end;
function TMenuProbe.SetHint(Value: HString): Boolean; begin Result := False; end;
function TMenuProbe.GetHelpContext: Integer; begin Result := 0; end;
function TMenuProbe.SetHelpContext(Value: Integer): Boolean; begin Result := False; end;
function TMenuProbe.GetOnClick: THMenuClickEvent; begin Result := nil; end;
function TMenuProbe.SetOnClick(Value: THMenuClickEvent): Boolean; begin Result := False; end;
function TMenuProbe.GetHandle: Integer; begin Result := 0; end;
procedure TMenuProbe.SetImageIndex(Value: Integer); begin end;

function TButtonProbe.GetEnabled: Boolean; begin Result := False; end;
function TButtonProbe.SetEnabled(Value: Boolean): Boolean; begin Result := False; end;
function TButtonProbe.GetGroupIndex: Integer; begin Result := 0; end;
function TButtonProbe.SetGroupIndex(Value: Integer): Boolean; begin Result := False; end;
function TButtonProbe.GetHint: HString; begin Result := StringToHString(''); end;
function TButtonProbe.SetHint(Value: HString): Boolean; begin Result := False; end;
function TButtonProbe.LoadGlyph(Instance: THandle; const ResName: AnsiString): Boolean;
begin Result := False; end;
function TButtonProbe.GetOnClick: THButtonClickEvent; begin Result := nil; end;
function TButtonProbe.SetOnClick(Value: THButtonClickEvent): Boolean; begin Result := False; end;
function TButtonProbe.SetNumGlyphs(Value: Integer): Boolean; begin Result := False; end;
function TButtonProbe.GetNumGlyphs: Integer; begin Result := 0; end;
function TButtonProbe.SetCaption(Value: HString): Boolean; begin Result := False; end;
function TButtonProbe.GetCaption: HString; begin Result := StringToHString(''); end;
function TButtonProbe.SetImageIndex(Value: Integer): Boolean; begin Result := False; end;
function TButtonProbe.GetImageIndex: Integer; begin Result := 0; end;
function TButtonProbe.SetButtonStyle(Value: THalvexButtonStyle): Boolean; begin Result := False; end;
function TButtonProbe.GetButtonStyle: THalvexButtonStyle; begin Result := hbButton; end;

procedure TAddin.MenuClick(Sender: THMenuItem); begin end;

{ --- the tests --- }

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

procedure TestReferenceCount;
var
  Probe: TRootProbe;
begin
  ProbeDestroyed := False;
  Probe := TRootProbe.Create;
  Check(Probe.AddRef = 2, 'AddRef on a new object returns 2');
  Check(Probe.Release = 1, 'Release then returns 1');
  Check(not ProbeDestroyed, 'the object lives while counted');
  Check(Probe.Release = 0, 'the last Release returns 0');
  Check(ProbeDestroyed, 'the last Release destroys the object');

  SafeRelease(nil);

  ProbeDestroyed := False;
  SafeRelease(TRootProbe.Create);
  Check(ProbeDestroyed, 'SafeRelease drops the creator''s reference');
end;

procedure TestInterfaceVersion;
var
  Objects: array[0..3] of THInterface;
  I: Integer;
begin
  Objects[0] := THInterface.Create;
  Objects[1] := TToolsProbe.Create;
  Objects[2] := TMenuProbe.Create;
  Objects[3] := TButtonProbe.Create;
  for I := 0 to High(Objects) do
  begin
    Check(Objects[I].GetInterfaceVersion = 1, Objects[I].ClassName + ' reports version 1');
    SafeRelease(Objects[I]);
  end;
end;

procedure TestInsertMenuTakesAString;
var
  Probe: TToolsProbe;
  Services: THToolServices;
  Addin: TAddin;
  Caption: AnsiString;
begin
  Probe := TToolsProbe.Create;
  Services := Probe;
  Addin := TAddin.Create;
  { As the generated constructors call it: a literal for the caption. }
  Services.InsertMenu(3, nil, 'Tools', Addin.MenuClick);
  Check((Probe.LastPosition = 3) and (Probe.LastParent = nil) and (Probe.LastCaption = 'Tools'),
    'a literal caption reaches the virtual InsertMenu');
  Caption := Repeated('c', 400);
  Services.InsertMenu(-1, nil, Caption, Addin.MenuClick);
  Check((Probe.LastPosition = -1) and (Probe.LastCaption = Repeated('c', 255)),
    'a long caption is cut as StringToHString cuts it');
  Addin.Free;
  SafeRelease(Probe);
end;

function Slot(C: TClass; Index: Integer): CodePointer;
begin
  Result := PCodePointer(PByte(C) + vmtMethodStart + Index * SizeOf(CodePointer))^;
end;

{ The table position of THInterface.Create: everything below is counted from there. }
function RootSlot: Integer;
var
  I: Integer;
begin
  for I := 0 to 63 do
    if Slot(TRootProbe, I) = @TRootProbe.Create then
      Exit(I);
  Result := -1;
end;

procedure CheckOrder(C: TClass; First: Integer; const Codes: array of CodePointer);
var
  I: Integer;
begin
  for I := 0 to High(Codes) do
    Check(Slot(C, First + I) = Codes[I],
      C.ClassName + ': method ' + IntToStr(I + 1) + ' is not at its place in the table');
end;

procedure TestMethodOrder;
type
  TInsertMenu = function(Position: Integer; Parent: THMenuItem; Caption: HString;
    OnClick: THMenuClickEvent): THMenuItem of object; stdcall;
var
  Root: Integer;
  Probe: TToolsProbe;
  InsertMenu: TInsertMenu;
begin
  Root := RootSlot;
  Check(Root >= 0, 'THInterface.Create is a virtual method');
  if Root < 0 then
    Exit;
  CheckOrder(TRootProbe, Root, [@TRootProbe.Create, @TRootProbe.AddRef, @TRootProbe.Release,
    @TRootProbe.GetInterfaceVersion]);
  CheckOrder(TToolsProbe, Root + 1, [@THInterface.AddRef, @THInterface.Release,
    @THInterface.GetInterfaceVersion]);

  { InsertMenu has a string overload; take the virtual one by its signature. }
  Probe := TToolsProbe.Create;
  InsertMenu := Probe.InsertMenu;
  CheckOrder(TToolsProbe, Root + 4, [TMethod(InsertMenu).Code, @TToolsProbe.RemoveMenu,
    @TToolsProbe.FindMenu, @TToolsProbe.GetMenuCount, @TToolsProbe.RaiseError,
    @TToolsProbe.GetRegLocation, @TToolsProbe.MessageBox, @TToolsProbe.GetHandle,
    @TToolsProbe.InsertButton, @TToolsProbe.RemoveButton, @TToolsProbe.AddBitmap,
    @TToolsProbe.GetBitmap, @TToolsProbe.AddIcon, @TToolsProbe.GetIcon,
    @TToolsProbe.GetImageCount]);
  SafeRelease(Probe);

  CheckOrder(TMenuProbe, Root + 4, [@TMenuProbe.GetCount, @TMenuProbe.GetItem,
    @TMenuProbe.GetName, @TMenuProbe.GetCaption, @TMenuProbe.SetCaption,
    @TMenuProbe.GetShortCut, @TMenuProbe.SetShortCut, @TMenuProbe.GetVisible,
    @TMenuProbe.SetVisible, @TMenuProbe.GetEnabled, @TMenuProbe.SetEnabled,
    @TMenuProbe.GetChecked, @TMenuProbe.SetChecked, @TMenuProbe.GetRadioItem,
    @TMenuProbe.SetRadioItem, @TMenuProbe.GetGroupIndex, @TMenuProbe.SetGroupIndex,
    @TMenuProbe.GetHint, @TMenuProbe.SetHint, @TMenuProbe.GetHelpContext,
    @TMenuProbe.SetHelpContext, @TMenuProbe.GetOnClick, @TMenuProbe.SetOnClick,
    @TMenuProbe.GetHandle, @TMenuProbe.SetImageIndex]);

  CheckOrder(TButtonProbe, Root + 4, [@TButtonProbe.GetEnabled, @TButtonProbe.SetEnabled,
    @TButtonProbe.GetGroupIndex, @TButtonProbe.SetGroupIndex, @TButtonProbe.GetHint,
    @TButtonProbe.SetHint, @TButtonProbe.LoadGlyph, @TButtonProbe.GetOnClick,
    @TButtonProbe.SetOnClick, @TButtonProbe.SetNumGlyphs, @TButtonProbe.GetNumGlyphs,
    @TButtonProbe.SetCaption, @TButtonProbe.GetCaption, @TButtonProbe.SetImageIndex,
    @TButtonProbe.GetImageIndex, @TButtonProbe.SetButtonStyle, @TButtonProbe.GetButtonStyle]);
end;

procedure TestContractValues;
begin
  Check(SizeOf(HString) = 256, 'HString holds 256 bytes');
  Check((Ord(hbVSeperator) = 0) and (Ord(hbHSeperator) = 1) and (Ord(hbButton) = 2),
    'button styles in their order');
  Check(HalvexAddinManagerExportProc <> '', 'the export name is set');
end;

begin
  TestStringToHString;
  TestHStringToString;
  TestReferenceCount;
  TestInterfaceVersion;
  TestInsertMenuTakesAString;
  TestMethodOrder;
  TestContractValues;
  if Failures > 0 then
  begin
    WriteLn(Failures, ' check(s) failed');
    Halt(1);
  end;
  WriteLn('all checks passed');
end.
