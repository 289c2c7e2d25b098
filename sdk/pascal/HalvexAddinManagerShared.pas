{ The contract between a host and its add-ins: the fixed text type, the three abstract classes
  an add-in talks to, the parameter object of the entry and the name the entry is exported
  under. The order of the virtual methods of each class is the table both sides index; append,
  never insert or reorder. }
unit HalvexAddinManagerShared;

{$IFDEF FPC}
  {$MODE DELPHI}
{$ENDIF}

interface

uses
  HalvexAddinManagerRoot,
  HalvexButton;

const
  HalvexAddinManagerExportProc = 'HalvexAddinManagerPlugin';

type
  { At most 255 bytes of text and a zero; the text ends at the first zero. Passed by value so
    that neither side keeps a pointer into the other's memory. }
  HString = array[0..255] of AnsiChar;

  THMenuItem = class;
  THButtonItem = class;

  { Click handlers are ordinary methods of the add-in's object, in the default calling
    convention, as the generated handlers are declared. }
  THMenuClickEvent = procedure(Sender: THMenuItem) of object;
  THButtonClickEvent = procedure(Sender: THButtonItem) of object;

  THToolServices = class(THInterface)
  public
    function InsertMenu(Position: Integer; Parent: THMenuItem; Caption: HString;
      OnClick: THMenuClickEvent): THMenuItem; overload; virtual; stdcall; abstract;
    function RemoveMenu(Item: THMenuItem): Boolean; virtual; stdcall; abstract;
    function FindMenu(Name: HString): THMenuItem; virtual; stdcall; abstract;
    function GetMenuCount: Integer; virtual; stdcall; abstract;
    procedure RaiseError(Message: HString); virtual; stdcall; abstract;
    function GetRegLocation: HString; virtual; stdcall; abstract;
    function MessageBox(Text: HString; Flags: Integer): Integer; virtual; stdcall; abstract;
    function GetHandle: Integer; virtual; stdcall; abstract;
    function InsertButton(Position: Integer; ToolbarName: HString; Hint: HString;
      OnClick: THButtonClickEvent): THButtonItem; virtual; stdcall; abstract;
    function RemoveButton(Item: THButtonItem): Boolean; virtual; stdcall; abstract;
    function AddBitmap(Bitmap: THandle): Integer; virtual; stdcall; abstract;
    procedure GetBitmap(Index: Integer; var Bitmap: THandle); virtual; stdcall; abstract;
    function AddIcon(Icon: THandle): Integer; virtual; stdcall; abstract;
    procedure GetIcon(Index: Integer; var Icon: THandle); virtual; stdcall; abstract;
    function GetImageCount: Integer; virtual; stdcall; abstract;

    { Not virtual, so the table is untouched: lets source pass an ordinary string as the
      caption (the generated constructors pass a literal). Longer text is cut as
      StringToHString cuts it. }
    function InsertMenu(Position: Integer; Parent: THMenuItem; const Caption: AnsiString;
      OnClick: THMenuClickEvent): THMenuItem; overload;
  end;

  THMenuItem = class(THInterface)
  public
    function GetCount: Integer; virtual; stdcall; abstract;
    function GetItem(Index: Integer): THMenuItem; virtual; stdcall; abstract;
    function GetName: HString; virtual; stdcall; abstract;
    function GetCaption: HString; virtual; stdcall; abstract;
    function SetCaption(Value: HString): Boolean; virtual; stdcall; abstract;
    function GetShortCut: Integer; virtual; stdcall; abstract;
    function SetShortCut(Value: Integer): Boolean; virtual; stdcall; abstract;
    function GetVisible: Boolean; virtual; stdcall; abstract;
    function SetVisible(Value: Boolean): Boolean; virtual; stdcall; abstract;
    function GetEnabled: Boolean; virtual; stdcall; abstract;
    function SetEnabled(Value: Boolean): Boolean; virtual; stdcall; abstract;
    function GetChecked: Boolean; virtual; stdcall; abstract;
    function SetChecked(Value: Boolean): Boolean; virtual; stdcall; abstract;
    function GetRadioItem: Boolean; virtual; stdcall; abstract;
    function SetRadioItem(Value: Boolean): Boolean; virtual; stdcall; abstract;
    function GetGroupIndex: Integer; virtual; stdcall; abstract;
    function SetGroupIndex(Value: Integer): Boolean; virtual; stdcall; abstract;
    function GetHint: HString; virtual; stdcall; abstract;
    function SetHint(Value: HString): Boolean; virtual; stdcall; abstract;
    function GetHelpContext: Integer; virtual; stdcall; abstract;
    function SetHelpContext(Value: Integer): Boolean; virtual; stdcall; abstract;
    function GetOnClick: THMenuClickEvent; virtual; stdcall; abstract;
    function SetOnClick(Value: THMenuClickEvent): Boolean; virtual; stdcall; abstract;
    function GetHandle: Integer; virtual; stdcall; abstract;
    procedure SetImageIndex(Value: Integer); virtual; stdcall; abstract;
  end;

  THButtonItem = class(THInterface)
  public
    function GetEnabled: Boolean; virtual; stdcall; abstract;
    function SetEnabled(Value: Boolean): Boolean; virtual; stdcall; abstract;
    function GetGroupIndex: Integer; virtual; stdcall; abstract;
    function SetGroupIndex(Value: Integer): Boolean; virtual; stdcall; abstract;
    function GetHint: HString; virtual; stdcall; abstract;
    function SetHint(Value: HString): Boolean; virtual; stdcall; abstract;
    { ResName is read only; the host never keeps it. }
    function LoadGlyph(Instance: THandle; const ResName: AnsiString): Boolean;
      virtual; stdcall; abstract;
    function GetOnClick: THButtonClickEvent; virtual; stdcall; abstract;
    function SetOnClick(Value: THButtonClickEvent): Boolean; virtual; stdcall; abstract;
    function SetNumGlyphs(Value: Integer): Boolean; virtual; stdcall; abstract;
    function GetNumGlyphs: Integer; virtual; stdcall; abstract;
    function SetCaption(Value: HString): Boolean; virtual; stdcall; abstract;
    function GetCaption: HString; virtual; stdcall; abstract;
    function SetImageIndex(Value: Integer): Boolean; virtual; stdcall; abstract;
    function GetImageIndex: Integer; virtual; stdcall; abstract;
    function SetButtonStyle(Value: THalvexButtonStyle): Boolean; virtual; stdcall; abstract;
    function GetButtonStyle: THalvexButtonStyle; virtual; stdcall; abstract;
  end;

  { Handed to the add-in's entry. User is whatever the host supplies; add-ins generated with
    a shared unit take it as their shared server object. }
  THalvexAddinManagerParams = class(TObject)
  public
    Service: THToolServices;
    User: TObject;
  end;

{ Zero-fills the result, then copies S and a zero. Text longer than 255 bytes is cut at the
  last whole UTF-8 sequence that fits, so no character is split. }
function StringToHString(const S: AnsiString): HString;
{ The text of H: its bytes up to the first zero, all 256 when it holds none. }
function HStringToString(const H: HString): AnsiString;

implementation

function StringToHString(const S: AnsiString): HString;
var
  Count: Integer;
begin
  FillChar(Result, SizeOf(Result), 0);
  Count := Length(S);
  if Count > High(Result) then
  begin
    Count := High(Result);
    { A continuation byte right after the cut means a sequence would be split: back up to
      its lead byte. }
    while (Count > 0) and ((Ord(S[Count + 1]) and $C0) = $80) do
      Dec(Count);
  end;
  if Count > 0 then
    Move(S[1], Result[0], Count);
end;

function HStringToString(const H: HString): AnsiString;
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

function THToolServices.InsertMenu(Position: Integer; Parent: THMenuItem;
  const Caption: AnsiString; OnClick: THMenuClickEvent): THMenuItem;
begin
  Result := InsertMenu(Position, Parent, StringToHString(Caption), OnClick);
end;

end.
