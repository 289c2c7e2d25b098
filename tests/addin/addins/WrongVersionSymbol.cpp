// Overrides the weak version symbol that the SDK header gives every source file of an add-in.
// It lives in a file of its own because a file that includes the header defines it there.
#include <cstdint>

extern "C" __attribute__((visibility("default")))
// NOLINTNEXTLINE(readability-identifier-naming)
const std::int32_t HalvexAddinManagerInterfaceVersion = 99;
