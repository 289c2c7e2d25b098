#pragma once

#include <QString>
#include <cstdint>
#include <exception>
#include <halvex/HalvexAddinManagerShared.h>
#include <string>

namespace halvex {

// The host's reference counting for the objects it hands out. The count an add-in sees is the
// host's references plus the add-in's own: count 1 when made, AddRef and Release as the contract
// says. But the host's references are its own business: an add-in's Release never takes one of
// them, so one Release too many leaves the object working as long as the host holds it.
//
// Once the host lets go, the object is buried rather than destroyed: an add-in may still hold a
// pointer to it without a reference (the SDK's own example removes its items in the exit
// procedure through pointers kept since the entry), so it stays, empty and harmless, until every
// add-in that could have seen it is gone, and no new object can take its address meanwhile. The
// runtime's registry destroys it then, in this module.
//
// Derived provides checkThread(operation) and bury(), which hands it to the registry.
template <class Derived, class Base> class THInterfaceMain : public Base {
public:
    std::int32_t AddRef() override {
        self().checkThread("AddRef");
        ++addinRefs_;
        return refCount();
    }
    std::int32_t Release() override {
        self().checkThread("Release");
        if (addinRefs_ == 0)
            return refCount();
        --addinRefs_;
        return refCount();
    }
    std::int32_t GetInterfaceVersion() override { return kHalvexAddinInterfaceVersion; }

    std::int32_t refCount() const { return hostRefs_ + addinRefs_; }
    // The host's own references: one from the making on, more while it needs the object.
    void hostAddRef() { ++hostRefs_; }
    void hostRelease() {
        if (--hostRefs_ == 0)
            self().bury();
    }
    bool hostHolds() const { return hostRefs_ > 0; }

    static void destroy(THInterface *object) { delete static_cast<Derived *>(object); }

protected:
    THInterfaceMain() = default;
    ~THInterfaceMain() = default;

    // Runs one operation for an add-in: on the right thread, and with any error of the host's
    // objects turned into the one exception type that add-ins know.
    template <class Operation>
    auto guarded(const char *name, Operation &&operation) -> decltype(operation()) {
        self().checkThread(name);
        try {
            return operation();
        } catch (const EHalvexAddinManagerException &) {
            throw;
        } catch (const std::exception &e) {
            throw EHalvexAddinManagerException(e.what());
        }
    }

private:
    Derived &self() { return static_cast<Derived &>(*this); }

    std::int32_t hostRefs_ = 1;
    std::int32_t addinRefs_ = 0;
};

// Drops the host's reference to an object it handed out; does nothing for null.
template <class Object> void dropHostReference(Object *object) {
    if (object)
        object->hostRelease();
}

inline QString toQString(const HString &text) {
    return QString::fromUtf8(HStringToString(text));
}

inline HString toHString(const QString &text) {
    return StringToHString(text.toUtf8().toStdString());
}

inline bool sameHString(const HString &a, const HString &b) {
    return HStringToString(a) == HStringToString(b);
}

} // namespace halvex
