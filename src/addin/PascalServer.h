#pragma once

#include "platform/Module.h"

#include <cstdint>
#include <memory>
#include <string>

namespace halvex {

class THalvexAddinManager;

// The object that Pascal add-ins of the Interactive style register with: they take
// THalvexAddinManagerParams::User as their shared unit's server class and call its InsertClient
// and RemoveClient through Free Pascal's table of virtual methods, so it must be a Free Pascal
// object. A small library of the host's makes it (src/addin/pascal/HalvexPascalServer.dpr,
// built when Free Pascal is installed); each call reaches the manager, which keeps the client
// with the add-in whose code is running.
class TPascalServer {
public:
    // Maps the library at `path` and makes the server object; null with the reason in `error`.
    static std::unique_ptr<TPascalServer> Open(const std::string &path,
                                               THalvexAddinManager &manager, std::string &error);
    ~TPascalServer();
    TPascalServer(const TPascalServer &) = delete;
    TPascalServer &operator=(const TPascalServer &) = delete;

    // What the add-ins get as User.
    void *Object() const { return object_; }

    // The server library beside the runtime that runs this code: lib/halvex/ in a build tree and
    // under an installed prefix.
    static std::string defaultPath();

private:
    TPascalServer() = default;
    static std::int32_t notify(void *context, void *client, std::int32_t inserted) noexcept;

    Module library_;
    void *object_ = nullptr;
    void (*free_)(void *) = nullptr;
    THalvexAddinManager *manager_ = nullptr;
};

} // namespace halvex
