/*
 * Keeps the books on loaded add-ins and the wrappers handed to them, and runs add-in code under
 * one guard. While call() runs code, current_ names its add-in; track() charges insertions to that
 * add-in and handlerOwner() falls back on it. Wrappers are known by address, so a pointer an
 * add-in hands back is looked up before it is used, and menu names are found through hash chains
 * that addMenu(), rename() and retireMenu() keep in step. When an add-in goes, removeWhatItLeft()
 * needs its record and its still mapped library; sweep() destroys buried wrappers only after that
 * record has left the list.
 */
#include "addin/AddinRegistry.h"

#include "addin/ButtonMain.h"
#include "addin/CrashRecord.h"
#include "addin/MenuItemMain.h"
#include "addin/ToolServices.h"
#include "controls/HalvexButton.h"
#include "platform/Menus.h"

#include <algorithm>
#include <utility>

namespace halvex {

namespace {

// The address is the key unchanged, so buttonAt() can turn a key back into the pointer. Null is
// turned away by knownMenu() and knownButton() before they look anything up.
std::uint64_t addressKey(const void *address) {
    return reinterpret_cast<std::uintptr_t>(address);
}

// Never 0, which FlatMap keeps for free slots.
std::uint64_t nameKey(const std::string &lowerCaseName) {
    // Different names can share a key, among them a name hashing to 0 and one hashing to 1, so
    // findMenu() compares the names as well.
    const std::uint64_t hash = std::hash<std::string>{}(lowerCaseName);
    return hash == 0 ? 1 : hash;
}

// Changes only ASCII A to Z, whatever the locale; other bytes pass as they are and the length in
// bytes stays the same.
std::string lowerCase(std::string text) {
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Undoes addressKey() for keys taken from buttons_. addButton() keyed the THButtonMain address, so
// this relies on the THInterface base lying at that same address.
THButtonMain *buttonAt(std::uint64_t key) {
    return static_cast<THButtonMain *>(reinterpret_cast<THInterface *>(key));
}

} // namespace

AddinRegistry::AddinRegistry(THalvexAddinManager &manager)
    : manager_(manager), thread_(std::this_thread::get_id()) {
    // The tool services take index 0, so menu wrappers start at 1. Loops that cast entries to
    // THMenuItemMain must start there too.
    interfaces_.push_back(manager.ToolServices());
}

AddinRegistry::~AddinRegistry() {
    // Destroys whatever is still buried, without the comparison of serials that sweep() makes.
    for (const Grave &grave : graveyard_)
        grave.destroy(grave.object);
}

// ---------------------------------------------------------------------------------------------
// Add-ins

TAddinRecord *AddinRegistry::find(const std::string &name) const {
    for (const auto &addin : addins_) {
        if (Component::sameText(addin->Name, name))
            return addin.get();
    }
    return nullptr;
}

TAddinRecord *AddinRegistry::ofModule(const void *handle) const {
    if (!handle)
        return nullptr;
    // The add-in being loaded asks from its entry, before it is in the list.
    if (current_ && current_->Handle.handle() == handle)
        return current_;
    for (const auto &addin : addins_) {
        if (addin->Handle.handle() == handle)
            return addin.get();
    }
    return nullptr;
}

TAddinRecord *AddinRegistry::ofCode(const void *code) const {
    if (!code)
        return nullptr;
    // Handlers that an add-in sets from its entry are matched to it here, before it has joined
    // addins_.
    if (current_ && current_->Handle.contains(code))
        return current_;
    for (const auto &addin : addins_) {
        if (addin->Handle.contains(code))
            return addin.get();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Calls into add-in code

bool AddinRegistry::firstWarning(std::string_view kind, const std::string &subject) {
    // The set keeps each pair of kind and subject, and emplace() reports an insertion only for a
    // pair it did not hold yet.
    return warned_.emplace(std::string(kind), subject).second;
}

// The registry takes no locks, so its lists and current_ rely on everything happening on the
// thread that constructed it.
void AddinRegistry::checkThread(const char *operation) const {
    if (std::this_thread::get_id() != thread_)
        throw EHalvexAddinManagerException(
            std::string(operation) +
            " was called from another thread; add-ins may call the host only on its "
            "user-interface thread");
}

// Calls nest, so the previous add-in and call name are kept in locals and put back afterwards. If
// add-in A calls the host and the host then enters B, current_ goes null, A, B, A, null, while the
// depth goes 0, 1, 2, 1, 0 and the host gets one pair of events.
std::optional<std::string> AddinRegistry::call(TAddinRecord *addin, std::string_view call,
                                               const std::function<void()> &code) {
    // The host hears of the outermost call only: a call back into the host from add-in code,
    // and from there into another add-in, is part of the first.
    const bool outermost = callDepth_++ == 0;
    // The depth is already raised here, so an add-in call made by the host's own handler counts as
    // nested and raises no second event.
    if (outermost)
        tellHost(manager_.OnBeforeAddinCall);
    TAddinRecord *outerAddin = std::exchange(current_, addin);
    std::string outerCall = std::exchange(currentCall_, std::string(call));
    // Which add-in and which call, for the record a crash leaves.
    enterAddinCall(addin ? std::string_view(addin->Name) : std::string_view(),
                   addin ? std::string_view(addin->Path) : std::string_view(), call);
    std::optional<std::string> error;
    try {
        code();
    } catch (const std::exception &e) {
        error = e.what();
    } catch (...) {
        error = "an exception that is not a std::exception";
    }
    // Reached after an exception too, since both handlers above swallow it; otherwise current_
    // would go on naming an add-in whose code has ended.
    leaveAddinCall();
    current_ = outerAddin;
    currentCall_ = std::move(outerCall);
    --callDepth_;
    // Comes after the restoring, so the host's handler already sees current() as null.
    if (outermost)
        tellHost(manager_.OnAfterAddinCall);
    return error;
}

void AddinRegistry::tellHost(const THAddinCallEvent &event) {
    if (!event)
        return;
    // What the host does around a call must not keep the call from happening.
    try {
        event(&manager_);
    } catch (...) {
    }
}

bool AddinRegistry::callReported(TAddinRecord *addin, std::string_view call,
                                 const std::function<void()> &code) {
    // The parameter named call hides the member function, hence this->.
    const std::optional<std::string> error = this->call(addin, call, code);
    if (!error)
        return true;
    ++reportedErrors_;
    const std::string who =
        addin ? "Add-in \"" + addin->Name + "\" (" + addin->Path + ")" : std::string("Add-in code");
    manager_.reportError(who + " raised an error in " + std::string(call) + ": " + *error);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Objects handed out

void AddinRegistry::addMenu(THMenuItemMain *wrapper) {
    // The index is taken before the push, so it is the wrapper's own position. It never changes
    // afterwards and also orders the wrappers within a name chain.
    wrapper->ListIndex = interfaces_.size();
    interfaces_.push_back(wrapper);
    menus_.insert(addressKey(wrapper));
    // Linked even without an item, so that retiring it always finds it in its chain.
    wrapper->IndexedName = wrapper->MenuItem ? lowerCase(wrapper->MenuItem->Name()) : "";
    linkName(wrapper);
    if (TMenuItem *item = wrapper->MenuItem) {
        // The closure holds this registry, so retireMenu() and releaseMenus() must clear it. It
        // finds the wrapper through the item's Tag at the time of the rename, and does nothing
        // when the Tag leads to no live wrapper.
        item->OnRename = [this](TMenuItem *sender) {
            if (THMenuItemMain *known = menuOf(sender))
                rename(known);
        };
    }
}

THMenuItemMain *AddinRegistry::knownMenu(const THInterface *item) const {
    // Only the value of the pointer is used for the lookup; the object is not read, so an address
    // that belongs to no live wrapper gives null.
    if (!item || !menus_.contains(addressKey(item)))
        return nullptr;
    return static_cast<THMenuItemMain *>(const_cast<THInterface *>(item));
}

THMenuItemMain *AddinRegistry::menuOf(const TMenuItem *item) const {
    // The Tag is a plain number that may hold anything; knownMenu() turns away 0 and values that
    // are not the address of a live wrapper.
    return item ? knownMenu(reinterpret_cast<const THInterface *>(item->Tag())) : nullptr;
}

bool AddinRegistry::retireMenu(THMenuItemMain *wrapper) {
    // Erasing first makes a second call for the same wrapper return false and leave everything
    // alone. The wrapper itself is not destroyed here.
    if (!menus_.erase(addressKey(wrapper)))
        return false;
    // Emptied rather than erased: closing the gap would make the ListIndex of every later wrapper
    // wrong.
    interfaces_[wrapper->ListIndex] = nullptr;
    unlinkName(wrapper);
    if (wrapper->MenuItem)
        wrapper->MenuItem->OnRename = nullptr;
    untrack(wrapper->Owner, wrapper->OwnerSlot);
    wrapper->Owner = nullptr;
    return true;
}

void AddinRegistry::rename(THMenuItemMain *wrapper) {
    // Must come before IndexedName changes: the chain is found by the old name, which the item
    // itself no longer has.
    unlinkName(wrapper);
    wrapper->IndexedName = wrapper->MenuItem ? lowerCase(wrapper->MenuItem->Name()) : "";
    linkName(wrapper);
}

void AddinRegistry::linkName(THMenuItemMain *wrapper) {
    // Creates an empty chain when the name's hash is new.
    NameChain &chain = names_[nameKey(wrapper->IndexedName)];
    // A new wrapper is the last in the list and goes last; a renamed one goes to its place.
    THMenuItemMain *before = chain.Last;
    // Walks back from the end to the last wrapper with a smaller ListIndex. With 3 and 9 in the
    // chain, a renamed wrapper 5 passes 9, stops at 3 and is linked between them; this keeps
    // findMenu() returning the earliest wrapper of a name.
    while (before && before->ListIndex > wrapper->ListIndex)
        before = before->PrevSameName;
    wrapper->PrevSameName = before;
    wrapper->NextSameName = before ? before->NextSameName : chain.First;
    (before ? before->NextSameName : chain.First) = wrapper;
    (wrapper->NextSameName ? wrapper->NextSameName->PrevSameName : chain.Last) = wrapper;
}

void AddinRegistry::unlinkName(THMenuItemMain *wrapper) {
    // Done on a rename as well as on retirement, as the old name becomes free in both cases.
    freeSuffix(wrapper->IndexedName);
    const std::uint64_t key = nameKey(wrapper->IndexedName);
    NameChain *chain = names_.find(key);
    if (!chain)
        return;
    (wrapper->PrevSameName ? wrapper->PrevSameName->NextSameName : chain->First) =
        wrapper->NextSameName;
    (wrapper->NextSameName ? wrapper->NextSameName->PrevSameName : chain->Last) =
        wrapper->PrevSameName;
    wrapper->PrevSameName = nullptr;
    wrapper->NextSameName = nullptr;
    // A chain goes with its last wrapper, so names_ does not grow with names no longer used.
    if (!chain->First)
        names_.erase(key);
}

THMenuItemMain *AddinRegistry::findMenu(const std::string &name) const {
    const std::string wanted = lowerCase(name);
    const NameChain *chain = names_.find(nameKey(wanted));
    // The chain may hold other names of the same hash; wrappers whose item the host destroyed
    // keep their entry but are found no more.
    for (THMenuItemMain *wrapper = chain ? chain->First : nullptr; wrapper;
         wrapper = wrapper->NextSameName) {
        if (wrapper->MenuItem && wrapper->IndexedName == wanted)
            return wrapper;
    }
    return nullptr;
}

void AddinRegistry::freeSuffix(const std::string &lowerCaseName) {
    // "base_7" gives 7 back to base: the next name made of base takes the lowest free number, so
    // that an add-in loaded again gets the names it had.
    const std::size_t underscore = lowerCaseName.rfind('_');
    // Goes on only if one to nine digits follow the last underscore, so that std::stoul cannot
    // throw and the number fits an unsigned.
    if (underscore == std::string::npos || underscore + 1 == lowerCaseName.size() ||
        lowerCaseName.find_first_not_of("0123456789", underscore + 1) != std::string::npos ||
        lowerCaseName.size() - underscore > 10)
        return;
    // Only a base that uniqueMenuName() has used before has a counter; a name that merely looks
    // numbered is ignored.
    const auto next = nextSuffix_.find(lowerCaseName.substr(0, underscore));
    if (next == nextSuffix_.end())
        return;
    const unsigned freed = static_cast<unsigned>(std::stoul(lowerCaseName.substr(underscore + 1)));
    // With 12 to try next, freeing "open_7" sets it to 7. Numbers below 2 are never handed out, so
    // they must not pull the counter down.
    if (freed >= 2)
        next->second = std::min(next->second, freed);
}

std::string AddinRegistry::uniqueMenuName(const std::string &name) {
    // What FindMenu can be asked for: an HString's 255 bytes.
    constexpr std::size_t kLongest = 255;
    // A free name that is too long is still changed, since a lookup by its full length could not
    // be asked for.
    if (name.size() <= kLongest && !findMenu(name))
        return name;
    // The 11 bytes cover the underscore and the ten digits of the largest 32-bit number: 244 + 1 +
    // 10 = 255.
    const std::string base = name.substr(0, std::min(name.size(), kLongest - 11));
    unsigned &next = nextSuffix_.try_emplace(lowerCase(base), 2).first->second;
    for (;;) {
        // The counter moves on even for the number returned. After freeSuffix() lowered it, say to
        // 7 with 8 to 11 still in use, it gives 7 and next time steps over 8 to 11, because
        // findMenu() finds them.
        std::string candidate = base + "_" + std::to_string(next++);
        if (!findMenu(candidate))
            return candidate;
    }
}

void AddinRegistry::addButton(THButtonMain *wrapper) {
    buttons_.insert(addressKey(wrapper));
}

THButtonMain *AddinRegistry::knownButton(const THInterface *item) const {
    if (!item || !buttons_.contains(addressKey(item)))
        return nullptr;
    return static_cast<THButtonMain *>(const_cast<THInterface *>(item));
}

THButtonMain *AddinRegistry::buttonOf(const THalvexButton *button) const {
    return button ? knownButton(reinterpret_cast<const THInterface *>(button->Tag())) : nullptr;
}

void AddinRegistry::retireButton(THButtonMain *wrapper) {
    buttons_.erase(addressKey(wrapper));
    // Does nothing for a button without an owner, such as one made while no add-in code ran.
    untrack(wrapper->Owner, wrapper->OwnerSlot);
    wrapper->Owner = nullptr;
}

// Returns a copy, so a caller may remove buttons while going through it. The order is that of the
// table, not of creation.
std::vector<THButtonMain *> AddinRegistry::buttons() const {
    std::vector<THButtonMain *> result;
    buttons_.forEach([&](std::uint64_t key, NoValue) { result.push_back(buttonAt(key)); });
    return result;
}

void AddinRegistry::track(THMenuItemMain *menu, THButtonMain *button) {
    // Null when the host inserts something outside any add-in call; such an item gets no owner and
    // no unload removes it as left behind.
    TAddinRecord *addin = current_;
    if (!addin)
        return;
    auto &items = addin->InsertedItems;
    // Removed entries are left null; once they are the most, the list is closed up.
    if (items.size() > 64 && addin->LiveInserted * 2 < items.size()) {
        // Reached with, for example, 100 entries of which 49 are live, but not with 50. Entries
        // move forward in place and keep their order, which removeWhatItLeft() needs.
        std::size_t kept = 0;
        for (const TAddinRecord::Inserted &entry : items) {
            if (!entry.Menu && !entry.Button)
                continue;
            // The wrapper has to learn its new slot, or untrack() would later empty the entry of
            // another one.
            if (entry.Menu)
                entry.Menu->OwnerSlot = kept;
            if (entry.Button)
                entry.Button->OwnerSlot = kept;
            items[kept++] = entry;
        }
        items.resize(kept);
    }
    const std::size_t slot = items.size();
    items.push_back({menu, button});
    ++addin->LiveInserted;
    if (menu) {
        menu->Owner = addin;
        menu->OwnerSlot = slot;
    }
    if (button) {
        button->Owner = addin;
        button->OwnerSlot = slot;
    }
}

void AddinRegistry::untrack(TAddinRecord *owner, std::size_t slot) {
    if (!owner || slot >= owner->InsertedItems.size())
        return;
    TAddinRecord::Inserted &entry = owner->InsertedItems[slot];
    // An entry already empty is left alone, so LiveInserted is not lowered twice when an item is
    // untracked again.
    if (entry.Menu || entry.Button) {
        entry = {};
        --owner->LiveInserted;
    }
}

void AddinRegistry::releaseMenus() {
    for (std::size_t i = 1; i < interfaces_.size(); ++i) {
        auto *wrapper = static_cast<THMenuItemMain *>(interfaces_[i]);
        if (!wrapper)
            continue;
        // An inserted item that outlives the manager must not call back into it.
        if (!wrapper->SystemObject && wrapper->MenuItem) {
            wrapper->MenuItem->OnClick = nullptr;
            wrapper->MenuItem->SetTag(0);
        }
        // Cleared for the host's own items too, since the closure points to this registry.
        if (wrapper->MenuItem)
            wrapper->MenuItem->OnRename = nullptr;
        wrapper->PrevSameName = nullptr;
        wrapper->NextSameName = nullptr;
        interfaces_[i] = nullptr;
        // Comes last, after the final use of the wrapper here.
        dropHostReference(wrapper);
    }
    menus_.clear();
    names_.clear();
}

// ---------------------------------------------------------------------------------------------
// Lifetime of what was handed out

void AddinRegistry::bury(THInterface *object, void (*destroy)(THInterface *)) {
    // Stamped with the newest serial given out: add-ins loaded later cannot have been handed this
    // object.
    graveyard_.push_back({object, destroy, lastSerial_});
}

void AddinRegistry::sweep() {
    // Without any add-in this stays above every stamp, and all graves are emptied. For an object
    // buried at 3 with add-ins 2 and 5 loaded, oldest is 2 and it is kept; once 2 is gone, oldest
    // is 5 and it is destroyed.
    std::uint64_t oldest = lastSerial_ + 1;
    for (const auto &addin : addins_)
        oldest = std::min(oldest, addin->Serial);
    // The add-in being loaded is not in addins_ yet but may already hold wrappers.
    if (current_)
        oldest = std::min(oldest, current_->Serial);
    std::vector<Grave> kept;
    for (const Grave &grave : graveyard_) {
        // A destroy function must not call bury(), which could reallocate the vector being walked.
        if (grave.serial < oldest)
            grave.destroy(grave.object);
        else
            kept.push_back(grave);
    }
    graveyard_.swap(kept);
}

// ---------------------------------------------------------------------------------------------
// Unloading

void AddinRegistry::removeWhatItLeft(TAddinRecord &addin) {
    THToolServicesMain *services = manager_.ToolServices();
    // Last inserted first, so that sub-items go before the items they sit under.
    for (std::size_t i = addin.InsertedItems.size(); i-- > 0;) {
        // A copy, because retiring the wrapper empties this slot through untrack().
        const TAddinRecord::Inserted entry = addin.InsertedItems[i];
        if (entry.Menu)
            services->RemoveMenu(entry.Menu);
        else if (entry.Button)
            services->RemoveButton(entry.Button);
        // Whatever the removal could not do, the entry goes: the add-in is going.
        if (i < addin.InsertedItems.size())
            untrack(&addin, i);
    }
    addin.InsertedItems.clear();
    addin.LiveInserted = 0;
    removeHandlersOf(addin);
}

// Catches what the insertion list does not show: items of the host or of other add-ins whose click
// handler lies in this library.
void AddinRegistry::removeHandlersOf(TAddinRecord &addin) {
    const auto callsInto = [&](const auto &event) {
        return addin.Handle.contains(reinterpret_cast<const void *>(event.Code));
    };
    // A handler elsewhere that the add-in set stays, owned by whoever's code it is.
    const auto reown = [&](auto *wrapper) {
        // The record is about to go, so no wrapper may keep pointing to it. ofCode() gives null
        // when the handler belongs to no loaded add-in.
        if (wrapper->ClickOwner == &addin)
            wrapper->ClickOwner = ofCode(reinterpret_cast<const void *>(wrapper->ClickEvent.Code));
    };
    // Collected first and removed afterwards, because a removal changes the lists these loops
    // walk.
    std::vector<THMenuItemMain *> menus;
    for (std::size_t i = 1; i < interfaces_.size(); ++i) {
        auto *wrapper = static_cast<THMenuItemMain *>(interfaces_[i]);
        if (wrapper && callsInto(wrapper->ClickEvent))
            menus.push_back(wrapper);
        else if (wrapper)
            reown(wrapper);
    }
    std::vector<THButtonMain *> calling;
    for (THButtonMain *wrapper : buttons()) {
        if (callsInto(wrapper->ClickEvent))
            calling.push_back(wrapper);
        else
            reown(wrapper);
    }
    THToolServicesMain *services = manager_.ToolServices();
    for (THMenuItemMain *wrapper : menus) {
        // A parent removed before took it along; the host's own items stay, without handler.
        if (!knownMenu(wrapper))
            continue;
        if (wrapper->SystemObject) {
            wrapper->ClickEvent = {};
            wrapper->ClickOwner = nullptr;
        } else {
            services->RemoveMenu(wrapper);
        }
    }
    for (THButtonMain *wrapper : calling)
        services->RemoveButton(wrapper);
}

} // namespace halvex
