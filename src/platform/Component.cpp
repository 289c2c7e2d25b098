/*
 * Keeps the tree of owned components, their names and the links between them. InsertComponent and
 * RemoveComponent update an owner's list of children and its list of listeners together, then send
 * a notice that the listeners pass on down the tree. Links made by FreeNotification may cross
 * owners and are stored on both sides. Destruction marks the whole subtree, leaves the owner,
 * tells the linked components and frees the children last.
 */
#include "platform/Component.h"

#include <QObject>
#include <algorithm>
#include <iterator>

namespace halvex {

namespace {

bool eraseOne(std::vector<Component *> &list, const Component *item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

// ASCII letters only, whatever the locale; other bytes, such as those of a UTF-8 letter, stay as
// they are.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

Component::Component(Component *owner) {
    if (owner)
        owner->InsertComponent(this);
}

Component::~Component() {
    Destroying();
    // Out of the owner's list before anybody hears of it, so that nobody who walks the owner's
    // components meets a half-destroyed one.
    leaveOwner();
    // The reverse entry goes before the call, and the list is read afresh each round, as a
    // receiver may drop further links.
    while (!freeNotifies_.empty()) {
        Component *other = freeNotifies_.back();
        freeNotifies_.pop_back();
        eraseOne(other->freeNotifies_, this);
        other->Notification(this, Operation::opRemove);
    }
    // One at a time from the front: a component's destructor may free a sibling, which then
    // leaves its hole as usual (the list is not closed up while this one is destroyed).
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component *child = components_[i];
        if (!child)
            continue;
        // With the slot emptied and owner_ cleared first, the child's destructor has no owner to
        // leave, so its siblings get no removal notice through this one.
        components_[i] = nullptr;
        ++holes_;
        if (child->hearsSiblings_)
            eraseOne(listeners_, child);
        child->owner_ = nullptr;
        delete child;
    }
    components_.clear();
    holes_ = 0;
}

Component *Component::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw std::out_of_range("Component index out of range: " + std::to_string(index));
    // The index counts live children only: in {A, null, C} index 1 means C, which sits there only
    // after the hole is closed.
    compact();
    return components_[static_cast<size_t>(index)];
}

// Nothing moves once destroying_ is set: ~Component walks the list by index and would skip a child
// that slid back. Otherwise kept never passes the entry being read, so no unread child is
// overwritten.
void Component::compact() const {
    if (holes_ == 0 || destroying_)
        return;
    std::size_t kept = 0;
    for (Component *child : components_) {
        if (!child)
            continue;
        child->ownerSlot_ = kept;
        components_[kept++] = child;
    }
    components_.resize(kept);
    holes_ = 0;
}

void Component::InsertComponent(Component *component) {
    if (!component || component->owner_ == this)
        return;
    // Checked before anything changes, so a refused component stays with its old owner. Unnamed
    // ones never clash.
    if (!component->name_.empty() && isNameInUse(component->name_, component))
        throw EComponentError("A component named " + component->name_ + " already exists");
    // The old owner finds the child through ownerSlot_, so it must let go before that index is
    // overwritten.
    if (component->owner_)
        component->owner_->RemoveComponent(component);
    component->ownerSlot_ = components_.size();
    components_.push_back(component);
    if (component->hearsSiblings_)
        listeners_.push_back(component);
    component->owner_ = this;
    Notification(component, Operation::opInsert);
}

void Component::RemoveComponent(Component *component) {
    if (!component || component->owner_ != this)
        return;
    components_[component->ownerSlot_] = nullptr;
    // With 17 holes, a list of 33 entries is closed up below, since 34 exceeds 33, while one of 34
    // waits.
    ++holes_;
    // Closed up once the holes are the most, so that the list stays within twice its size.
    if (holes_ > 16 && holes_ * 2 > components_.size())
        compact();
    if (component->hearsSiblings_)
        eraseOne(listeners_, component);
    component->owner_ = nullptr;
    Notification(component, Operation::opRemove);
}

void Component::leaveOwner() {
    if (owner_)
        owner_->RemoveComponent(this);
}

bool Component::isValidIdentifier(std::string_view name) {
    auto isAlpha = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    if (name.empty() || !isAlpha(name.front()))
        return false;
    return std::all_of(name.begin() + 1, name.end(),
                       [&](char c) { return isAlpha(c) || (c >= '0' && c <= '9'); });
}

bool Component::sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

// The test for no change is exact, while the clash test ignores case and leaves this component
// out, so "Save" can become "SAVE". A throw keeps the old name.
void Component::SetName(const std::string &name) {
    if (name == name_)
        return;
    if (!name.empty()) {
        if (!isValidIdentifier(name))
            throw EComponentError("\"" + name + "\" is not a valid component name");
        if (owner_ && owner_->isNameInUse(name, this))
            throw EComponentError("A component named " + name + " already exists");
    }
    name_ = name;
    // Cross-cast: Component is not a QObject itself, but the most derived object may be.
    if (auto *object = dynamic_cast<QObject *>(this))
        object->setObjectName(QString::fromStdString(name_));
}

bool Component::isNameInUse(std::string_view name, const Component *except) const {
    return std::any_of(components_.begin(), components_.end(), [&](const Component *c) {
        return c && c != except && sameText(c->name_, name);
    });
}

Component *Component::FindComponent(std::string_view name) const {
    // Unnamed children would otherwise match an empty name.
    if (name.empty())
        return nullptr;
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const Component *c) { return c && sameText(c->name_, name); });
    return it == components_.end() ? nullptr : *it;
}

// Entered once at most on each side, so that erasing a single entry from both lists ends the link.
void Component::FreeNotification(Component *other) {
    if (!other || other == this)
        return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end()) {
        freeNotifies_.push_back(other);
        other->freeNotifies_.push_back(this);
    }
}

void Component::RemoveFreeNotification(Component *other) {
    if (!other)
        return;
    eraseOne(freeNotifies_, other);
    eraseOne(other->freeNotifies_, this);
}

void Component::Notification(Component *component, Operation operation) {
    if (operation == Operation::opRemove)
        RemoveFreeNotification(component);
    // A copy: a receiver may free or take away owned components while the notice goes round.
    const std::vector<Component *> owned = listeners_;
    // Each child is looked up again by address before its call, so one freed or taken out by an
    // earlier receiver is not touched.
    for (Component *child : owned) {
        if (child != component &&
            std::find(listeners_.begin(), listeners_.end(), child) != listeners_.end())
            child->Notification(component, operation);
    }
}

void Component::setHearsSiblings(bool hears) {
    if (hears == hearsSiblings_)
        return;
    hearsSiblings_ = hears;
    if (!owner_)
        return;
    std::vector<Component *> &listeners = owner_->listeners_;
    if (!hears) {
        // Most often the one just made, at the end.
        auto it = std::find(listeners.rbegin(), listeners.rend(), this);
        // A reverse iterator's base() lies one past its element; stepping on by one first makes it
        // point at the element itself.
        if (it != listeners.rend())
            listeners.erase(std::next(it).base());
        return;
    }
    // Into its place in creation order among the others.
    owner_->compact();
    // The first listener with a higher slot marks the place: among slots 0, 2 and 5, slot 3 goes
    // before 5. With none higher it goes to the end.
    auto it = std::find_if(listeners.begin(), listeners.end(),
                           [&](const Component *c) { return c->ownerSlot_ > ownerSlot_; });
    listeners.insert(it, this);
}

void Component::Destroying() {
    if (destroying_)
        return;
    destroying_ = true;
    for (Component *child : components_) {
        if (child)
            child->Destroying();
    }
}

} // namespace halvex
