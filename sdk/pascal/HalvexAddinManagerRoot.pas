{ The root of every object that crosses the add-in boundary, and the error raised to add-ins.

  The objects are the host's. A reference (THInterface, THToolServices, THMenuItem, THButtonItem)
  is the address of the host's object itself, as the host handed it over; each method asks the
  host to run that operation of its table (see HalvexAddinManagerBridge). A method called on nil
  raises EHalvexAddinManagerException that names it, and so does an operation that the host
  refuses: the add-in may catch either.

  The references are typed pointers, not classes: nothing of the host's objects lives in Pascal
  memory, and Free, "is" and "as" do not apply to them. }
unit HalvexAddinManagerRoot;

{$IFDEF FPC}
  {$MODE DELPHI}
{$ENDIF}

interface

uses
  HalvexAddinManagerBridge;

type
  EHalvexAddinManagerException = HalvexAddinManagerBridge.EHalvexAddinManagerException;

  THInterface = ^THInterfaceObject;

  { Reference-counted by the host: a new object has the count 1, held by the host. AddRef adds one
    and returns the new count; Release takes one, the host destroys the object when that makes
    0, and returns the new count. An add-in that keeps an object beyond the host's removal of it
    calls AddRef and later Release. }
  THInterfaceObject = object
  public
    function AddRef: Integer;
    function Release: Integer;
    function GetInterfaceVersion: Integer;
  end;

{ Drops one reference; does nothing for nil. }
procedure SafeRelease(Intf: THInterface);

implementation

function THInterfaceObject.AddRef: Integer;
begin
  HalvexCall(htRoot, 0, @Self, [], @Result);
end;

function THInterfaceObject.Release: Integer;
begin
  HalvexCall(htRoot, 1, @Self, [], @Result);
end;

function THInterfaceObject.GetInterfaceVersion: Integer;
begin
  HalvexCall(htRoot, 2, @Self, [], @Result);
end;

procedure SafeRelease(Intf: THInterface);
begin
  if Intf <> nil then
    Intf.Release;
end;

end.
