{ The Pascal test add-in's unit. The host hands it a TProbeControl as User: Scenario chooses what
  the entry does, Note takes one line of what the add-in saw. }
unit ProbeAddin;

{$MODE DELPHI}
{$POINTERMATH ON}

interface

uses
  SysUtils,
  HalvexButton,
  HalvexAddinManagerShared;

type
  TProbeNote = procedure(NoteSelf: Pointer; Line: PAnsiChar); cdecl;
  PProbeControl = ^TProbeControl;
  TProbeControl = record
    Note: TProbeNote;
    NoteSelf: Pointer;
    Scenario: Int32;
  end;

implementation

const
  psTidy = 0;              { an item and a button whose clicks are noted; removed on exit }
  psTable = 1;             { every operation of the three tables, each result noted }
  psEntryRaises = 2;       { a Pascal exception leaves the entry }
  psHostErrorUncaught = 3; { the host's RaiseError leaves the entry }
  psRunTimeError = 4;      { a range check fails in the entry }
  psNilItem = 5;           { SetHint on an item that was not found, as generated code does }
  psEntryFalse = 6;        { inserts an item, then returns False }
  psExitRaises = 7;        { as psTidy, and the exit procedure raises }
  psClicksRaise = 8;       { click handlers that raise, and one that catches the host's error }
  psThread = 9;            { a thread of the add-in calls the host }

type
  EProbe = class(Exception);

  TProbe = class
  public
    Service: THToolServices;
    Item: THMenuItem;
    Button: THButtonItem;
    Extra: array of THMenuItem;
    destructor Destroy; override;
    procedure MenuClick(Sender: THMenuItem);
    procedure OtherClick(Sender: THMenuItem);
    procedure ButtonClick(Sender: THButtonItem);
    procedure OtherButtonClick(Sender: THButtonItem);
    procedure RaisingClick(Sender: THMenuItem);
    procedure HostErrorClick(Sender: THMenuItem);
    procedure CatchingClick(Sender: THMenuItem);
    procedure RaisingButtonClick(Sender: THButtonItem);
  end;

var
  Control: PProbeControl;
  Probe: TProbe;
  { Initialised: 1 after every fresh load, when the library was truly unloaded before. }
  EntryCount: Integer = 0;
  ThreadMessage: AnsiString;

procedure Note(const Line: AnsiString);
begin
  Control^.Note(Control^.NoteSelf, PAnsiChar(Line));
end;

function Text(const H: HString): AnsiString;
begin
  Result := HStringToString(H);
end;

function Yes(Value: Boolean): AnsiString;
begin
  if Value then
    Result := 'True'
  else
    Result := 'False';
end;

function SameHandler(const A, B: TMethod): Boolean;
begin
  Result := (A.Code = B.Code) and (A.Data = B.Data);
end;

destructor TProbe.Destroy;
var
  I: Integer;
begin
  for I := High(Extra) downto 0 do
    Service.RemoveMenu(Extra[I]);
  Service.RemoveButton(Button);
  Service.RemoveMenu(Item);
  inherited Destroy;
end;

procedure TProbe.MenuClick(Sender: THMenuItem);
begin
  Note('click ' + Text(Sender.GetName) + ' ' + IntToStr(EntryCount));
end;

procedure TProbe.OtherClick(Sender: THMenuItem);
begin
  Note('other click ' + Text(Sender.GetName));
end;

procedure TProbe.ButtonClick(Sender: THButtonItem);
begin
  Note('button click ' + Text(Sender.GetHint) + ', the same object: ' + Yes(Sender = Button));
end;

procedure TProbe.OtherButtonClick(Sender: THButtonItem);
begin
  Note('other button click');
end;

procedure TProbe.RaisingClick(Sender: THMenuItem);
begin
  Note('raising in ' + Text(Sender.GetName));
  raise EProbe.Create('raised in a click handler');
end;

procedure TProbe.HostErrorClick(Sender: THMenuItem);
begin
  Service.RaiseError(StringToHString('the host''s error, not caught'));
end;

procedure TProbe.CatchingClick(Sender: THMenuItem);
begin
  try
    Service.FindMenu(StringToHString('mnuFile')).SetCaption(StringToHString('Mine'));
    Note('caught nothing');
  except
    on E: EHalvexAddinManagerException do
      Note('caught ' + E.ClassName + ': ' + E.Message);
  end;
end;

procedure TProbe.RaisingButtonClick(Sender: THButtonItem);
begin
  raise EProbe.Create('raised in a button''s click handler');
end;

procedure Tidy(P: TProbe);
begin
  P.Item := P.Service.InsertMenu(99, nil, 'Probe', P.MenuClick);
  P.Button := P.Service.InsertButton(0, StringToHString('Probe Bar'),
    StringToHString('Probe button'), P.ButtonClick);
end;

procedure Fill(Pixels: PUInt32; Count: Integer; Colour: UInt32);
var
  I: Integer;
begin
  for I := 0 to Count - 1 do
    Pixels[I] := Colour;
end;

{ Every operation, in the order of the tables; what the host gave back is noted, and the items
  stay for the host to look at. }
procedure Table(P: TProbe; Instance: HModule);
var
  S: THToolServices;
  Item, Sub, FileItem: THMenuItem;
  Button: THButtonItem;
  Bitmap: HBitmap;
  Icon: HIcon;
  Index, IconIndex: Integer;
  Handler, Expected: THMenuClickEvent;
  ButtonHandler, ExpectedButton: THButtonClickEvent;
begin
  S := P.Service;
  Note('AddRef -> ' + IntToStr(S.AddRef));
  Note('Release -> ' + IntToStr(S.Release));
  Note('GetInterfaceVersion -> ' + IntToStr(S.GetInterfaceVersion));

  Note('GetMenuCount -> ' + IntToStr(S.GetMenuCount));
  FileItem := S.FindMenu(StringToHString('MNUFILE'));
  Note('FindMenu(MNUFILE) -> ' + Text(FileItem.GetName));
  Item := S.InsertMenu(99, nil, 'Probe', P.MenuClick);
  P.Item := Item;
  Note('InsertMenu(99, nil, Probe) -> ' + Text(Item.GetName));
  Sub := S.InsertMenu(-3, Item, StringToHString('Sub Item'), P.MenuClick);
  Note('InsertMenu(-3, mnuProbe, Sub Item) -> ' + Text(Sub.GetName));
  Note('GetMenuCount -> ' + IntToStr(S.GetMenuCount));
  try
    S.RaiseError(StringToHString('probe error'));
    Note('RaiseError returned');
  except
    on E: EHalvexAddinManagerException do
      Note('RaiseError -> ' + E.ClassName + ': ' + E.Message);
  end;
  Note('GetRegLocation -> ' + Text(S.GetRegLocation));
  Note('MessageBox -> ' + IntToStr(S.MessageBox(StringToHString('Probe?'),
    mbYesNo or mbIconQuestion)));
  Note('GetHandle -> ' + IntToStr(S.GetHandle));
  Button := S.InsertButton(2, StringToHString('Probe Bar'), StringToHString('Probe button'),
    P.ButtonClick);
  P.Button := Button;
  Note('InsertButton(2, Probe Bar, Probe button) -> ' + Text(Button.GetHint));
  Bitmap := HalvexCreateBitmap(16, 16);
  Fill(Bitmap^.Pixels, 16 * 16, $FF123456);
  Index := S.AddBitmap(Bitmap);
  Note('AddBitmap -> ' + IntToStr(Index));
  Icon := HalvexCreateIcon(16, 16);
  Fill(Icon^.Pixels, 16 * 16, $FF654321);
  IconIndex := S.AddIcon(Icon);
  Note('AddIcon -> ' + IntToStr(IconIndex));
  Note('GetImageCount -> ' + IntToStr(S.GetImageCount));
  Bitmap := nil;
  S.GetBitmap(Index, Bitmap);
  Note(Format('GetBitmap -> %dx%d %x', [Bitmap^.Width, Bitmap^.Height, Bitmap^.Pixels[136]]));
  HalvexFreeBitmap(Bitmap);
  Icon := nil;
  S.GetIcon(IconIndex, Icon);
  Note(Format('GetIcon -> %dx%d %x', [Icon^.Width, Icon^.Height, Icon^.Pixels[136]]));
  HalvexFreeIcon(Icon);

  Note('GetCount -> ' + IntToStr(Item.GetCount));
  Note('GetItem(0) -> ' + Yes(Item.GetItem(0) = Sub));
  Note('GetCaption -> ' + Text(Item.GetCaption));
  Note('SetCaption(Probe 2) -> ' + Yes(Item.SetCaption(StringToHString('Probe 2'))));
  Note('GetCaption -> ' + Text(Item.GetCaption));
  Note('SetShortCut(65536) -> ' + Yes(Item.SetShortCut(65536)));
  Note('SetShortCut(Ctrl+P) -> ' + Yes(Item.SetShortCut(HalvexShortCut(Ord('P'), scCtrl))));
  Note('GetShortCut -> ' + IntToStr(Item.GetShortCut));
  Note('SetVisible(False) -> ' + Yes(Item.SetVisible(False)));
  Note('GetVisible -> ' + Yes(Item.GetVisible));
  Note('SetVisible(True) -> ' + Yes(Item.SetVisible(True)));
  Note('SetEnabled(False) -> ' + Yes(Item.SetEnabled(False)));
  Note('GetEnabled -> ' + Yes(Item.GetEnabled));
  Note('SetChecked(True) -> ' + Yes(Item.SetChecked(True)));
  Note('GetChecked -> ' + Yes(Item.GetChecked));
  Note('SetRadioItem(True) -> ' + Yes(Item.SetRadioItem(True)));
  Note('GetRadioItem -> ' + Yes(Item.GetRadioItem));
  Note('SetGroupIndex(256) -> ' + Yes(Item.SetGroupIndex(256)));
  Note('SetGroupIndex(7) -> ' + Yes(Item.SetGroupIndex(7)));
  Note('GetGroupIndex -> ' + IntToStr(Item.GetGroupIndex));
  Note('SetHint(Probe hint) -> ' + Yes(Item.SetHint(StringToHString('Probe hint'))));
  Note('GetHint -> ' + Text(Item.GetHint));
  Note('SetHelpContext(42) -> ' + Yes(Item.SetHelpContext(42)));
  Note('GetHelpContext -> ' + IntToStr(Item.GetHelpContext));
  Note('SetOnClick(OtherClick) -> ' + Yes(Item.SetOnClick(P.OtherClick)));
  Handler := Item.GetOnClick;
  Expected := P.OtherClick;
  Note('GetOnClick -> ' + Yes(SameHandler(TMethod(Handler), TMethod(Expected))));
  Note('GetHandle -> ' + Yes(Item.GetHandle <> 0));
  Item.SetImageIndex(Index);
  Note('SetImageIndex(' + IntToStr(Index) + ')');
  try
    FileItem.SetCaption(StringToHString('Mine'));
    Note('SetCaption on mnuFile returned');
  except
    on E: EHalvexAddinManagerException do
      Note('SetCaption on mnuFile -> ' + E.Message);
  end;
  Note('GetCaption of mnuFile -> ' + Text(FileItem.GetCaption));

  Note('GetEnabled -> ' + Yes(Button.GetEnabled));
  Note('SetEnabled(False) -> ' + Yes(Button.SetEnabled(False)));
  Note('GetEnabled -> ' + Yes(Button.GetEnabled));
  Note('SetGroupIndex(3) -> ' + Yes(Button.SetGroupIndex(3)));
  Note('GetGroupIndex -> ' + IntToStr(Button.GetGroupIndex));
  Note('SetHint(Probe hint 2) -> ' + Yes(Button.SetHint(StringToHString('Probe hint 2'))));
  Note('GetHint -> ' + Text(Button.GetHint));
  Note('LoadGlyph(NO_SUCH_GLYPH) -> ' + Yes(Button.LoadGlyph(Instance, 'NO_SUCH_GLYPH')));
  Note('LoadGlyph(PROBE_GLYPH) -> ' + Yes(Button.LoadGlyph(Instance, 'PROBE_GLYPH')));
  Note('SetOnClick(OtherButtonClick) -> ' + Yes(Button.SetOnClick(P.OtherButtonClick)));
  ButtonHandler := Button.GetOnClick;
  ExpectedButton := P.OtherButtonClick;
  Note('GetOnClick -> ' + Yes(SameHandler(TMethod(ButtonHandler), TMethod(ExpectedButton))));
  Note('SetNumGlyphs(2) -> ' + Yes(Button.SetNumGlyphs(2)));
  Note('GetNumGlyphs -> ' + IntToStr(Button.GetNumGlyphs));
  Note('SetCaption(Cap) -> ' + Yes(Button.SetCaption(StringToHString('Cap'))));
  Note('GetCaption -> ' + Text(Button.GetCaption));
  Note('SetImageIndex(' + IntToStr(Index) + ') -> ' + Yes(Button.SetImageIndex(Index)));
  Note('SetImageIndex(' + IntToStr(Index) + ') -> ' + Yes(Button.SetImageIndex(Index)));
  Note('GetImageIndex -> ' + IntToStr(Button.GetImageIndex));
  Note('SetButtonStyle(hbVSeperator) -> ' + Yes(Button.SetButtonStyle(hbVSeperator)));
  Note('GetButtonStyle -> ' + IntToStr(Ord(Button.GetButtonStyle)));

  Note('RemoveMenu(Sub Item) -> ' + Yes(S.RemoveMenu(Sub)));
  Note('RemoveMenu(nil) -> ' + Yes(S.RemoveMenu(nil)));
  Note('RemoveButton(nil) -> ' + Yes(S.RemoveButton(nil)));
end;

function ThreadMain(Parameter: Pointer): PtrInt;
begin
  Result := 0;
  try
    ThreadMessage := 'returned ' + IntToStr(TProbe(Parameter).Service.GetMenuCount);
  except
    on E: EHalvexAddinManagerException do
      ThreadMessage := E.ClassName + ': ' + E.Message;
  end;
end;

procedure RangeError;
var
  Values: array[0..1] of Integer;
  At: Integer;
begin
  {$RANGECHECKS ON}
  At := Length(Values) + Control^.Scenario - psRunTimeError;
  Values[At] := 1;
  Note('no range error at ' + IntToStr(At) + ': ' + IntToStr(Values[0]));
  {$RANGECHECKS OFF}
end;

procedure PluginExit; stdcall;
begin
  Note('exit');
  FreeAndNil(Probe);
  if Control^.Scenario = psExitRaises then
    raise Exception.Create('raised in the exit procedure');
end;

function Plugin (InParams: THalvexAddinManagerParams;
  var ExitProc: Pointer): Boolean; stdcall;
var
  Thread: TThreadID;
begin
  Control := PProbeControl(InParams.User);
  Inc(EntryCount);
  Note('entry ' + IntToStr(EntryCount));
  ExitProc := @PluginExit;
  Result := True;
  Probe := TProbe.Create;
  Probe.Service := InParams.Service;
  case Control^.Scenario of
    psTidy, psExitRaises:
      Tidy(Probe);
    psTable:
      Table(Probe, InParams.Instance);
    psEntryRaises:
      Note(IntToStr(StrToInt('not a number')));
    psHostErrorUncaught:
      Probe.Service.RaiseError(StringToHString('raised by the host'));
    psRunTimeError:
      RangeError;
    psNilItem:
      Probe.Service.FindMenu(StringToHString('mnuNoSuchItem')).SetHint(StringToHString('x'));
    psEntryFalse:
      begin
        Tidy(Probe);
        Result := False;
      end;
    psClicksRaise:
      begin
        SetLength(Probe.Extra, 3);
        Probe.Extra[0] := Probe.Service.InsertMenu(0, nil, 'Raise', Probe.RaisingClick);
        Probe.Extra[1] := Probe.Service.InsertMenu(1, nil, 'HostError', Probe.HostErrorClick);
        Probe.Extra[2] := Probe.Service.InsertMenu(2, nil, 'Catch', Probe.CatchingClick);
        Probe.Button := Probe.Service.InsertButton(0, StringToHString('Probe Bar'),
          StringToHString('Raising button'), Probe.RaisingButtonClick);
      end;
    psThread:
      begin
        ThreadMessage := '';
        Thread := BeginThread(@ThreadMain, Probe);
        WaitForThreadTerminate(Thread, 0);
        CloseThread(Thread);
        Note('thread -> ' + ThreadMessage);
      end;
  end;
end;

exports
  Plugin name HalvexAddinManagerExportProc;

end.
