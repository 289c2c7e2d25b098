#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace halvex {

enum class Operation { opInsert, opRemove };

// Raised by SetName for a name that is not an identifier or that another component of the
// same owner already carries.
class EComponentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Ownership apart from Qt's parent: an owner frees what it owns, in creation order, while the
// visual parent of a widget may be some other widget. A small mixin, not a QObject.
//
// A class that is both a QObject and a Component lists the Qt base first and Component second,
// so that ~Component runs while the QWidget part is still whole: owned components are freed and
// removal notices sent before Qt tears down the children. If the Qt parent deletes such a
// component first, ~Component takes it out of its owner's list, so nothing is freed twice.
//
// Notices reach a component while the other one is being built or torn down: a receiver may
// compare the pointer but must not cast it to a derived class or call into it.
class Component {
public:
    explicit Component(Component *owner = nullptr);
    virtual ~Component();

    Component(const Component &) = delete;
    Component &operator=(const Component &) = delete;

    Component *Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size() - holes_); }
    // Owned components in creation order; throws std::out_of_range for a bad index.
    Component *Components(int index) const;
    // Moves a component between owners; InsertComponent refuses a name already in use here.
    void InsertComponent(Component *component);
    void RemoveComponent(Component *component);

    const std::string &Name() const { return name_; }
    // "" is always allowed; any other name must be an identifier (a letter or underscore, then
    // letters, digits or underscores) that no other component of the owner carries, compared
    // without regard to case. A component that is also a QObject gets the name as objectName.
    void SetName(const std::string &name);
    // Whether a component of this owner other than `except` is called `name` (case-insensitive).
    // An owner that also has named children of its own (a form's widgets) adds them here.
    virtual bool isNameInUse(std::string_view name, const Component *except) const;
    Component *FindComponent(std::string_view name) const;
    static bool isValidIdentifier(std::string_view name);
    static bool sameText(std::string_view a, std::string_view b);

    // Room for a pointer: the add-in runtime keeps an item's wrapper here.
    std::intptr_t Tag() const { return tag_; }
    void SetTag(std::intptr_t tag) { tag_ = tag; }

    // Links two components so that whichever is destroyed first sends the other
    // Notification(itself, opRemove); that is how a component learns that one it refers to,
    // owned by anybody, is gone. The link is dropped on the first removal notice.
    void FreeNotification(Component *other);
    void RemoveFreeNotification(Component *other);
    // Insert and removal notices. The default drops the link to a removed component and passes
    // the notice on to every owned component that hears its siblings, so siblings hear of each
    // other.
    virtual void Notification(Component *component, Operation operation);
    // Whether this component is told of its siblings' coming and going (on by default). One that
    // hears of what it refers to through FreeNotification, and owns nothing that listens, may
    // turn it off: an owner of many such components then does not call every one of them for
    // each sibling that comes or goes.
    bool hearsSiblings() const { return hearsSiblings_; }
    void setHearsSiblings(bool hears);

    bool isLoading() const { return loading_; }
    bool isDestroying() const { return destroying_; }
    void beginLoading() { loading_ = true; }
    // End of loading; controls override it to finish what loading deferred.
    virtual void Loaded() { loading_ = false; }
    // Marks this component and everything it owns as being destroyed. ~Component calls it; a
    // derived destructor may call it first so that its own teardown already sees the state.
    void Destroying();

private:
    void leaveOwner();
    // Closes up the holes that removed components left in components_.
    void compact() const;

    Component *owner_ = nullptr;
    // In creation order; a removed component leaves a null hole until the list is closed up, so
    // that taking one of many out costs no shift of the rest. ownerSlot_ is its index here.
    mutable std::vector<Component *> components_;
    mutable std::size_t holes_ = 0;
    std::size_t ownerSlot_ = 0;
    // The owned components that hear their siblings, in creation order.
    std::vector<Component *> listeners_;
    bool hearsSiblings_ = true;
    std::vector<Component *> freeNotifies_;
    std::string name_;
    std::intptr_t tag_ = 0;
    bool loading_ = false;
    bool destroying_ = false;
};

// What a component keeps of another one it refers to but does not own (a menu's image list, a
// button's): the pointer, and the removal notice that clears it when the other one goes. The
// notice arrives while the other one is being destroyed, so it is told apart by its Component
// address alone, never cast or called.
template <class Target> class ComponentRef {
public:
    explicit ComponentRef(Component &holder) : holder_(holder) {}
    ComponentRef(const ComponentRef &) = delete;
    ComponentRef &operator=(const ComponentRef &) = delete;

    Target *get() const { return target_; }
    operator Target *() const { return target_; } // NOLINT(google-explicit-constructor)
    Target *operator->() const { return target_; }

    // Refers to target (null: none) from now on, the removal notice moved from the old one to
    // it; false when it is the one already referred to.
    bool set(Target *target) {
        if (target == target_)
            return false;
        if (component_)
            holder_.RemoveFreeNotification(component_);
        target_ = target;
        component_ = target;
        if (component_)
            holder_.FreeNotification(component_);
        return true;
    }
    // For the holder's Notification: forgets the target when the removal is its own; true then.
    bool forget(const Component *removed, Operation operation) {
        if (operation != Operation::opRemove || !removed || removed != component_)
            return false;
        target_ = nullptr;
        component_ = nullptr;
        return true;
    }

private:
    Component &holder_;
    Target *target_ = nullptr;
    Component *component_ = nullptr;
};

} // namespace halvex
