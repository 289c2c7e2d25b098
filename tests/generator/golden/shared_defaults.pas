unit Shared;

interface

type
  TString30 = array[0..30] of Char;

  TClientShared = class
  public
  end;

  TServerShared = class
  public
    function InsertClient(Client: TClientShared): Boolean; virtual; abstract;
    function RemoveClient(Client: TClientShared): Boolean; virtual; abstract;
  end;

implementation

end.
