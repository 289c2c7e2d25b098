{ The contract between the host and its add-ins, for add-ins compiled by Free Pascal (x86_64
  Linux): the fixed text type, the three kinds of host object an add-in talks to, click
  handlers, pictures, the parameter record of the entry and the name the entry is exported under.
  It mirrors sdk/include/halvex/HalvexAddinManagerShared.h; the methods of each object are the
  operations of the host's table, in its order.

  Build an add-in with halvex-fpc-build (Free Pascal exports nothing from a unit, so the entry
  that the generated unit declares needs it):

      halvex-fpc-build ToolsProject.dpr

  Rules of the road:
  - A reference to a host object is the host's object itself; the host owns it. Give back menu
    items and buttons with RemoveMenu and RemoveButton when the add-in goes.
  - An operation the host refuses ("Can Not Modify a System Object", RaiseError, a call from
    another thread) and a call on a nil reference raise EHalvexAddinManagerException, which the
    add-in may catch.
  - An exception that leaves the entry, the exit procedure or a click handler is caught at the
    boundary and reported by the host with the add-in's name; the host runs on. An entry that
    raises or returns False is not loaded, and whatever it inserted is removed again.
  - Every call belongs on the host's user-interface thread, where the entry, the exit procedure
    and click handlers run. }
unit HalvexAddinManagerShared;

{$IFDEF FPC}
  {$MODE DELPHI}
{$ENDIF}
{$PACKRECORDS C}

interface

uses
  HalvexAddinManagerBridge,
  HalvexAddinManagerRoot,
  HalvexButton;

const
  { The name the entry is exported under. }
  HalvexAddinManagerExportProc = 'HalvexAddinManagerPlugin';
  { The prefix of a picture resource's exported name (see THalvexResource). }
  kHalvexAddinResourcePrefix = 'HalvexAddinResource_';

  { Message box flags (one button set plus one icon) and results: 48 is mbIconExclamation or
    mbOk; a box closed with OK returns idOk. }
  mbOk = $0;
  mbOkCancel = $1;
  mbYesNoCancel = $3;
  mbYesNo = $4;
  mbIconError = $10;
  mbIconQuestion = $20;
  mbIconExclamation = $30;
  mbIconInformation = $40;
  idOk = 1;
  idCancel = 2;
  idYes = 6;
  idNo = 7;

  { A shortcut is 16 bits: a key code in the low byte (letters and digits as their upper-case
    codes) and these modifier bits. }
  scShift = $2000;
  scCtrl = $4000;
  scAlt = $8000;
  vkReturn = $0D;
  vkEscape = $1B;
  vkSpace = $20;
  vkDelete = $2E;
  vkF1 = $70;

  { The largest side a picture may have. }
  kHalvexMaxImageSide = 4096;

type
  { The root's names, so that a unit that uses only this one, as the generated unit does, sees
    them too. }
  THInterface = HalvexAddinManagerRoot.THInterface;
  THInterfaceObject = HalvexAddinManagerRoot.THInterfaceObject;
  EHalvexAddinManagerException = HalvexAddinManagerRoot.EHalvexAddinManagerException;

  { At most 255 bytes of text and a zero; the text ends at the first zero, or takes all 256
    bytes when there is none. Text is UTF-8. }
  HString = HalvexAddinManagerBridge.HString;
  PHString = HalvexAddinManagerBridge.PHString;

  THMenuItem = ^THMenuItemObject;
  THButtonItem = ^THButtonItemObject;
  THToolServices = ^THToolServicesObject;

  { Click handlers are ordinary methods of the add-in's objects, as the generated handlers are
    declared; the host calls them with its object for the clicked item. }
  THMenuClickEvent = procedure(Sender: THMenuItem) of object;
  THButtonClickEvent = procedure(Sender: THButtonItem) of object;

  { A picture of Width x Height pixels, row by row from the top, each pixel $AARRGGBB. Made only
    by HalvexCreateBitmap / HalvexCreateIcon. }
  THalvexImage = record
    Width: Int32;
    Height: Int32;
    Pixels: PUInt32;
  end;
  THalvexBitmap = type THalvexImage;
  THalvexIcon = type THalvexImage;
  HBitmap = ^THalvexBitmap;
  HIcon = ^THalvexIcon;

  { The add-in library's own module handle, as the host loaded it. }
  HModule = Pointer;

  { A named picture for THButtonItem.LoadGlyph: the bytes of a PNG or BMP file. Declare one as an
    exported variable named kHalvexAddinResourcePrefix + the name, in a unit in objfpc mode:
        var HalvexAddinResource_GLYPH_RUN: THalvexResource = (Data: @RunPng; Size: SizeOf(RunPng));
          cvar; public;
    halvex-fpc-build exports every such name. }
  THalvexResource = record
    Data: Pointer;
    Size: UInt32;
  end;

  { What the host offers an add-in. }
  THToolServicesObject = object(THInterfaceObject)
  public
    { A new menu item under Parent (nil: the top level of the host's menu) at Position (below 0
      means 0, past the end means last), captioned Caption ("-" for a separator line); nil when
      its name is not an identifier, after the host showed why. }
    function InsertMenu(Position: Integer; Parent: THMenuItem; const Caption: HString;
      OnClick: THMenuClickEvent): THMenuItem; overload;
    { The same with a string caption, as the generated constructors pass it. }
    function InsertMenu(Position: Integer; Parent: THMenuItem; const Caption: AnsiString;
      OnClick: THMenuClickEvent): THMenuItem; overload;
    { A caption of one letter is a Char constant to the compiler, which either of the two above
      would take; this one takes it. }
    function InsertMenu(Position: Integer; Parent: THMenuItem; Caption: AnsiChar;
      OnClick: THMenuClickEvent): THMenuItem; overload;
    { Takes the item and its sub-items out of the menu. False for nil or an unknown item. }
    function RemoveMenu(Item: THMenuItem): Boolean;
    { The first item, the host's own first, whose name equals Name in any letter case. }
    function FindMenu(const Name: HString): THMenuItem;
    function GetMenuCount: Integer;
    { Raises EHalvexAddinManagerException with Message. }
    procedure RaiseError(const Message: HString);
    function GetRegLocation: HString;
    { A modal message box captioned with the host's title. }
    function MessageBox(const Text: HString; Flags: Integer): Integer;
    function GetHandle: Integer;
    { A new button on the toolbar named ToolbarName, ordered by Position among its buttons. }
    function InsertButton(Position: Integer; const ToolbarName: HString; const Hint: HString;
      OnClick: THButtonClickEvent): THButtonItem;
    { Takes the button away. True for nil. }
    function RemoveButton(Item: THButtonItem): Boolean;
    { Adds a picture to the host's image list and returns its index, -1 without one. The host
      takes the picture over. }
    function AddBitmap(Bitmap: HBitmap): Integer;
    { A new picture of image Index, which the caller frees; nil without an image list. }
    procedure GetBitmap(Index: Integer; var Bitmap: HBitmap);
    function AddIcon(Icon: HIcon): Integer;
    procedure GetIcon(Index: Integer; var Icon: HIcon);
    function GetImageCount: Integer;
  end;

  { One item of the host's menu. The host's own items may be read but not changed: their setters
    raise "Can Not Modify a System Object", except SetImageIndex. A setter returns True when the
    property, read back, equals the value given. }
  THMenuItemObject = object(THInterfaceObject)
  public
    function GetCount: Integer;
    function GetItem(Index: Integer): THMenuItem;
    function GetName: HString;
    function GetCaption: HString;
    function SetCaption(const Value: HString): Boolean;
    function GetShortCut: Integer;
    function SetShortCut(Value: Integer): Boolean;
    function GetVisible: Boolean;
    function SetVisible(Value: Boolean): Boolean;
    function GetEnabled: Boolean;
    function SetEnabled(Value: Boolean): Boolean;
    function GetChecked: Boolean;
    function SetChecked(Value: Boolean): Boolean;
    function GetRadioItem: Boolean;
    function SetRadioItem(Value: Boolean): Boolean;
    function GetGroupIndex: Integer;
    function SetGroupIndex(Value: Integer): Boolean;
    function GetHint: HString;
    function SetHint(const Value: HString): Boolean;
    function GetHelpContext: Integer;
    function SetHelpContext(Value: Integer): Boolean;
    function GetOnClick: THMenuClickEvent;
    function SetOnClick(Value: THMenuClickEvent): Boolean;
    function GetHandle: Integer;
    procedure SetImageIndex(Value: Integer);
  end;

  { One add-in toolbar button. }
  THButtonItemObject = object(THInterfaceObject)
  public
    function GetEnabled: Boolean;
    function SetEnabled(Value: Boolean): Boolean;
    function GetGroupIndex: Integer;
    function SetGroupIndex(Value: Integer): Boolean;
    function GetHint: HString;
    function SetHint(const Value: HString): Boolean;
    { The button's picture := the resource ResName of the module Instance (see
      THalvexResource); False, the picture unchanged, when there is no such picture. }
    function LoadGlyph(Instance: HModule; const ResName: AnsiString): Boolean;
    function GetOnClick: THButtonClickEvent;
    function SetOnClick(Value: THButtonClickEvent): Boolean;
    function SetNumGlyphs(Value: Integer): Boolean;
    function GetNumGlyphs: Integer;
    function SetCaption(const Value: HString): Boolean;
    function GetCaption: HString;
    function SetImageIndex(Value: Integer): Boolean;
    function GetImageIndex: Integer;
    function SetButtonStyle(Value: THalvexButtonStyle): Boolean;
    function GetButtonStyle: THalvexButtonStyle;
  end;

  { Handed to the entry; InParams.Service reads the record through the pointer. Valid until the
    exit procedure has returned. }
  THalvexAddinManagerParamsRecord = record
    Service: THToolServices;
    { Whatever the host supplies. For add-ins compiled by Free Pascal it is the host's server
      object, of a class whose first two virtual methods are those of the shared unit's server
      class: InsertClient and RemoveClient. }
    User: Pointer;
    Instance: HModule;
    InterfaceVersion: Int32;
  end;
  THalvexAddinManagerParams = ^THalvexAddinManagerParamsRecord;

{ Zero-fills the result, then copies S. Text longer than 255 bytes is cut at the last whole UTF-8
  sequence that fits, so no character is split. }
function StringToHString(const S: AnsiString): HString;
{ The text of H: its bytes up to the first zero, all 256 when it holds none. }
function HStringToString(const H: HString): AnsiString;

{ HalvexShortCut(Ord('S'), scCtrl) is Ctrl+S. }
function HalvexShortCut(Key, Modifiers: Integer): Integer;

{ Inside a host a picture comes from the host (its HalvexHostCreateImage, found among the
  process's symbols), which knows it by its address and its size: AddBitmap and AddIcon refuse
  anything else. The host frees what AddBitmap and AddIcon take over, the add-in frees what
  GetBitmap and GetIcon hand out. Outside a host the C allocator makes them. Nil when a side is
  not within 1 to kHalvexMaxImageSide. }
function HalvexCreateBitmap(Width, Height: Integer): HBitmap;
function HalvexCreateIcon(Width, Height: Integer): HIcon;
procedure HalvexFreeBitmap(Bitmap: HBitmap);
procedure HalvexFreeIcon(Icon: HIcon);

implementation

function LibcCalloc(Count, Size: PtrUInt): Pointer; cdecl; external 'c' name 'calloc';
procedure LibcFree(P: Pointer); cdecl; external 'c' name 'free';
{ Nil as the handle: the process's global symbols, where the host offers its picture functions. }
function LibcDlsym(Handle: Pointer; Name: PAnsiChar): Pointer; cdecl; external 'c' name 'dlsym';

type
  THostCreateImage = function(Width, Height: Int32): Pointer; cdecl;
  THostFreeImage = procedure(Image: Pointer); cdecl;

function StringToHString(const S: AnsiString): HString;
begin
  HalvexTextToHString(S, Result);
end;

function HStringToString(const H: HString): AnsiString;
begin
  Result := HalvexHStringText(H);
end;

function HalvexShortCut(Key, Modifiers: Integer): Integer;
begin
  Result := (Key and $FF) or (Modifiers and (scShift or scCtrl or scAlt));
end;

{ THToolServicesObject. In Delphi mode @ of a handler variable is the handler's code, not the
  variable; handlers go through a TMethod so that the host gets the address of (Code, Data). }

function THToolServicesObject.InsertMenu(Position: Integer; Parent: THMenuItem;
  const Caption: HString; OnClick: THMenuClickEvent): THMenuItem;
var
  Handler: TMethod;
begin
  Handler := TMethod(OnClick);
  HalvexCall(htToolServices, 0, @Self, [@Position, @Parent, @Caption, @Handler], @Result);
end;

function THToolServicesObject.InsertMenu(Position: Integer; Parent: THMenuItem;
  const Caption: AnsiString; OnClick: THMenuClickEvent): THMenuItem;
begin
  Result := InsertMenu(Position, Parent, StringToHString(Caption), OnClick);
end;

function THToolServicesObject.InsertMenu(Position: Integer; Parent: THMenuItem;
  Caption: AnsiChar; OnClick: THMenuClickEvent): THMenuItem;
begin
  Result := InsertMenu(Position, Parent, StringToHString(AnsiString(Caption)), OnClick);
end;

function THToolServicesObject.RemoveMenu(Item: THMenuItem): Boolean;
begin
  HalvexCall(htToolServices, 1, @Self, [@Item], @Result);
end;

function THToolServicesObject.FindMenu(const Name: HString): THMenuItem;
begin
  HalvexCall(htToolServices, 2, @Self, [@Name], @Result);
end;

function THToolServicesObject.GetMenuCount: Integer;
begin
  HalvexCall(htToolServices, 3, @Self, [], @Result);
end;

procedure THToolServicesObject.RaiseError(const Message: HString);
begin
  HalvexCall(htToolServices, 4, @Self, [@Message], nil);
end;

function THToolServicesObject.GetRegLocation: HString;
begin
  HalvexCall(htToolServices, 5, @Self, [], @Result);
end;

function THToolServicesObject.MessageBox(const Text: HString; Flags: Integer): Integer;
begin
  HalvexCall(htToolServices, 6, @Self, [@Text, @Flags], @Result);
end;

function THToolServicesObject.GetHandle: Integer;
begin
  HalvexCall(htToolServices, 7, @Self, [], @Result);
end;

function THToolServicesObject.InsertButton(Position: Integer; const ToolbarName: HString;
  const Hint: HString; OnClick: THButtonClickEvent): THButtonItem;
var
  Handler: TMethod;
begin
  Handler := TMethod(OnClick);
  HalvexCall(htToolServices, 8, @Self, [@Position, @ToolbarName, @Hint, @Handler], @Result);
end;

function THToolServicesObject.RemoveButton(Item: THButtonItem): Boolean;
begin
  HalvexCall(htToolServices, 9, @Self, [@Item], @Result);
end;

function THToolServicesObject.AddBitmap(Bitmap: HBitmap): Integer;
begin
  HalvexCall(htToolServices, 10, @Self, [@Bitmap], @Result);
end;

procedure THToolServicesObject.GetBitmap(Index: Integer; var Bitmap: HBitmap);
begin
  HalvexCall(htToolServices, 11, @Self, [@Index, @Bitmap], nil);
end;

function THToolServicesObject.AddIcon(Icon: HIcon): Integer;
begin
  HalvexCall(htToolServices, 12, @Self, [@Icon], @Result);
end;

procedure THToolServicesObject.GetIcon(Index: Integer; var Icon: HIcon);
begin
  HalvexCall(htToolServices, 13, @Self, [@Index, @Icon], nil);
end;

function THToolServicesObject.GetImageCount: Integer;
begin
  HalvexCall(htToolServices, 14, @Self, [], @Result);
end;

{ THMenuItemObject }

function THMenuItemObject.GetCount: Integer;
begin
  HalvexCall(htMenuItem, 0, @Self, [], @Result);
end;

function THMenuItemObject.GetItem(Index: Integer): THMenuItem;
begin
  HalvexCall(htMenuItem, 1, @Self, [@Index], @Result);
end;

function THMenuItemObject.GetName: HString;
begin
  HalvexCall(htMenuItem, 2, @Self, [], @Result);
end;

function THMenuItemObject.GetCaption: HString;
begin
  HalvexCall(htMenuItem, 3, @Self, [], @Result);
end;

function THMenuItemObject.SetCaption(const Value: HString): Boolean;
begin
  HalvexCall(htMenuItem, 4, @Self, [@Value], @Result);
end;

function THMenuItemObject.GetShortCut: Integer;
begin
  HalvexCall(htMenuItem, 5, @Self, [], @Result);
end;

function THMenuItemObject.SetShortCut(Value: Integer): Boolean;
begin
  HalvexCall(htMenuItem, 6, @Self, [@Value], @Result);
end;

function THMenuItemObject.GetVisible: Boolean;
begin
  HalvexCall(htMenuItem, 7, @Self, [], @Result);
end;

function THMenuItemObject.SetVisible(Value: Boolean): Boolean;
begin
  HalvexCall(htMenuItem, 8, @Self, [@Value], @Result);
end;

function THMenuItemObject.GetEnabled: Boolean;
begin
  HalvexCall(htMenuItem, 9, @Self, [], @Result);
end;

function THMenuItemObject.SetEnabled(Value: Boolean): Boolean;
begin
  HalvexCall(htMenuItem, 10, @Self, [@Value], @Result);
end;

function THMenuItemObject.GetChecked: Boolean;
begin
  HalvexCall(htMenuItem, 11, @Self, [], @Result);
end;

function THMenuItemObject.SetChecked(Value: Boolean): Boolean;
begin
  HalvexCall(htMenuItem, 12, @Self, [@Value], @Result);
end;

function THMenuItemObject.GetRadioItem: Boolean;
begin
  HalvexCall(htMenuItem, 13, @Self, [], @Result);
end;

function THMenuItemObject.SetRadioItem(Value: Boolean): Boolean;
begin
  HalvexCall(htMenuItem, 14, @Self, [@Value], @Result);
end;

function THMenuItemObject.GetGroupIndex: Integer;
begin
  HalvexCall(htMenuItem, 15, @Self, [], @Result);
end;

function THMenuItemObject.SetGroupIndex(Value: Integer): Boolean;
begin
  HalvexCall(htMenuItem, 16, @Self, [@Value], @Result);
end;

function THMenuItemObject.GetHint: HString;
begin
  HalvexCall(htMenuItem, 17, @Self, [], @Result);
end;

function THMenuItemObject.SetHint(const Value: HString): Boolean;
begin
  HalvexCall(htMenuItem, 18, @Self, [@Value], @Result);
end;

function THMenuItemObject.GetHelpContext: Integer;
begin
  HalvexCall(htMenuItem, 19, @Self, [], @Result);
end;

function THMenuItemObject.SetHelpContext(Value: Integer): Boolean;
begin
  HalvexCall(htMenuItem, 20, @Self, [@Value], @Result);
end;

function THMenuItemObject.GetOnClick: THMenuClickEvent;
var
  Handler: TMethod;
begin
  Handler.Code := nil;
  Handler.Data := nil;
  HalvexCall(htMenuItem, 21, @Self, [], @Handler);
  TMethod(Result) := Handler;
end;

function THMenuItemObject.SetOnClick(Value: THMenuClickEvent): Boolean;
var
  Handler: TMethod;
begin
  Handler := TMethod(Value);
  HalvexCall(htMenuItem, 22, @Self, [@Handler], @Result);
end;

function THMenuItemObject.GetHandle: Integer;
begin
  HalvexCall(htMenuItem, 23, @Self, [], @Result);
end;

procedure THMenuItemObject.SetImageIndex(Value: Integer);
begin
  HalvexCall(htMenuItem, 24, @Self, [@Value], nil);
end;

{ THButtonItemObject }

function THButtonItemObject.GetEnabled: Boolean;
begin
  HalvexCall(htButtonItem, 0, @Self, [], @Result);
end;

function THButtonItemObject.SetEnabled(Value: Boolean): Boolean;
begin
  HalvexCall(htButtonItem, 1, @Self, [@Value], @Result);
end;

function THButtonItemObject.GetGroupIndex: Integer;
begin
  HalvexCall(htButtonItem, 2, @Self, [], @Result);
end;

function THButtonItemObject.SetGroupIndex(Value: Integer): Boolean;
begin
  HalvexCall(htButtonItem, 3, @Self, [@Value], @Result);
end;

function THButtonItemObject.GetHint: HString;
begin
  HalvexCall(htButtonItem, 4, @Self, [], @Result);
end;

function THButtonItemObject.SetHint(const Value: HString): Boolean;
begin
  HalvexCall(htButtonItem, 5, @Self, [@Value], @Result);
end;

function THButtonItemObject.LoadGlyph(Instance: HModule; const ResName: AnsiString): Boolean;
var
  Name: PAnsiChar;
begin
  Name := PAnsiChar(ResName);
  HalvexCall(htButtonItem, 6, @Self, [@Instance, @Name], @Result);
end;

function THButtonItemObject.GetOnClick: THButtonClickEvent;
var
  Handler: TMethod;
begin
  Handler.Code := nil;
  Handler.Data := nil;
  HalvexCall(htButtonItem, 7, @Self, [], @Handler);
  TMethod(Result) := Handler;
end;

function THButtonItemObject.SetOnClick(Value: THButtonClickEvent): Boolean;
var
  Handler: TMethod;
begin
  Handler := TMethod(Value);
  HalvexCall(htButtonItem, 8, @Self, [@Handler], @Result);
end;

function THButtonItemObject.SetNumGlyphs(Value: Integer): Boolean;
begin
  HalvexCall(htButtonItem, 9, @Self, [@Value], @Result);
end;

function THButtonItemObject.GetNumGlyphs: Integer;
begin
  HalvexCall(htButtonItem, 10, @Self, [], @Result);
end;

function THButtonItemObject.SetCaption(const Value: HString): Boolean;
begin
  HalvexCall(htButtonItem, 11, @Self, [@Value], @Result);
end;

function THButtonItemObject.GetCaption: HString;
begin
  HalvexCall(htButtonItem, 12, @Self, [], @Result);
end;

function THButtonItemObject.SetImageIndex(Value: Integer): Boolean;
begin
  HalvexCall(htButtonItem, 13, @Self, [@Value], @Result);
end;

function THButtonItemObject.GetImageIndex: Integer;
begin
  HalvexCall(htButtonItem, 14, @Self, [], @Result);
end;

function THButtonItemObject.SetButtonStyle(Value: THalvexButtonStyle): Boolean;
begin
  HalvexCall(htButtonItem, 15, @Self, [@Value], @Result);
end;

function THButtonItemObject.GetButtonStyle: THalvexButtonStyle;
begin
  HalvexCall(htButtonItem, 16, @Self, [], @Result);
end;

{ Pictures }

function CreateImage(Width, Height: Integer): Pointer;
var
  Image: ^THalvexImage;
  HostCreate: THostCreateImage;
begin
  Result := nil;
  if (Width <= 0) or (Height <= 0) or (Width > kHalvexMaxImageSide) or
    (Height > kHalvexMaxImageSide) then
    Exit;
  @HostCreate := LibcDlsym(nil, 'HalvexHostCreateImage');
  if Assigned(HostCreate) then
  begin
    Result := HostCreate(Width, Height);
    Exit;
  end;
  Image := LibcCalloc(1, SizeOf(THalvexImage) + PtrUInt(Width) * PtrUInt(Height) * 4);
  if Image = nil then
    Exit;
  Image^.Width := Width;
  Image^.Height := Height;
  Image^.Pixels := PUInt32(PByte(Image) + SizeOf(THalvexImage));
  Result := Image;
end;

function HalvexCreateBitmap(Width, Height: Integer): HBitmap;
begin
  Result := CreateImage(Width, Height);
end;

function HalvexCreateIcon(Width, Height: Integer): HIcon;
begin
  Result := CreateImage(Width, Height);
end;

procedure FreeImage(Image: Pointer);
var
  HostFree: THostFreeImage;
begin
  if Image = nil then
    Exit;
  @HostFree := LibcDlsym(nil, 'HalvexHostFreeImage');
  if Assigned(HostFree) then
    HostFree(Image)
  else
    LibcFree(Image);
end;

procedure HalvexFreeBitmap(Bitmap: HBitmap);
begin
  FreeImage(Bitmap);
end;

procedure HalvexFreeIcon(Icon: HIcon);
begin
  FreeImage(Icon);
end;

{ What the host's side has, byte for byte. }
{$IF SizeOf(Integer) <> 4}
  {$FATAL Integer must be 32 bits}
{$ENDIF}
{$IF SizeOf(THMenuClickEvent) <> 16}
  {$FATAL a click handler must be two pointers}
{$ENDIF}
{$IF SizeOf(THalvexImage) <> 16}
  {$FATAL THalvexImage must match the host's picture header}
{$ENDIF}
{$IF SizeOf(THalvexResource) <> 16}
  {$FATAL THalvexResource must match the host's}
{$ENDIF}
{$IF SizeOf(THalvexAddinManagerParamsRecord) <> 32}
  {$FATAL THalvexAddinManagerParamsRecord must match the host's parameters}
{$ENDIF}

end.
