unit WordCount;

interface

uses
  HalvexButton,
  HalvexAddinManagerShared;

type
  TWordCount = class
  private
    FService: THToolServices;
    mnuWordCount: THMenuItem;
    mnuCounts: THMenuItem;
    mnuCountsLines: THMenuItem;
    btnCount: THButtonItem;
  public
    constructor Create(AService: THToolServices);
    destructor Destroy; override;
    procedure mnuWordCountMenuClick(Sender: THMenuItem);
    procedure mnuCountsMenuClick(Sender: THMenuItem);
    procedure mnuCountsLinesMenuClick(Sender: THMenuItem);
    procedure btnCountButtonClick(Sender: THButtonItem);
  end;

var
  WordCount: TWordCount;

implementation

procedure PluginExit; stdcall;
begin
  WordCount.Free;
end;

function Plugin (InParams: THalvexAddinManagerParams; 
  var ExitProc: Pointer): Boolean; stdcall;
begin
  WordCount := TWordCount.Create(InParams.Service);
  ExitProc := @PluginExit;
  Result := True;
end;

exports
  Plugin name HalvexAddinManagerExportProc;


constructor TWordCount.Create(AService: THToolServices);
var
  mnuFind: THMenuItem;
begin
  FService := AService;

  mnuFind := FService.FindMenu(StringToHString('mnuTools'));
  if Assigned(mnuFind) then
    mnuWordCount := FService.InsertMenu(99, mnuFind, '&Word Count', mnuWordCountMenuClick);

  mnuWordCount.SetHint(StringToHString('Counts the words'));
  mnuCounts := FService.InsertMenu(5, nil, 'Counts', mnuCountsMenuClick);

  mnuCounts.SetHint(StringToHString('Counts'));
  mnuFind := FService.FindMenu(StringToHString('mnuCounts'));
  if Assigned(mnuFind) then
    mnuCountsLines := FService.InsertMenu(0, mnuCounts, '&Lines', mnuCountsLinesMenuClick);

  mnuCountsLines.SetHint(StringToHString('Counts the lines'));

  btnCount := FService.InsertButton(1, StringToHString('Standard Toolbar'), 
    StringToHString('Count the words'), btnCountButtonClick);

end;

destructor TWordCount.Destroy;
begin
  FService.RemoveMenu(mnuWordCount);
  FService.RemoveMenu(mnuCounts);
  FService.RemoveMenu(mnuCountsLines);
  FService.RemoveButton(btnCount);
end;

procedure TWordCount.mnuWordCountMenuClick(Sender: THMenuItem);
begin
  (* Add Code Here for Menu Click *)
end;

procedure TWordCount.mnuCountsMenuClick(Sender: THMenuItem);
begin
  (* Add Code Here for Menu Click *)
end;

procedure TWordCount.mnuCountsLinesMenuClick(Sender: THMenuItem);
begin
  (* Add Code Here for Menu Click *)
end;

procedure TWordCount.btnCountButtonClick(Sender: THButtonItem);
begin
  (* Add Code Here for Button Click *)
end;


end.
