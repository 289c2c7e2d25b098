// The crash table: add-ins that take the real host down in each way and in each call, with a
// modified document open. Each time the user must be told which add-in did it in which call, get
// the text back, and find that add-in held back at the next start until allowed again. Libraries
// that crash while they are being mapped never reach the host: the probe refuses them.
#include "HostFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace hosttest {

namespace {

const QString kCrashAddins = QStringLiteral(HALVEX_CRASH_ADDIN_DIR);

QString crashAddin(const std::string &row) {
    return kCrashAddins + QStringLiteral("/libcrash_%1.so").arg(QString::fromStdString(row));
}

bool contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

std::string readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

struct HostEnd {
    // The exit status, or minus the signal that ended the host.
    int status = 0;
    std::string out;
    std::string err;
};

// Runs the real host headless in settings and state folders of the test's own. `killWhen`, when
// given, is what standard error must say before the test ends the host from outside, as a person
// ends a program that stopped responding.
class CrashHost {
public:
    HostEnd run(const QStringList &arguments, const std::string &killWhen = {}) {
        std::vector<std::string> words = {HALVEX_HOST_PROGRAM, "--headless", "--no-default-addins"};
        for (const QString &argument : arguments)
            words.push_back(argument.toStdString());
        std::vector<std::string> variables;
        for (char **entry = environ; *entry; ++entry) {
            if (std::strncmp(*entry, "XDG_", 4) != 0 && std::strncmp(*entry, "ASAN_OPTIONS=", 13))
                variables.emplace_back(*entry);
        }
        variables.push_back("XDG_CONFIG_HOME=" + folders_.filePath("config").toStdString());
        variables.push_back("XDG_STATE_HOME=" + folders_.filePath("state").toStdString());
        QDir().mkpath(folders_.filePath("runtime"));
        QFile::setPermissions(folders_.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        variables.push_back("XDG_RUNTIME_DIR=" + folders_.filePath("runtime").toStdString());
        // These add-ins crash on purpose. The sanitizers' own handlers would report each crash and
        // end the host with status 1 instead of the signal; left to the host's handler, the
        // signal is what the exit status says, in the sanitizer tree as in the others. An add-in
        // that calls exit() leaves the host's memory as it stood, which is no leak of ours.
        variables.emplace_back("ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:"
                               "handle_sigill=0:handle_abort=0:detect_leaks=0");
        variables.emplace_back("QT_QPA_PLATFORM=offscreen");

        const QString out = folders_.filePath("out.txt");
        const QString err = folders_.filePath("err.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.toLocal8Bit().constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.toLocal8Bit().constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char *> argv;
        for (std::string &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<char *> envp;
        for (std::string &variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        pid_t pid = -1;
        HostEnd result;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            result.err = "cannot start the host";
            return result;
        }
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            if (waitpid(pid, &status, WNOHANG) == pid)
                break;
            const bool told = !killWhen.empty() && contains(readFile(err), killWhen);
            if (told || std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        result.status = WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
        result.out = readFile(out);
        result.err = readFile(err);
        return result;
    }

private:
    QTemporaryDir folders_;
};

struct CrashRow {
    const char *row;
    // What the first run does after typing the text and loading the add-in.
    std::vector<const char *> steps;
    // How the host ends: minus a signal, an exit status, or killed from outside when it hangs.
    int end;
    const char *call;
    // How the next start says it ended.
    const char *said;
};

void PrintTo(const CrashRow &row, std::ostream *out) {
    *out << row.row;
}

constexpr int kHangs = -SIGKILL;
const char kClick[] = "the click handler of menu item \"mnuToolsBoom\"";

const CrashRow kCrashes[] = {
    {"entry_segv",
     {},
     -SIGSEGV,
     "its entry point",
     "crashed the host in its entry point: signal 11 (SIGSEGV"},
    {"entry_abort",
     {},
     -SIGABRT,
     "its entry point",
     "crashed the host in its entry point: signal 6 (SIGABRT"},
    {"entry_overflow",
     {},
     -SIGSEGV,
     "its entry point",
     "crashed the host in its entry point: signal 11 (SIGSEGV"},
    {"entry_exit0", {}, 0, "its entry point", "ended the host in its entry point: it called exit"},
    {"entry_loop",
     {},
     kHangs,
     "its entry point",
     "stopped the host from responding in its entry point"},
    {"click_segv", {"--click", "mnuToolsBoom"}, -SIGSEGV, kClick, "signal 11 (SIGSEGV"},
    {"click_abort", {"--click", "mnuToolsBoom"}, -SIGABRT, kClick, "signal 6 (SIGABRT"},
    {"click_loop", {"--click", "mnuToolsBoom"}, kHangs, kClick, "stopped the host from responding"},
    {"exit_segv",
     {"--unload", "crash_exit_segv"},
     -SIGSEGV,
     "its exit procedure",
     "crashed the host in its exit procedure: signal 11"},
    {"name_segv",
     {},
     -SIGSEGV,
     "its name and version",
     "crashed the host in its name and version: signal 11"},
};

class HostCrashTest : public ::testing::TestWithParam<CrashRow> {};

TEST_P(HostCrashTest, NamesTheAddinGivesTheTextBackAndHoldsTheAddinBack) {
    const CrashRow &c = GetParam();
    const QString library = crashAddin(c.row);
    const std::string addin = std::string("crash_") + c.row;
    const std::string text = std::string("Unsaved words typed before ") + c.row + ",\nline two";
    CrashHost host;

    QStringList first = {"--watchdog", "0.3",  "--type", QString::fromStdString(text),
                         "--load",     library};
    for (const char *step : c.steps)
        first << QString::fromLatin1(step);
    const HostEnd crash = host.run(first, c.end == kHangs ? "has been running" : "");
    ASSERT_EQ(crash.status, c.end) << crash.err;
    // Told while it happens, on standard error: which add-in, which call.
    EXPECT_TRUE(contains(crash.err,
                         "add-in \"" + addin + "\" (" + library.toStdString() + ") in " + c.call))
        << crash.err;

    // The next start: who did it, the text, and the add-in held back.
    const HostEnd next = host.run({"--print-recovered", "--load", library, "--print-addins"});
    EXPECT_EQ(next.status, 1) << next.err;
    EXPECT_TRUE(contains(next.err, "Add-in \"" + addin + "\" (" + library.toStdString() + ") "))
        << next.err;
    EXPECT_TRUE(contains(next.err, c.said)) << next.err;
    EXPECT_TRUE(contains(next.err, "It is held back")) << next.err;
    EXPECT_TRUE(next.out.starts_with(text)) << next.out;
    EXPECT_TRUE(
        contains(next.out, "Cannot load the add-in " + library.toStdString() + ": it is held back"))
        << next.out;
    EXPECT_TRUE(contains(next.out,
                         "add-ins\n  " + addin + " \"" + library.toStdString() + "\"  held-back="))
        << next.out;

    // Held back for good, told once, until allowed again; the text stays until it is let go.
    const HostEnd later = host.run({"--discard-recovered", "--print-addins"});
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_FALSE(contains(later.err, "crashed")) << later.err;
    EXPECT_TRUE(contains(later.out, "  " + addin + " \"")) << later.out;
    const HostEnd allowed =
        host.run({"--allow-addin", library, "--print-addins", "--print-recovered"});
    EXPECT_EQ(allowed.status, 0) << allowed.err;
    EXPECT_EQ(allowed.out, "add-ins\n") << allowed.out;
    EXPECT_EQ(allowed.err, "") << allowed.err;
}

INSTANTIATE_TEST_SUITE_P(Host, HostCrashTest, ::testing::ValuesIn(kCrashes),
                         [](const auto &info) { return std::string(info.param.row); });

// Damages the dynamic section or the program headers of a copy of a good add-in, as a broken
// build or a hostile author would: the loader reads the addresses they hold and faults.
QString damagedCopy(const QString &folder, const char *name, bool programHeader) {
    QFile good(crashAddin("click_segv"));
    if (!good.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = good.readAll();
    const auto read = [&](qsizetype at, auto value) {
        std::memcpy(&value, bytes.constData() + at, sizeof value);
        return value;
    };
    const auto wild = [&](qsizetype at) {
        const std::uint64_t far = 0x7ff0000000;
        std::memcpy(bytes.data() + at, &far, sizeof far);
    };
    const auto headers = static_cast<qsizetype>(read(0x20, std::uint64_t{}));
    const std::uint16_t size = read(0x36, std::uint16_t{});
    const std::uint16_t count = read(0x38, std::uint16_t{});
    for (std::uint16_t i = 0; i < count; ++i) {
        const qsizetype header = headers + qsizetype{i} * size;
        if (read(header, std::uint32_t{}) != 2) // PT_DYNAMIC
            continue;
        if (programHeader) {
            wild(header + 16); // p_vaddr
            continue;
        }
        // DT_STRTAB and DT_SYMTAB point far outside the library.
        for (auto entry = static_cast<qsizetype>(read(header + 8, std::uint64_t{}));
             read(entry, std::int64_t{}) != 0; entry += 16) {
            const std::int64_t tag = read(entry, std::int64_t{});
            if (tag == 5 || tag == 6)
                wild(entry + 8);
        }
    }
    const QString path = folder + QLatin1Char('/') + QLatin1String(name);
    QFile damaged(path);
    if (!damaged.open(QIODevice::WriteOnly) || damaged.write(bytes) != bytes.size())
        return {};
    damaged.close();
    damaged.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(HostCrashTest, ALibraryThatCrashesWhileItIsMappedIsRefusedAndTheHostRunsOn) {
    const QTemporaryDir folder;
    struct Mapped {
        QString library;
        const char *end;
    };
    const Mapped rows[] = {
        {crashAddin("load_segv"), "signal 11 (SIGSEGV"},
        {crashAddin("load_abort"), "signal 6 (SIGABRT"},
        // An exception out of a constructor is uncaught: the runtime aborts.
        {crashAddin("load_throw"), "signal 6 (SIGABRT"},
        {damagedCopy(folder.path(), "libdynamic.so", false), "signal 11 (SIGSEGV"},
        {damagedCopy(folder.path(), "libheaders.so", true), "signal 11 (SIGSEGV"},
    };
    CrashHost host;
    for (const Mapped &row : rows) {
        ASSERT_FALSE(row.library.isEmpty());
        const HostEnd run = host.run({"--type", "kept", "--load", row.library, "--print-addins"});
        EXPECT_EQ(run.status, 1) << row.library.toStdString() << run.err;
        EXPECT_TRUE(contains(run.out, "Cannot load the add-in " + row.library.toStdString() +
                                          ": mapping it in a test process (halvex-addin-probe) "
                                          "ended that process with " +
                                          row.end))
            << run.out;
        EXPECT_TRUE(contains(run.out, "refused=")) << run.out;
    }
    // Nothing was lost, so nothing is said at the next start.
    const HostEnd next = host.run({"--print-recovered"});
    EXPECT_EQ(next.status, 0);
    EXPECT_EQ(next.err, "");
    EXPECT_EQ(next.out, "");
}

TEST(HostCrashTest, WithoutTheProbeAConstructorThatCrashesIsNamedAtTheNextStart) {
    CrashHost host;
    const QString library = crashAddin("load_segv");
    const HostEnd crash = host.run({"--no-probe", "--type", "words", "--load", library});
    ASSERT_EQ(crash.status, -SIGSEGV) << crash.err;
    const HostEnd next = host.run({"--print-recovered", "--print-addins"});
    EXPECT_TRUE(contains(next.err, "Add-in \"crash_load_segv\" (" + library.toStdString() +
                                       ") crashed the host in the loading of its library"))
        << next.err;
    EXPECT_EQ(next.out, "words"
                        "add-ins\n  crash_load_segv \"" +
                            library.toStdString() +
                            "\"  held-back=\"it crashed the host in the loading of its library: "
                            "signal 11 (SIGSEGV, Segmentation fault)\"\n");
}

TEST(HostCrashTest, AnAddinHeldBackByHandStaysBackUntilAllowed) {
    CrashHost host;
    const QString library = QStringLiteral(HALVEX_TOOLS_ADDIN);
    const std::string listed = "  tools \"" + library.toStdString() + "\"";
    const HostEnd held = host.run({"--hold-back", library, "--load", library, "--print-addins"});
    EXPECT_EQ(held.status, 1);
    EXPECT_TRUE(contains(held.out, "add-ins\n" + listed + "  held-back=\"held back by hand\"\n"))
        << held.out;
    const HostEnd later = host.run({"--print-addins"});
    EXPECT_EQ(later.out, "add-ins\n" + listed + "  held-back=\"held back by hand\"\n");
    const HostEnd allowed =
        host.run({"--allow-addin", library, "--load", library, "--print-addins"});
    EXPECT_EQ(allowed.status, 0) << allowed.err;
    EXPECT_TRUE(allowed.out.starts_with("add-ins\n" + listed)) << allowed.out;
    // Allowing one that is not held back says so, and does no harm.
    const HostEnd again = host.run({"--allow-addin", library});
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(
        contains(again.err, "--allow-addin: " + library.toStdString() + " is not held back"))
        << again.err;
}

// A headless run has no one to ask whether to save: the text it put back stays safe until
// another run lets it go.
TEST(HostCrashTest, ARestoredTextIsKeptWhenAHeadlessRunEnds) {
    CrashHost host;
    const QString library = crashAddin("entry_segv");
    ASSERT_EQ(host.run({"--type", "first words", "--load", library}).status, -SIGSEGV);
    const HostEnd restored = host.run({"--restore-recovered", "--type", "and more, "});
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_TRUE(contains(restored.err, "crashed the host in its entry point")) << restored.err;

    const HostEnd next = host.run({"--print-recovered", "--discard-recovered"});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_TRUE(contains(next.err, "The unsaved text of Untitled (21 characters) was kept"))
        << next.err;
    EXPECT_EQ(next.out, "and more, first words");
    const HostEnd after = host.run({"--print-recovered"});
    EXPECT_EQ(after.err, "");
    EXPECT_EQ(after.out, "");
}

TEST(HostCrashTest, ACallThatTakesLongIsToldWhileItRunsAndOnceItIsBack) {
    CrashHost host;
    const QString library = crashAddin("click_sleep");
    const HostEnd slow = host.run(
        {"--watchdog", "0.2", "--type", "words", "--load", library, "--click", "mnuToolsBoom"});
    EXPECT_EQ(slow.status, 0) << slow.err;
    const std::string who =
        "add-in \"crash_click_sleep\" (" + library.toStdString() + ") in " + kClick;
    EXPECT_TRUE(contains(slow.err, who + " has been running for ")) << slow.err;
    EXPECT_TRUE(contains(slow.err, "A" + who.substr(1) + " ran for ")) << slow.err;
    // It came back: nobody is blamed at the next start, and the default leaves it alone.
    const HostEnd next = host.run({"--load", library, "--click", "mnuToolsBoom", "--print-addins"});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.err, "");
    EXPECT_EQ(next.out,
              "add-ins\n  crash_click_sleep \"" + library.toStdString() + "\"  client=\"Crash\"\n");
}

} // namespace

} // namespace hosttest
