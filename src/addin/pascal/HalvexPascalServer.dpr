{ The host's server object for Pascal add-ins of the Interactive style: what the host hands them as
  THalvexAddinManagerParams.User. The generated add-in casts it to its shared unit's server class
  and calls InsertClient and RemoveClient, the first two virtual methods of that class, through
  Free Pascal's own table of virtual methods; so the object must be a Free Pascal object, and the
  host (C++) makes it with this library. Every server class of a generated shared unit has those
  two methods and no others, so one server serves them all.

  Each call is passed to the host, which knows which add-in is running and keeps the client with
  it. Nothing here may raise: this library's exceptions have no frame of their own to end in
  while the add-in's code is on the stack. }
library HalvexPascalServer;

{$MODE DELPHI}
{ Linked against the C library like every library of the system, though it calls none of it. }
{$LINKLIB c}

type
  { The host's side: 1 when it took the call. }
  THalvexServerNotify = function(Context: Pointer; Client: Pointer; Inserted: Int32): Int32; cdecl;

  THalvexServer = class
  private
    FNotify: THalvexServerNotify;
    FContext: Pointer;
    function Pass(Client: TObject; Inserted: Int32): Boolean;
  public
    function InsertClient(Client: TObject): Boolean; virtual;
    function RemoveClient(Client: TObject): Boolean; virtual;
  end;

function THalvexServer.Pass(Client: TObject; Inserted: Int32): Boolean;
begin
  try
    Result := FNotify(FContext, Pointer(Client), Inserted) <> 0;
  except
    Result := False;
  end;
end;

function THalvexServer.InsertClient(Client: TObject): Boolean;
begin
  Result := Pass(Client, 1);
end;

function THalvexServer.RemoveClient(Client: TObject): Boolean;
begin
  Result := Pass(Client, 0);
end;

function HalvexServerCreate(Notify: THalvexServerNotify; Context: Pointer): Pointer; cdecl;
var
  Server: THalvexServer;
begin
  Result := nil;
  if not Assigned(Notify) then
    Exit;
  try
    Server := THalvexServer.Create;
    Server.FNotify := Notify;
    Server.FContext := Context;
    Result := Server;
  except
    Result := nil;
  end;
end;

procedure HalvexServerFree(Server: Pointer); cdecl;
begin
  try
    TObject(Server).Free;
  except
  end;
end;

exports
  HalvexServerCreate,
  HalvexServerFree;

begin
end.
