// The root of every object that crosses the boundary between a host and its add-ins, and the
// error that the host raises to add-ins.
//
// Header-only, C++17, nothing but the standard library. Host and add-in are built apart and
// share nothing but these declarations: each object is made and destroyed by the module that
// implements it, and every operation is a virtual function whose place in the table is part of
// the contract. Append, never insert or reorder.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// The version of the tables below. A host refuses an add-in that was built for another one
// before calling anything in it; every object's GetInterfaceVersion returns it.
#define HALVEX_ADDIN_INTERFACE_VERSION 1

inline constexpr std::int32_t kHalvexAddinInterfaceVersion = HALVEX_ADDIN_INTERFACE_VERSION;

// What the host raises to an add-in: RaiseError's own message, "Can Not Modify a System Object"
// from a menu item of the host, or the cause of a failed operation. An add-in may catch it as
// this type or as std::exception.
class EHalvexAddinManagerException : public std::runtime_error {
public:
    explicit EHalvexAddinManagerException(const std::string &message)
        : std::runtime_error(message) {}
    explicit EHalvexAddinManagerException(const char *message) : std::runtime_error(message) {}
};

// Reference-counted root. A new object has the count 1, held by whoever made it; AddRef adds one
// and returns the new count; Release takes one, destroys the object when that makes 0 and returns
// the new count (0 for the call that destroyed it). The count is not atomic: every call belongs
// on the host's user-interface thread, and the host raises EHalvexAddinManagerException for a
// call from any other thread.
//
// There is no virtual destructor in the table and the destructor is protected: nobody deletes
// an object of the other side; Release does, in the module that made it.
class THInterface {
public:
    virtual std::int32_t AddRef() = 0;
    virtual std::int32_t Release() = 0;
    virtual std::int32_t GetInterfaceVersion() = 0;

protected:
    THInterface() = default;
    THInterface(const THInterface &) = default;
    THInterface &operator=(const THInterface &) = default;
    ~THInterface() = default;
};

// Drops one reference; does nothing for null.
inline void SafeRelease(THInterface *intf) {
    if (intf)
        intf->Release();
}
