/*
 * Tries out the loading of a library in a child process and turns the way that process ended into
 * a verdict. probeAddin spawns the probe with the library path as its one argument, collects its
 * stdout and stderr through a single pipe, and blocks until the child ends or the deadline passes.
 * The exit status and the last line printed are then judged together: a matching pair means that
 * the loader returned, while other ends are put into words in Why. ProbeMissing marks the failures
 * that say nothing about the library, because the probe could not be run or refused its arguments.
 */
#include "addin/AddinProbe.h"

#include "addin/ProbeProtocol.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace halvex {

namespace {

// What the probe printed last, kept small: a constructor may print without end.
constexpr std::size_t kKeptOutput = 4096;

// Trailing newlines go first, so "a\nb\n\n" gives "b" rather than an empty line. Output that is
// empty or all newlines gives an empty string.
std::string lastLine(const std::string &output) {
    std::string text = output;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    const std::size_t start = text.rfind('\n');
    return start == std::string::npos ? text : text.substr(start + 1);
}

// The environment of the probe: the host's, with the sanitizers (in a sanitizer build) told not
// to catch the signals a crashing library raises, so that the probe dies of the signal and the
// host can name it; their leak check has nothing to say about a process that ends at once.
std::vector<std::string> probeEnvironment() {
    constexpr char kSanitizer[] = "ASAN_OPTIONS=";
    constexpr char kFatalAsIs[] = "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:"
                                  "handle_abort=0:detect_leaks=0";
    std::vector<std::string> variables;
    bool hadSanitizer = false;
    for (char **entry = environ; entry && *entry; ++entry) {
        std::string variable = *entry;
        if (variable.rfind(kSanitizer, 0) == 0) {
            hadSanitizer = true;
            // Options the host already has are kept and these are appended, since the sanitizer
            // lets a later setting override an earlier one. The colon is needed only after an
            // existing value: a bare "ASAN_OPTIONS=" is exactly 13 characters, sizeof less the
            // terminating null, and gets none.
            variable +=
                std::string(variable.size() > sizeof kSanitizer - 1 ? ":" : "") + kFatalAsIs;
        }
        variables.push_back(std::move(variable));
    }
    if (!hadSanitizer)
        variables.push_back(std::string(kSanitizer) + kFatalAsIs);
    return variables;
}

std::string describeEnd(int status, const std::string &output) {
    // Expects the status of a process that has ended: when no signal ended it, the rest reads the
    // status as a normal exit.
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        return "mapping it in a test process (" + std::string(kProbeProgram) +
               ") ended that process with signal " + std::to_string(signal) + " (" +
               signalName(signal) +
               "): the library crashes while it is being loaded, in the system's loader or in "
               "code of its own that runs before any check" +
               (output.empty() ? std::string() : " (it printed \"" + lastLine(output) + "\")");
    }
    const int code = WEXITSTATUS(status);
    return "mapping it in a test process (" + std::string(kProbeProgram) +
           ") ended that process with exit status " + std::to_string(code) +
           " before the loader returned: code of the library that runs while it is loaded "
           "ended the process" +
           (output.empty() ? std::string() : " (it printed \"" + lastLine(output) + "\")");
}

std::string seconds(std::chrono::milliseconds time) {
    char text[32];
    // %g drops trailing zeros: 10000 ms reads "10" and 1500 ms reads "1.5".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(time.count()) / 1000.0);
    return text;
}

} // namespace

std::string signalName(int signal) {
    // Null for a number without an abbreviation, in which case the name starts with plain
    // "signal". For SIGSEGV it is "SEGV", hence the prefix added below.
    const char *abbreviation = ::sigabbrev_np(signal);
    const char *description = ::strsignal(signal);
    std::string name = abbreviation ? "SIG" + std::string(abbreviation) : "signal";
    if (description)
        name += std::string(", ") + description;
    return name;
}

TProbeOutcome probeAddin(const std::string &probe, const std::string &library,
                         std::chrono::milliseconds timeout) {
    TProbeOutcome outcome;
    int pipe[2];
    // Close-on-exec keeps both original ends out of the probe. The copies that dup2 makes on
    // stdout and stderr do not inherit the flag, so those stay open there.
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        outcome.ProbeMissing = true;
        outcome.Why = "no pipe for the add-in probe: " + std::string(std::strerror(errno));
        return outcome;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> variables = probeEnvironment();
    std::vector<char *> environment;
    // These pointers refer into the strings of variables, which must stay alive and unchanged
    // until the spawn call returns.
    for (std::string &variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    // The argument array takes pointers to non-const char, so the const parameters are copied into
    // strings of this function.
    std::string program = probe;
    std::string argument = library;
    char *arguments[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    // The error comes back as the return value, not in errno, which is why strerror is given
    // spawned below. The path is used as it stands, without a search through PATH.
    const int spawned =
        ::posix_spawn(&pid, probe.c_str(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (spawned != 0) {
        ::close(pipe[0]);
        outcome.ProbeMissing = true;
        outcome.Why = "the add-in probe " + probe + " cannot be run: " + std::strerror(spawned);
        return outcome;
    }

    // Read until the probe has ended: a library that hands its output to a child of its own
    // must not keep the host waiting past the probe's end.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string output;
    int status = 0;
    bool ended = false;
    bool open = true;
    while (!ended) {
        if (open) {
            pollfd readable{pipe[0], POLLIN, 0};
            // Waits at most 20 ms, so that a silent probe still has its end and the deadline
            // checked regularly.
            if (::poll(&readable, 1, 20) > 0) {
                char buffer[1024];
                const ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
                if (got > 0) {
                    output.append(buffer, static_cast<std::size_t>(got));
                    // Trimming waits for twice the limit, so that the front is not erased on every
                    // read: 8000 bytes plus 1024 make 9024, which is cut to the newest 4096.
                    if (output.size() > 2 * kKeptOutput)
                        output.erase(0, output.size() - kKeptOutput);
                } else if (got == 0 || errno != EINTR) {
                    // End of output is not the end of the process, which may have closed its
                    // streams and run on. From here the loop sleeps briefly between checks instead
                    // of polling.
                    open = false;
                }
            }
        } else {
            ::usleep(2000);
        }
        // Returns 0 at once while the probe still runs; its pid once it has ended, with status
        // filled in.
        const pid_t waited = ::waitpid(pid, &status, WNOHANG);
        if (waited == pid) {
            ended = true;
        } else if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ::close(pipe[0]);
            outcome.Why = "mapping it in a test process (" + std::string(kProbeProgram) +
                          ") did not end within " + seconds(timeout) +
                          " s: code of the library that runs while it is loaded does not return";
            return outcome;
        }
    }
    // What is still in the pipe after the end.
    for (;;) {
        pollfd readable{pipe[0], POLLIN, 0};
        if (::poll(&readable, 1, 0) <= 0)
            break;
        char buffer[1024];
        const ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);

    const std::string line = lastLine(output);
    // Status and line must agree, so a library that merely exits with one of these codes while
    // loading does not pass by the code alone. A library the loader turned down also counts as
    // answered: Passed means that the loader returned, not that the library can be loaded.
    const bool answered =
        WIFEXITED(status) &&
        ((WEXITSTATUS(status) == kProbeOpened && line.rfind(kProbeOpenedLine, 0) == 0) ||
         (WEXITSTATUS(status) == kProbeNotLoadable && line.rfind(kProbeNotLoadableLine, 0) == 0));
    if (answered) {
        outcome.Passed = true;
        return outcome;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kProbeUsage) {
        outcome.ProbeMissing = true;
        outcome.Why = "the add-in probe " + probe + " refused its command line: " + line;
        return outcome;
    }
    outcome.Why = describeEnd(status, output);
    return outcome;
}

} // namespace halvex
