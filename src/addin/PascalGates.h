#pragma once

#include <cstdint>
#include <halvex/HalvexAddinManagerShared.h>

namespace halvex {

// One operation of the host's tables as a plain C function, for add-ins compiled by Free Pascal:
// `arguments` holds the addresses of the operation's arguments in their order, `result` the
// address its result goes to. It returns 0 when the operation ran; when the operation raised, 1
// with the message in `error`, and nothing was thrown. Free Pascal's frames carry no unwind
// tables, so a C++ exception must never reach them; the Pascal side raises its own exception
// from the message instead.
using TPascalGate = std::int32_t (*)(void *object, void *const *arguments, void *result,
                                     HString *error);

// What the host hands a Pascal add-in with every call into it: one gate per operation, each table
// in the order of the class's virtual functions. sdk/pascal/HalvexAddinManagerBridge.pas declares
// the same record and checks Size and InterfaceVersion before it uses it.
struct THalvexPascalHost {
    std::uint32_t Size;
    std::int32_t InterfaceVersion;
    TPascalGate Root[3];
    TPascalGate ToolServices[15];
    TPascalGate MenuItem[25];
    TPascalGate ButtonItem[17];
};
static_assert(sizeof(THalvexPascalHost) == 8 + 60 * sizeof(void *));

const THalvexPascalHost &pascalHost();

} // namespace halvex
