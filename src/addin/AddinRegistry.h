// The runtime's own bookkeeping, shared by the manager and the objects it hands to add-ins; not
// part of what a host embedding the manager sees.
#pragma once

#include "addin/AddinManager.h"
#include "addin/FlatMap.h"
#include "platform/Module.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace halvex {

class TAddinPanel;
class THButtonMain;
class THMenuItemMain;
class TMenuItem;
class TPascalAddin;

// A loaded add-in with what the runtime keeps of it.
struct TAddinRecord : TLoadedAddin {
    // Add-ins are numbered in the order their loading began.
    std::uint64_t Serial = 0;
    Module Handle;
    THalvexExitProc ExitProc = nullptr;
    // Handed to the entry; lives as long as the add-in.
    THalvexAddinManagerParams Params{};
    // What the add-in inserted and has not removed, in order of insertion; removed entries are
    // null until the list is compacted.
    struct Inserted {
        THMenuItemMain *Menu = nullptr;
        THButtonMain *Button = nullptr;
    };
    std::vector<Inserted> InsertedItems;
    std::size_t LiveInserted = 0;
    // The toolbars its buttons made; a failed load takes them away again.
    std::vector<TAddinPanel *> CreatedPanels;
    // An add-in compiled by Free Pascal: how to call it, and the clients it registered with the
    // host's server. Null for a C++ add-in.
    std::shared_ptr<TPascalAddin> Pascal;
    // What a C++ add-in's HALVEX_ADDIN_NAME and HALVEX_ADDIN_VERSION gave once its entry
    // returned true; empty when it exports neither.
    std::optional<TAddinClient> Identity;
};

// Which add-ins are loaded, which objects the runtime handed out and which of them each add-in
// inserted, and the one guard that every call into add-in code goes through, so that the add-in
// whose code runs, and the call, are known at any moment.
class AddinRegistry {
public:
    explicit AddinRegistry(THalvexAddinManager &manager);
    ~AddinRegistry();

    AddinRegistry(const AddinRegistry &) = delete;
    AddinRegistry &operator=(const AddinRegistry &) = delete;

    // --- Add-ins --------------------------------------------------------------------------
    // In order of loading.
    std::vector<std::unique_ptr<TAddinRecord>> &addins() { return addins_; }
    const std::vector<std::unique_ptr<TAddinRecord>> &addins() const { return addins_; }
    TAddinRecord *find(const std::string &name) const;
    // The add-in whose module handle this is (the one being loaded too), or null.
    TAddinRecord *ofModule(const void *handle) const;
    // The add-in whose library holds this code (the one being loaded too), or null.
    TAddinRecord *ofCode(const void *code) const;
    // The add-in a click handler belongs to: the one whose library holds its code, else the one
    // whose call set it.
    template <class Event> TAddinRecord *handlerOwner(const Event &event) const {
        TAddinRecord *owner = ofCode(reinterpret_cast<const void *>(event.Code));
        return owner ? owner : current_;
    }

    // --- Calls into add-in code -----------------------------------------------------------
    // Runs add-in code as `addin` (null: code of no known add-in) under the guard: whatever it
    // raises is caught and its text returned. `call` names the call for reports ("its exit
    // procedure", "the click handler of menu item ..."). The one place where the host enters
    // add-in code.
    std::optional<std::string> call(TAddinRecord *addin, std::string_view call,
                                    const std::function<void()> &code);
    // call(), and when the code raised, the standard error report naming the add-in and the
    // call. False then.
    bool callReported(TAddinRecord *addin, std::string_view call,
                      const std::function<void()> &code);
    // How many errors that add-in code raised were reported so far.
    std::size_t reportedErrors() const { return reportedErrors_; }
    // The add-in whose code is running now and the call it is in; null and empty outside.
    TAddinRecord *current() const { return current_; }
    const std::string &currentCall() const { return currentCall_; }
    // True the first time a warning of this kind is asked for about this subject, false after:
    // some warnings are given once, not at every load or unload.
    bool firstWarning(std::string_view kind, const std::string &subject);
    // Raises EHalvexAddinManagerException unless called on the manager's thread.
    void checkThread(const char *operation) const;

    // --- Objects handed out ---------------------------------------------------------------
    // Entry 0: the tool services; then one menu-item wrapper per wrapped host item and per
    // inserted item, in order of creation; a removed item leaves its entry null.
    const std::vector<THInterface *> &interfaces() const { return interfaces_; }
    void addMenu(THMenuItemMain *wrapper);
    // The wrapper if it is a live menu wrapper of this manager, else null.
    THMenuItemMain *knownMenu(const THInterface *item) const;
    // The wrapper kept in the item's Tag, if it is a live one of this manager.
    THMenuItemMain *menuOf(const TMenuItem *item) const;
    // Empties the wrapper's entry of the list and forgets it; false when unknown.
    bool retireMenu(THMenuItemMain *wrapper);
    // The first live wrapper whose item has that name (letter case ignored).
    THMenuItemMain *findMenu(const std::string &name) const;
    // `name` itself when no live wrapper's item has it and it fits an HString; else the name (cut
    // to leave room) with the lowest of "_2", "_3", ... that is free. The Part's names never hold
    // an underscore of their own (captions lose theirs), so these cannot meet a later one.
    std::string uniqueMenuName(const std::string &name);
    void addButton(THButtonMain *wrapper);
    THButtonMain *knownButton(const THInterface *item) const;
    THButtonMain *buttonOf(const THalvexButton *button) const;
    void retireButton(THButtonMain *wrapper);
    // Records an item or button as inserted by the add-in whose code is running.
    void track(THMenuItemMain *menu, THButtonMain *button);
    // Drops every menu wrapper (entries 1 on), leaving items that outlive the manager unable to
    // call back into it.
    void releaseMenus();
    // Every live button wrapper.
    std::vector<THButtonMain *> buttons() const;

    // --- Unloading ------------------------------------------------------------------------
    // Removes what the add-in inserted and left, last inserted first, and then every item or
    // button whose click handler lies in its library, whoever inserted it: nothing may call into
    // the library once it is unmapped.
    void removeWhatItLeft(TAddinRecord &addin);

    // --- Lifetime of what was handed out --------------------------------------------------
    // The number the next add-in to be loaded gets.
    std::uint64_t nextSerial() { return ++lastSerial_; }
    // Takes an object the host let go of; it is destroyed by sweep() once no add-in that was
    // loaded when it was buried is loaded any more.
    void bury(THInterface *object, void (*destroy)(THInterface *));
    void sweep();
    std::size_t buried() const { return graveyard_.size(); }

private:
    void rename(THMenuItemMain *wrapper);
    void linkName(THMenuItemMain *wrapper);
    void unlinkName(THMenuItemMain *wrapper);
    // A name made unique that goes lets its number be used again.
    void freeSuffix(const std::string &lowerCaseName);
    void untrack(TAddinRecord *owner, std::size_t slot);
    void removeHandlersOf(TAddinRecord &addin);
    void tellHost(const THAddinCallEvent &event);

    THalvexAddinManager &manager_;
    std::thread::id thread_;
    std::vector<std::unique_ptr<TAddinRecord>> addins_;
    TAddinRecord *current_ = nullptr;
    int callDepth_ = 0;
    std::string currentCall_;
    std::size_t reportedErrors_ = 0;
    std::set<std::pair<std::string, std::string>> warned_;

    std::vector<THInterface *> interfaces_;
    // The live menu and button wrappers by address, so that an item an add-in hands back is known
    // before it is used; and per hash of a lower-case name the chain of menu wrappers of that
    // hash in list order, so that FindMenu does not walk the list.
    struct NameChain {
        THMenuItemMain *First = nullptr;
        THMenuItemMain *Last = nullptr;
    };
    FlatSet menus_;
    FlatMap<NameChain> names_;
    FlatSet buttons_;
    // Per lower-case base of a name made unique, the number to try next: every number below it
    // is taken.
    std::unordered_map<std::string, unsigned> nextSuffix_;

    struct Grave {
        THInterface *object;
        void (*destroy)(THInterface *);
        // The newest add-in that could have seen the object.
        std::uint64_t serial;
    };
    std::vector<Grave> graveyard_;
    std::uint64_t lastSerial_ = 0;
};

} // namespace halvex
