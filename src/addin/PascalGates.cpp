/*
 * Turns the virtual functions of the host's interfaces into plain C functions that a Pascal add-in
 * can call. For each operation the compiler makes one gate(), which rebuilds the arguments from
 * their addresses with argumentAt(), makes the call, writes the result with store() and turns an
 * exception into status 1 and a message. makeHost() gathers the gates into one constant record,
 * and pascalHost() gives out its address. The record identifies an operation by position alone, so
 * the order of the tables is part of the contract with the Pascal side.
 */
#include "addin/PascalGates.h"

#include <cstring>
#include <exception>
#include <type_traits>
#include <utility>

namespace halvex {

namespace {

// An argument as the operation takes it, from the Pascal variable at `address`: a reference
// refers to that variable, anything else is copied. A Pascal Boolean is one byte; any value but 0
// is true.
template <class Argument> decltype(auto) argumentAt(void *address) {
    using Value = std::remove_cv_t<std::remove_reference_t<Argument>>;
    // A byte such as 255 is not a valid C++ bool, so it is read as a number and compared with 0
    // instead of being copied into a bool.
    if constexpr (std::is_same_v<Value, bool>) {
        unsigned char byte = 0;
        std::memcpy(&byte, address, 1);
        return byte != 0;
    } else if constexpr (std::is_lvalue_reference_v<Argument>) {
        // What the operation writes through the reference lands directly in the caller's variable,
        // so that variable must have the layout of Value.
        return *static_cast<Value *>(address);
    } else {
        // The bytes are copied into a local, which puts no demand on the alignment of the address.
        // It suits only types that can be copied byte by byte.
        Value value;
        std::memcpy(&value, address, sizeof value);
        return value;
    }
}

// Writes a result in the form Pascal expects: a bool as one byte, 0 or 1, anything else byte for
// byte. With a null address the result is dropped, though the operation has run.
template <class Result> void store(const Result &value, void *result) {
    if (!result)
        return;
    if constexpr (std::is_same_v<Result, bool>) {
        const unsigned char byte = value ? 1 : 0;
        std::memcpy(result, &byte, 1);
    } else {
        std::memcpy(result, &value, sizeof value);
    }
}

template <class Object, class Result, class... Arguments, std::size_t... Index>
void call(Result (Object::*operation)(Arguments...), void *object, void *const *arguments,
          void *result, std::index_sequence<Index...>) {
    // The cast undoes a conversion to void *, so `object` must have been passed as a pointer to
    // Object. The call through the member pointer is still virtual: a gate made from
    // THMenuItem::GetCaption runs the override in THMenuItemMain.
    auto *self = static_cast<Object *>(object);
    if constexpr (std::is_void_v<Result>)
        (self->*operation)(argumentAt<Arguments>(arguments[Index])...);
    else
        store<Result>((self->*operation)(argumentAt<Arguments>(arguments[Index])...), result);
}

// Counts the parameters from the operation's type. InsertMenu has four, so gate() makes the
// indexes 0 to 3 and call() reads arguments[0] to arguments[3].
template <class Object, class Result, class... Arguments>
constexpr std::size_t arity(Result (Object::*)(Arguments...)) {
    return sizeof...(Arguments);
}

// The operation is a template argument and not a runtime one, which gives each its own function
// with the plain TPascalGate signature. When the operation raises, store() is not reached and
// `result` keeps what it held.
template <auto Operation>
std::int32_t gate(void *object, void *const *arguments, void *result, HString *error) noexcept {
    try {
        // Tested inside the try, so that a nil object reaches the add-in as an ordinary error
        // message instead of a call through a null pointer.
        if (!object)
            throw EHalvexAddinManagerException("an operation was called on nil");
        call(Operation, object, arguments, result, std::make_index_sequence<arity(Operation)>{});
        return 0;
    } catch (const std::exception &e) {
        *error = StringToHString(e.what());
    } catch (...) {
        *error = StringToHString("an error that is not a std::exception");
    }
    return 1;
}

// The table's own operation where the SDK offers a plain-text form of the same name beside it.
template <class Signature, class Class>
constexpr Signature Class::*slot(Signature Class::*operation) {
    // The caller spells out Signature and the compiler deduces Class, which picks one overload.
    // The plain &THToolServices::FindMenu would be ambiguous where a second form exists.
    return operation;
}

constexpr TPascalGate kRootGates[] = {gate<&THInterface::AddRef>, gate<&THInterface::Release>,
                                      gate<&THInterface::GetInterfaceVersion>};
// Two entries swapped here would still compile, because every gate has the same type, and the
// add-in would then run the wrong operation with the wrong arguments. A new virtual function needs
// its gate at the matching place.
constexpr TPascalGate kToolServicesGates[] = {
    gate<slot<THMenuItem *(std::int32_t, THMenuItem *, HString, THMenuClickEvent)>(
        &THToolServices::InsertMenu)>,
    gate<&THToolServices::RemoveMenu>,
    gate<slot<THMenuItem *(HString)>(&THToolServices::FindMenu)>,
    gate<&THToolServices::GetMenuCount>,
    gate<slot<void(HString)>(&THToolServices::RaiseError)>,
    gate<&THToolServices::GetRegLocation>,
    gate<slot<std::int32_t(HString, std::int32_t)>(&THToolServices::MessageBox)>,
    gate<&THToolServices::GetHandle>,
    gate<slot<THButtonItem *(std::int32_t, HString, HString, THButtonClickEvent)>(
        &THToolServices::InsertButton)>,
    gate<&THToolServices::RemoveButton>,
    gate<&THToolServices::AddBitmap>,
    gate<&THToolServices::GetBitmap>,
    gate<&THToolServices::AddIcon>,
    gate<&THToolServices::GetIcon>,
    gate<&THToolServices::GetImageCount>};
constexpr TPascalGate kMenuItemGates[] = {gate<&THMenuItem::GetCount>,
                                          gate<&THMenuItem::GetItem>,
                                          gate<&THMenuItem::GetName>,
                                          gate<&THMenuItem::GetCaption>,
                                          gate<slot<bool(HString)>(&THMenuItem::SetCaption)>,
                                          gate<&THMenuItem::GetShortCut>,
                                          gate<&THMenuItem::SetShortCut>,
                                          gate<&THMenuItem::GetVisible>,
                                          gate<&THMenuItem::SetVisible>,
                                          gate<&THMenuItem::GetEnabled>,
                                          gate<&THMenuItem::SetEnabled>,
                                          gate<&THMenuItem::GetChecked>,
                                          gate<&THMenuItem::SetChecked>,
                                          gate<&THMenuItem::GetRadioItem>,
                                          gate<&THMenuItem::SetRadioItem>,
                                          gate<&THMenuItem::GetGroupIndex>,
                                          gate<&THMenuItem::SetGroupIndex>,
                                          gate<&THMenuItem::GetHint>,
                                          gate<slot<bool(HString)>(&THMenuItem::SetHint)>,
                                          gate<&THMenuItem::GetHelpContext>,
                                          gate<&THMenuItem::SetHelpContext>,
                                          gate<&THMenuItem::GetOnClick>,
                                          gate<&THMenuItem::SetOnClick>,
                                          gate<&THMenuItem::GetHandle>,
                                          gate<&THMenuItem::SetImageIndex>};
constexpr TPascalGate kButtonItemGates[] = {
    gate<&THButtonItem::GetEnabled>,    gate<&THButtonItem::SetEnabled>,
    gate<&THButtonItem::GetGroupIndex>, gate<&THButtonItem::SetGroupIndex>,
    gate<&THButtonItem::GetHint>,       gate<slot<bool(HString)>(&THButtonItem::SetHint)>,
    gate<&THButtonItem::LoadGlyph>,     gate<&THButtonItem::GetOnClick>,
    gate<&THButtonItem::SetOnClick>,    gate<&THButtonItem::SetNumGlyphs>,
    gate<&THButtonItem::GetNumGlyphs>,  gate<slot<bool(HString)>(&THButtonItem::SetCaption)>,
    gate<&THButtonItem::GetCaption>,    gate<&THButtonItem::SetImageIndex>,
    gate<&THButtonItem::GetImageIndex>, gate<&THButtonItem::SetButtonStyle>,
    gate<&THButtonItem::GetButtonStyle>};

// Each table must have exactly as many gates as the record has room for: copy() takes only
// arrays of the same length.
template <std::size_t Count>
constexpr void copy(TPascalGate (&to)[Count], const TPascalGate (&from)[Count]) {
    // Built-in arrays cannot be assigned, so the gates are copied one by one. A table of 24 gates
    // for the 25 places of MenuItem fails to compile, as Count would have two values.
    for (std::size_t i = 0; i < Count; ++i)
        to[i] = from[i];
}

constexpr THalvexPascalHost makeHost() {
    THalvexPascalHost host{};
    // With 8-byte pointers this is 8 + 60 * 8 = 488. It changes with the number of gates, but not
    // when gates only change places; the order has to be kept in step by hand.
    host.Size = sizeof(THalvexPascalHost);
    host.InterfaceVersion = kHalvexAddinInterfaceVersion;
    copy(host.Root, kRootGates);
    copy(host.ToolServices, kToolServicesGates);
    copy(host.MenuItem, kMenuItemGates);
    copy(host.ButtonItem, kButtonItemGates);
    return host;
}

// Built at compile time, so it is ready before any constructor runs, and the address given to
// add-ins stays valid for the life of the process.
constexpr THalvexPascalHost kPascalHost = makeHost();

} // namespace

const THalvexPascalHost &pascalHost() {
    return kPascalHost;
}

} // namespace halvex
