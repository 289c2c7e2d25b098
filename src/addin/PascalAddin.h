#pragma once

#include <cstdint>
#include <halvex/HalvexAddinManagerShared.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace halvex {

class Module;
struct TLoadedAddin;

// The host's side of an add-in compiled by Free Pascal and built with halvex-fpc-build.
//
// Free Pascal raises exceptions with setjmp/longjmp and its code has no unwind tables, so no
// exception may cross between the languages. Every call into the add-in goes through the
// library's HalvexPascalInvoke, which runs it inside a Pascal exception frame and hands back the
// message of whatever escaped; the calls here then throw EHalvexAddinManagerException in C++.
// The other way, the add-in calls the host through the gates of pascalHost(), which catch the
// host's exceptions. No frame of either language is ever skipped by the other's unwinding.
class TPascalAddin {
public:
    // What halvex-fpc-build found in the add-in's unit and exported.
    enum class TStyle : std::int32_t { Simple = 1, Interactive = 2 };

    // An object that the add-in registered with the host's server (InsertClient), with what its
    // GetName and GetVersion gave when it registered.
    struct TClient {
        void *Object = nullptr;
        std::optional<std::string> Name;
        std::optional<std::int32_t> Version;
        // The message, when GetName or GetVersion raised.
        std::string Error;
    };

    // The Pascal side of a library: null when it has none, as a C++ add-in has not.
    static std::shared_ptr<TPascalAddin> inspect(const Module &library);

    bool isInteractive() const { return style_ == TStyle::Interactive; }

    // Each throws EHalvexAddinManagerException with the Pascal exception's message ("EClass:
    // message", or the host's own message) when the call raised.
    bool callEntry(void *entry, THalvexAddinManagerParams *params, void **exitProc) const;
    void callExit(void *exitProc) const;
    void callClick(void *code, void *data, void *sender) const;

    // The server's InsertClient and RemoveClient, on behalf of this add-in. InsertClient asks the
    // client for its name and version; false when the client is already there or not there.
    bool InsertClient(void *client);
    bool RemoveClient(void *client);
    const std::vector<TClient> &clients() const { return clients_; }

private:
    using TInvoke = std::int32_t (*)(const void *host, std::int32_t kind, void *code, void *data,
                                     void *argument, void *output, HString *error);
    void invoke(std::int32_t kind, void *code, void *data, void *argument, void *output) const;

    TInvoke invoke_ = nullptr;
    TStyle style_ = TStyle::Simple;
    void *getName_ = nullptr;
    void *getVersion_ = nullptr;
    std::vector<TClient> clients_;
};

// Whether the file is a shared library made by Free Pascal (it carries the compiler's .fpcdata
// section), so that a library built without halvex-fpc-build can be told apart.
bool isFreePascalLibrary(const std::string &path);

// Calls a click handler as its add-in needs it called: a Pascal one through its boundary, with
// the Sender as the contract's type.
inline void callClickHandler(const TPascalAddin *pascal, const THMenuClickEvent &event,
                             THMenuItem *sender) {
    if (pascal)
        pascal->callClick(reinterpret_cast<void *>(event.Code), event.Data, sender);
    else
        event.Code(event.Data, sender);
}

inline void callClickHandler(const TPascalAddin *pascal, const THButtonClickEvent &event,
                             THButtonItem *sender) {
    if (pascal)
        pascal->callClick(reinterpret_cast<void *>(event.Code), event.Data, sender);
    else
        event.Code(event.Data, sender);
}

} // namespace halvex
