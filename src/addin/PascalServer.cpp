/*
 * Loads the library that makes the Pascal server object and passes that object's client calls on
 * to the right add-in. Open() gives the library notify() as its callback, with the TPascalServer
 * as context. When a client comes or goes, notify() asks the manager's registry which add-in is
 * current and changes that add-in's list. The manager must therefore outlive the server.
 */
#include "addin/PascalServer.h"

#include "addin/AddinManager.h"
#include "addin/AddinRegistry.h"
#include "addin/PascalAddin.h"

#include <dlfcn.h>

namespace halvex {

namespace {

constexpr char kServerFile[] = "libhalvexpascalserver.so";

using TNotify = std::int32_t (*)(void *context, void *client, std::int32_t inserted);
using TCreate = void *(*)(TNotify notify, void *context);
using TFree = void (*)(void *server);

} // namespace

std::unique_ptr<TPascalServer>
TPascalServer::Open(const std::string &path, THalvexAddinManager &manager, std::string &error) {
    std::unique_ptr<TPascalServer> server(new TPascalServer);
    // Set before the server is created, because notify() needs it from the first call on.
    server->manager_ = &manager;
    std::string cause;
    if (!server->library_.open(path, cause)) {
        error = "the server library " + path + " cannot be loaded: " + cause;
        return nullptr;
    }
    auto create = reinterpret_cast<TCreate>(server->library_.symbol("HalvexServerCreate"));
    server->free_ = reinterpret_cast<TFree>(server->library_.symbol("HalvexServerFree"));
    if (!create || !server->free_) {
        error = path + " is not the host's Pascal server library";
        return nullptr;
    }
    // The library gets the raw address as context. Moving the unique_ptr leaves the object where
    // it is, so the address holds until destruction.
    server->object_ = create(&TPascalServer::notify, server.get());
    if (!server->object_) {
        error = "the server library " + path + " made no server";
        return nullptr;
    }
    return server;
}

TPascalServer::~TPascalServer() {
    // This body runs before library_ is destroyed, so free_ can still be called. After a failed
    // Open(), object_ is null and nothing is freed.
    if (object_ && free_)
        free_(object_);
}

std::int32_t TPascalServer::notify(void *context, void *client, std::int32_t inserted) noexcept {
    try {
        auto *server = static_cast<TPascalServer *>(context);
        TAddinRecord *addin = server->manager_->registry().current();
        // A call made while no add-in is current, or a C++ one is, has no list to go to and is
        // answered with 0.
        if (!addin || !addin->Pascal)
            return 0;
        return (inserted ? addin->Pascal->InsertClient(client)
                         : addin->Pascal->RemoveClient(client))
                   ? 1
                   : 0;
    } catch (...) {
        // Nothing may be thrown into the Pascal frames that called.
        return 0;
    }
}

std::string TPascalServer::defaultPath() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&TPascalServer::defaultPath), &info) || !info.dli_fname)
        return kServerFile;
    std::string directory = info.dli_fname;
    // "/opt/lib/libx.so" becomes "/opt/lib", while a bare "libx.so" becomes empty and then ".".
    directory.erase(directory.rfind('/') == std::string::npos ? 0 : directory.rfind('/'));
    return (directory.empty() ? std::string(".") : directory) + "/halvex/" + kServerFile;
}

} // namespace halvex
