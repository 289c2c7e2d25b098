#pragma once

#include <QString>
#include <cstdint>
#include <exception>
#include <halvex/HalvexAddinManagerShared.h>
#include <string>

namespace halvex {

// The host's reference counting for the objects it hands out: count 1 when made, destroyed by
// the Release that brings it to 0, in this module. Derived provides CheckThread(operation).
template <class Derived, class Base> class THInterfaceMain : public Base {
public:
    std::int32_t AddRef() override {
        self().CheckThread("AddRef");
        return ++refCount_;
    }
    std::int32_t Release() override {
        self().CheckThread("Release");
        const std::int32_t count = --refCount_;
        if (count == 0)
            delete &self();
        return count;
    }
    std::int32_t GetInterfaceVersion() override { return kHalvexAddinInterfaceVersion; }

    std::int32_t RefCount() const { return refCount_; }

protected:
    THInterfaceMain() = default;
    ~THInterfaceMain() = default;

    // Runs one operation for an add-in: on the right thread, and with any error of the host's
    // objects turned into the one exception type that add-ins know.
    template <class Operation>
    auto guarded(const char *name, Operation &&operation) -> decltype(operation()) {
        self().CheckThread(name);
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

    std::int32_t refCount_ = 1;
};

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
