/*
 * Keeps a small stack of ready-made texts about the add-in calls now running, which a signal
 * handler, an exit hook and a watchdog thread read. enterAddinCall fills the frame at the current
 * depth and then raises the depth; leaveAddinCall undoes this, so the two must be paired. The
 * readers take the top frame and write its text between a fixed header and a line saying how the
 * call ended. Serial numbers tie the watchdog to the call it reported, so that a late return can
 * withdraw the record. readCrashRecord parses the same format at the next start.
 */
#include "addin/CrashRecord.h"

#include "addin/AddinProbe.h"
#include "platform/LineFields.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace halvex {

namespace {

// Everything the signal handler and the exit hook touch is prepared here beforehand: fixed
// arrays, no allocation, no locks.
constexpr int kFrames = 16;
constexpr std::size_t kText = 3072;

// One nested call. The texts are plain buffers with lengths because a signal handler cannot safely
// build strings; the atomics let the watchdog read a frame while another thread enters and leaves
// calls.
struct Frame {
    // The record's lines about the call: "addin=...\nfile=...\ncall=...\n".
    char record[kText];
    std::size_t recordLength = 0;
    // The same for a person: "add-in \"x\" (file) ... in its click handler ...".
    char said[kText];
    std::size_t saidLength = 0;
    // Milliseconds of the steady clock, as given by now(); meaningful only as a difference.
    std::atomic<std::int64_t> started{0};
    // Zero while the frame is being rewritten or after its call has ended, otherwise a number no
    // other call has had.
    std::atomic<std::uint64_t> serial{0};
};

Frame frames[kFrames];
// Counts calls beyond kFrames too, so that leaving them brings the count back to the right frame.
std::atomic<int> depth{0};
std::atomic<std::uint64_t> lastSerial{0};
// The call the watchdog reported last. It keeps watch() from repeating itself and tells
// leaveAddinCall that there is a hang record to withdraw.
std::atomic<std::uint64_t> reportedSerial{0};
std::atomic<std::int64_t> watchdogPeriod{0};
std::atomic<bool> installed{false};
// An exit during a call was recorded: what crashes in the exit that follows is its consequence.
std::atomic<bool> exitRecorded{false};

// Zero-terminated, since open() and unlink() take it as it is; the program name below has no
// terminator and needs its length.
char recordPath[4096];
char header[128];
std::size_t headerLength = 0;
char program[128];
std::size_t programLength = 0;

struct Fatal {
    int number;
    char how[160];
    std::size_t howLength;
    struct sigaction previous;
};
// The texts and previous handlers are filled in by installCrashRecord; onFatalSignal finds its
// entry by the signal number.
Fatal fatals[] = {{SIGSEGV, {}, 0, {}},
                  {SIGBUS, {}, 0, {}},
                  {SIGILL, {}, 0, {}},
                  {SIGFPE, {}, 0, {}},
                  {SIGABRT, {}, 0, {}}};

std::mutex slowMutex;
std::vector<std::string> slowReports;

std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Cuts text that does not fit and writes no terminating zero, so the buffer must be used together
// with its length.
void copyInto(char *target, std::size_t capacity, std::size_t &length, const std::string &text) {
    length = std::min(text.size(), capacity);
    std::memcpy(target, text.data(), length);
}

// --- Async-signal-safe from here to the handlers --------------------------------------------

void writeAll(int fd, const char *text, std::size_t length) {
    // write() may take only part of the text, so the loop goes on from where it stopped. An
    // interrupted call is repeated; any other failure gives up silently, as there is nobody to
    // tell in a signal handler.
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

void writeText(int fd, const char *text) {
    writeAll(fd, text, std::strlen(text));
}

const Frame *topFrame() {
    const int level = depth.load(std::memory_order_acquire);
    // Calls nested deeper than the array have no frame, so the deepest prepared one stands for
    // them: at level 18 this is frames[15], the sixteenth call.
    return level > 0 ? &frames[std::min(level, kFrames) - 1] : nullptr;
}

// The record of the call running now (or of none), ending how it ended.
void writeRecord(const char *how, std::size_t howLength) {
    if (!installed.load(std::memory_order_acquire))
        return;
    // Truncating lets the latest event replace an earlier one: a crash during a reported hang
    // overwrites the hang's record.
    const int fd = ::open(recordPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeAll(fd, header, headerLength);
    // Outside add-in code these lines are left out, and readCrashRecord then gives empty Addin,
    // File and Call.
    if (const Frame *frame = topFrame())
        writeAll(fd, frame->record, frame->recordLength);
    writeText(fd, "how=");
    writeAll(fd, how, howLength);
    writeText(fd, "\n");
    ::close(fd);
}

// "halvex-addin-host: add-in "x" (file) <verb> in its click handler: <how>"
void say(const char *verb, const char *how, std::size_t howLength) {
    writeAll(STDERR_FILENO, program, programLength);
    if (const Frame *frame = topFrame()) {
        writeText(STDERR_FILENO, ": ");
        writeAll(STDERR_FILENO, frame->said, frame->saidLength);
        writeText(STDERR_FILENO, verb);
    } else {
        writeText(STDERR_FILENO, ": the host ended outside add-in code");
    }
    writeText(STDERR_FILENO, ": ");
    writeAll(STDERR_FILENO, how, howLength);
    writeText(STDERR_FILENO, "\n");
}

void onFatalSignal(int number, siginfo_t *, void *) {
    for (Fatal &fatal : fatals) {
        if (fatal.number != number)
            continue;
        // After a recorded exit the file already names the call that ended the process, and a
        // crash in the teardown must not overwrite it.
        if (!exitRecorded.load()) {
            writeRecord(fatal.how, fatal.howLength);
            say(" took the host down", fatal.how, fatal.howLength);
        }
        // The signal then takes its course: the handler that was there before (a sanitizer's
        // report), or the default action, so that the exit status is the signal's. A fault
        // happens again when the handler returns; anything else is raised once more.
        struct sigaction previous = fatal.previous;
        // Were the earlier disposition to ignore the signal kept, the raise below would have no
        // effect and the process could run on after a fatal signal.
        if (previous.sa_handler == SIG_IGN)
            previous.sa_handler = SIG_DFL;
        ::sigaction(number, &previous, nullptr);
        ::raise(number);
        // The signal is blocked while its own handler runs, so the raise above stays pending and
        // is delivered on this return, to the disposition just restored.
        return;
    }
}

// Runs at an ordinary exit as well, where no call is active and nothing is to be recorded.
void onExit() {
    if (!topFrame())
        return;
    static const char kHow[] = "exit (the add-in ended the process)";
    writeRecord(kHow, sizeof kHow - 1);
    exitRecorded = true;
    say(" ended the host", kHow, sizeof kHow - 1);
}

// --- The watchdog -----------------------------------------------------------------------------

void watch() {
    for (;;) {
        const std::int64_t period = watchdogPeriod.load();
        // Looks four times per period within limits: 1000 ms gives 250, 5000 ms is held to 500 and
        // 20 ms is raised to 10. While switched off it still wakes every 200 ms, so that a period
        // set later takes effect.
        std::this_thread::sleep_for(std::chrono::milliseconds(
            period <= 0 ? 200 : std::clamp<std::int64_t>(period / 4, 10, 500)));
        if (period <= 0)
            continue;
        const int level = depth.load(std::memory_order_acquire);
        if (level <= 0)
            continue;
        // Only the innermost call is timed. An outer call comes under watch again when the inner
        // one returns, with the inner one's time counted in its own.
        const Frame &frame = frames[std::min(level, kFrames) - 1];
        const std::uint64_t serial = frame.serial.load(std::memory_order_acquire);
        const std::int64_t started = frame.started.load();
        if (serial == reportedSerial.load() || now() - started < period)
            continue;
        std::string said(frame.said, frame.saidLength);
        // The call may have ended while its text was copied.
        if (frame.serial.load(std::memory_order_acquire) != serial)
            continue;
        reportedSerial = serial;
        char how[96];
        const int howLength = std::snprintf(how, sizeof how, "hang (running for %.1f s)",
                                            static_cast<double>(now() - started) / 1000.0);
        // Written while the call still runs, so that a process killed during the hang leaves its
        // record behind.
        writeRecord(how, static_cast<std::size_t>(std::max(howLength, 0)));
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f",
                      static_cast<double>(now() - started) / 1000.0);
        const std::string line = std::string(program, programLength) + ": " + said +
                                 " has been running for " + seconds +
                                 " s; the host does not respond until it returns\n";
        writeAll(STDERR_FILENO, line.data(), line.size());
    }
}

} // namespace

void installCrashRecord(const std::string &file, const std::string &programName,
                        std::chrono::milliseconds period) {
    // The path and the period are taken over on a repeated call too; what follows the exchange
    // happens once, since a second round would save onFatalSignal itself as the previous handler.
    std::snprintf(recordPath, sizeof recordPath, "%s", file.c_str());
    watchdogPeriod = period.count();
    if (installed.exchange(true))
        return;
    headerLength = static_cast<std::size_t>(std::snprintf(
        header, sizeof header, "halvex crash record\npid=%ld\n", static_cast<long>(::getpid())));
    programLength = std::min(programName.size(), sizeof program);
    std::memcpy(program, programName.data(), programLength);

    // The handlers run on a stack of their own, so that a stack overflow reaches them; one that
    // is there already (a sanitizer's) serves as well.
    stack_t current{};
    // An alternate stack belongs to the thread that sets it, so the thread that runs add-in code
    // has to make this call for its stack overflows to be caught. The mapping is not released, as
    // the handler may need it until the process ends.
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
        constexpr std::size_t kStack = 256 * 1024;
        void *memory =
            ::mmap(nullptr, kStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory != MAP_FAILED) {
            stack_t stack{};
            stack.ss_sp = memory;
            stack.ss_size = kStack;
            ::sigaltstack(&stack, nullptr);
        }
    }
    for (Fatal &fatal : fatals) {
        const std::string how =
            "signal " + std::to_string(fatal.number) + " (" + signalName(fatal.number) + ")";
        // Composed now because building a std::string allocates, which the handler must not do.
        copyInto(fatal.how, sizeof fatal.how, fatal.howLength, how);
        struct sigaction action {};
        action.sa_sigaction = onFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(fatal.number, &action, &fatal.previous);
    }
    std::atexit(onExit);
    // quick_exit() does not run the atexit() functions, so the hook is registered for both ways
    // out.
    std::at_quick_exit(onExit);
    std::thread(watch).detach();
}

void setWatchdogPeriod(std::chrono::milliseconds period) {
    watchdogPeriod = period.count();
}

bool crashRecordInstalled() {
    return installed.load();
}

void enterAddinCall(std::string_view addin, std::string_view file, std::string_view call) {
    const int level = depth.load(std::memory_order_relaxed);
    if (level < kFrames) {
        // The slot may hold the text of an earlier call at this depth. Past the last slot only the
        // depth is counted.
        Frame &frame = frames[level];
        // Not the record of a call any more while it is rewritten.
        frame.serial.store(0, std::memory_order_release);
        std::string record;
        std::string said;
        if (!addin.empty()) {
            record = "addin=" + escapeLineField(addin) + "\nfile=" + escapeLineField(file) + "\n";
            said = "add-in \"" + std::string(addin) + "\" (" + std::string(file) + ") in ";
        } else {
            said = "code of no known add-in in ";
        }
        record += "call=" + escapeLineField(call) + "\n";
        said += call;
        copyInto(frame.record, kText, frame.recordLength, record);
        copyInto(frame.said, kText, frame.saidLength, said);
        frame.started = now();
        // Stored after the texts and the start time, so that a watchdog that reads this serial
        // also sees what belongs to it.
        frame.serial.store(++lastSerial, std::memory_order_release);
    }
    // Raising the depth last publishes the frame: a signal arriving earlier is still put down to
    // the enclosing call, or to none.
    depth.store(level + 1, std::memory_order_release);
}

void leaveAddinCall() {
    const int level = depth.load(std::memory_order_relaxed);
    // A leave without an enter is ignored, which keeps the depth from going negative.
    if (level <= 0)
        return;
    if (level <= kFrames) {
        Frame &frame = frames[level - 1];
        const std::uint64_t serial = frame.serial.load();
        if (serial != 0 && serial == reportedSerial.load()) {
            // The watchdog's record of a hang is wrong once the call is back.
            ::unlink(recordPath);
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.1f",
                          static_cast<double>(now() - frame.started.load()) / 1000.0);
            std::string said(frame.said, frame.saidLength);
            // The text is not empty, as enterAddinCall starts it with "add-in" or "code of"; the
            // first letter becomes a capital for the sentence.
            said[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(said[0])));
            const std::string report =
                said + " ran for " + seconds + " s; the host did not respond meanwhile.";
            std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(programLength), program,
                         report.c_str());
            const std::lock_guard lock(slowMutex);
            slowReports.push_back(report);
        }
        frame.serial.store(0, std::memory_order_release);
    }
    depth.store(level - 1, std::memory_order_release);
}

std::vector<std::string> takeSlowCallReports() {
    const std::lock_guard lock(slowMutex);
    // Empties the list in the same step, so that a report is handed out once.
    return std::exchange(slowReports, {});
}

std::optional<TCrashRecord> readCrashRecord(const std::string &file) {
    std::ifstream in(file);
    std::string line;
    // A missing file and one with a different first line both count as no record.
    if (!in || !std::getline(in, line) || line != "halvex crash record")
        return std::nullopt;
    TCrashRecord record;
    while (std::getline(in, line)) {
        // Splits at the first equals sign, so a value may contain others. Lines without one and
        // unknown keys are skipped, and a record cut short leaves the remaining fields empty.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = unescapeLineField(line.substr(equals + 1));
        if (key == "addin")
            record.Addin = value;
        else if (key == "file")
            record.File = value;
        else if (key == "call")
            record.Call = value;
        else if (key == "how")
            record.How = value;
        else if (key == "pid")
            record.Pid = std::atol(value.c_str());
    }
    return record;
}

} // namespace halvex
