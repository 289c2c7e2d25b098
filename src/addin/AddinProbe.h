// Trying an add-in library in halvex-addin-probe, a short-lived process of its own, before the
// host maps it: a damaged library or a fatal constructor then ends the probe, not the host.
#pragma once

#include <chrono>
#include <string>

namespace halvex {

struct TProbeOutcome {
    // The probe mapped the library (or the loader refused it cleanly) and ended on its own: the
    // host may try it itself and say what is wrong with it, if anything.
    bool Passed = false;
    // When it did not pass: what happened, as the end of a sentence ("mapping it in a test
    // process ended that process with signal 11 (SIGSEGV, Segmentation fault): ...").
    std::string Why;
    // The probe could not be run at all (missing, not executable): no word about the library.
    bool ProbeMissing = false;
};

// Runs `probe` on `library` and waits at most `timeout` for it; a probe still running then is
// killed. The probe's sanitizer runtime, when it has one, is told to leave fatal signals alone,
// so that a crash shows as the signal it is.
TProbeOutcome probeAddin(const std::string &probe, const std::string &library,
                         std::chrono::milliseconds timeout);

// "SIGSEGV, Segmentation fault" for 11.
std::string signalName(int signal);

} // namespace halvex
