// What the host leaves behind when add-in code takes it down: before each call into an add-in,
// which add-in and which call it is are prepared in memory; a fatal signal, or an exit() during
// the call, writes them to a file with nothing but open/write/close, so that the next start can
// say who did it. A watchdog thread says while it runs which call has taken too long.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvex {

// Installs the handlers of SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT (on an alternate stack,
// so that a stack overflow is caught too), an exit hook, and the watchdog. `file` is where the
// record goes; `program` starts the lines said on standard error. A fatal signal writes the
// record and then takes its course as before (the default action, or the handler that was
// there, such as a sanitizer's), so the exit status stays the signal's. Once per process; a
// second call changes only the file.
void installCrashRecord(const std::string &file, const std::string &program,
                        std::chrono::milliseconds watchdogPeriod);
// How long a call may run before the watchdog reports it; zero turns the watchdog off.
void setWatchdogPeriod(std::chrono::milliseconds period);
// Whether a fatal signal or an exit during a call would be recorded now.
bool crashRecordInstalled();

// Called by the runtime's guard around each call into add-in code (nested calls nest).
void enterAddinCall(std::string_view addin, std::string_view file, std::string_view call);
void leaveAddinCall();

// The calls the watchdog reported that have returned since the last time, each as a sentence
// ("Add-in \"x\" (file) ran its click handler ... for 7.2 s; the host did not respond meanwhile.").
std::vector<std::string> takeSlowCallReports();

// A record as the next start reads it; empty fields are not in the file.
struct TCrashRecord {
    std::string Addin;
    std::string File;
    std::string Call;
    // "signal 11 (SIGSEGV, Segmentation fault)", "exit", "hang 5 s"
    std::string How;
    // The process that wrote it.
    long Pid = 0;
};
std::optional<TCrashRecord> readCrashRecord(const std::string &file);

} // namespace halvex
