// What halvex-addin-probe answers: the runtime runs it on a library before mapping that library
// into the host, and reads its exit status and its last line. No Qt, no runtime: the probe
// includes this alone.
#pragma once

namespace halvex {

inline constexpr char kProbeProgram[] = "halvex-addin-probe";

// The exit statuses of a probe that ended on its own. Any other end (a signal, another status,
// no result line) means the library's own code ended the probe while it was being loaded.
inline constexpr int kProbeOpened = 0;      // mapped; the line says what it exports
inline constexpr int kProbeUsage = 2;       // bad command line
inline constexpr int kProbeNotLoadable = 3; // the loader refused it; the line holds its reason

// The line a probe prints last, on standard output, when it ends on its own:
//     halvex-addin-probe: opened entry=1 version=3
//     halvex-addin-probe: opened entry=0 version=none
//     halvex-addin-probe: not loadable: <the loader's reason>
// The exit status alone cannot tell the probe's own 0 from an exit(0) in a constructor.
inline constexpr char kProbeOpenedLine[] = "halvex-addin-probe: opened ";
inline constexpr char kProbeNotLoadableLine[] = "halvex-addin-probe: not loadable: ";

} // namespace halvex
