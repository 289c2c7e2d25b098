{ The root of every object that crosses the add-in boundary, and the error raised to add-ins. }
unit HalvexAddinManagerRoot;

{$IFDEF FPC}
  {$MODE DELPHI}
{$ENDIF}

interface

uses
  SysUtils;

type
  EHalvexAddinManagerException = class(Exception);

  { Reference-counted by hand: host and add-in are built apart and share no memory manager
    state, so the count lives in the object and the object frees itself. The order of the
    virtual methods is part of the contract; append, never insert. Not thread-safe: the host
    calls everything on its user-interface thread. }
  THInterface = class(TObject)
  private
    FRefCount: Longint;
  public
    constructor Create; virtual;
    function AddRef: Longint; virtual; stdcall;
    function Release: Longint; virtual; stdcall;
    function GetInterfaceVersion: Longint; virtual; stdcall;
  end;

{ Drops one reference; does nothing for nil. }
procedure SafeRelease(Intf: THInterface);

implementation

constructor THInterface.Create;
begin
  inherited Create;
  FRefCount := 1;
end;

function THInterface.AddRef: Longint;
begin
  Inc(FRefCount);
  Result := FRefCount;
end;

function THInterface.Release: Longint;
begin
  Dec(FRefCount);
  Result := FRefCount;
  if Result = 0 then
    Destroy;
end;

function THInterface.GetInterfaceVersion: Longint;
begin
  Result := 1;
end;

procedure SafeRelease(Intf: THInterface);
begin
  if Intf <> nil then
    Intf.Release;
end;

end.
