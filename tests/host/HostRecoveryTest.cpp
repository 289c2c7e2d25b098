// The window's part in crash safety, in-process: the recovery copy follows the document, and the
// held-back list lasts across starts and keeps its paths whole.
#include "HostFixture.h"
#include "addin/CrashRecord.h"
#include "host/HeldBack.h"
#include "host/HostSession.h"
#include "platform/Menus.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace halvex;

namespace hosttest {

namespace {

std::string readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

bool waitFor(const std::function<bool()> &done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Points the host's settings and state at folders of the test's own while it runs.
class OwnFolders {
public:
    OwnFolders() : config_(qgetenv("XDG_CONFIG_HOME")), state_(qgetenv("XDG_STATE_HOME")) {
        qputenv("XDG_CONFIG_HOME", folders_.filePath("config").toLocal8Bit());
        qputenv("XDG_STATE_HOME", folders_.filePath("state").toLocal8Bit());
    }
    ~OwnFolders() {
        qputenv("XDG_CONFIG_HOME", config_);
        qputenv("XDG_STATE_HOME", state_);
    }
    QString path(const char *name) const { return folders_.filePath(QString::fromLatin1(name)); }

private:
    QTemporaryDir folders_;
    QByteArray config_;
    QByteArray state_;
};

} // namespace

class HostRecoveryTest : public HostWindowTest {};

TEST_F(HostRecoveryTest, TheCopyFollowsTheDocumentAndIsTakenBeforeAddinCodeRuns) {
    const OwnFolders folders;
    const QString copy = folders.path("recovery");
    const QString saved = folders.path("saved.txt");
    window->setRecoveryDelay(50);
    window->setRecoveryFile(copy);
    QPlainTextEdit *editor = window->editor();

    // A moment after the edits, not at every key.
    editor->insertPlainText(QStringLiteral("first words\n"));
    EXPECT_FALSE(QFile::exists(copy));
    ASSERT_TRUE(waitFor([&] { return QFile::exists(copy); }));
    EXPECT_EQ(readFile(copy), "halvex recovery copy\ndocument=\n\nfirst words\n");

    // Typed just before add-in code runs: the copy is taken first, the timer not waited for.
    window->setRecoveryDelay(60000);
    editor->insertPlainText(QStringLiteral("and more"));
    ASSERT_TRUE(window->loadAddin(kToolsAddin).Ok());
    EXPECT_EQ(readFile(copy), "halvex recovery copy\ndocument=\n\nfirst words\nand more");

    // What the next start reads of it.
    window->setRecoveryDelay(50);
    modal.pushOpenFile(saved);
    click("mnuFileSave");
    EXPECT_FALSE(QFile::exists(copy)) << "a saved document needs no copy";
    EXPECT_EQ(readFile(saved), "first words\nand more");

    // Restored text is modified and kept safe at once, under its own name.
    window->restoreRecovered(QStringLiteral("/elsewhere/notes\n.txt"), QStringLiteral("back"));
    EXPECT_TRUE(editor->document()->isModified());
    EXPECT_EQ(window->documentPath(), QStringLiteral("/elsewhere/notes\n.txt"));
    EXPECT_EQ(readFile(copy), "halvex recovery copy\ndocument=/elsewhere/notes\\n.txt\n\nback");
    // Back to unmodified: the copy goes.
    editor->document()->setModified(false);
    EXPECT_FALSE(QFile::exists(copy));
}

// Standard error tells a slow call while it runs; the window tells it once it is back, in the
// status bar, where the user looks after the host stopped responding.
TEST_F(HostRecoveryTest, ACallThatTookLongIsNamedInTheStatusBarOnceItIsBack) {
    const OwnFolders folders;
    installCrashRecord(folders.path("record").toStdString(), "host_tests",
                       std::chrono::milliseconds(200));
    const QString library = QStringLiteral(HALVEX_CRASH_ADDIN_DIR "/libcrash_click_sleep.so");
    ASSERT_TRUE(window->loadAddin(library).Ok());
    click("mnuToolsBoom");
    setWatchdogPeriod(std::chrono::milliseconds(0));
    const QString message = window->statusBar()->currentMessage();
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("Add-in \"crash_click_sleep\" (%1) in ").arg(library)))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral(" s; the host did not respond meanwhile.")))
        << message.toStdString();
}

TEST_F(HostRecoveryTest, ARunThatDiedIsFoundWithItsRecordAndText) {
    const OwnFolders folders;
    QDir().mkpath(HostSession::stateDirectory());
    // A process number no host has: the run is gone.
    const long gone = 0x7ffffff0;
    const QString base = HostSession::stateDirectory() + QStringLiteral("/%1-");
    QFile record(base.arg("crash") + QString::number(gone));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly));
    record.write("halvex crash record\npid=2147483632\naddin=odd\nfile=/x/lib\\nodd.so\n"
                 "call=its entry point\nhow=signal 6 (SIGABRT, Aborted)\n");
    record.close();
    ASSERT_TRUE(HostSession::writeRecovery(base.arg("recovery") + QString::number(gone),
                                           QStringLiteral("/d/notes.txt"),
                                           QStringLiteral("line\n\nlast")));
    QFile(base.arg("session") + QString::number(gone)).open(QIODevice::WriteOnly);
    // This process's own files are never among them.
    QFile(base.arg("session") + QString::number(QCoreApplication::applicationPid()))
        .open(QIODevice::WriteOnly);

    const std::vector<HostSession::LeftBehind> runs = HostSession::leftBehind();
    ASSERT_EQ(runs.size(), 1u);
    const HostSession::LeftBehind &run = runs[0];
    EXPECT_TRUE(run.Unclean);
    ASSERT_TRUE(run.Record);
    EXPECT_EQ(run.Record->File, "/x/lib\nodd.so");
    EXPECT_EQ(run.Text, QStringLiteral("line\n\nlast"));
    EXPECT_EQ(run.DocumentPath, QStringLiteral("/d/notes.txt"));
    EXPECT_EQ(describeLeftBehind(run).toStdString(),
              "Add-in \"odd\" (/x/lib\nodd.so) crashed the host in its entry point: signal 6 "
              "(SIGABRT, Aborted).");

    // Told once; the text stays until it is restored or let go.
    HostSession::forgetRun(run);
    const std::vector<HostSession::LeftBehind> after = HostSession::leftBehind();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_FALSE(after[0].Unclean);
    EXPECT_FALSE(after[0].Record);
    EXPECT_TRUE(after[0].HasRecovery);
    HostSession::forgetRecovery(after[0]);
    EXPECT_TRUE(HostSession::leftBehind().empty());
}

TEST_F(HostRecoveryTest, HeldBackLastsAcrossStartsWhateverThePathHolds) {
    const OwnFolders folders;
    // A path that tries to make lines of its own in the settings file.
    const QString folder = folders.path("odd\tname\nheld-back=\\evil");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString library = folder + QStringLiteral("/libtools.so");
    ASSERT_TRUE(QFile::copy(kToolsAddin, library));
    const QString link = folders.path("libother.so");
    ASSERT_TRUE(QFile::link(library, link));

    window->useHeldBack();
    ASSERT_TRUE(window->holdBack(library, QStringLiteral("crashed\nthe host")));
    HeldBack reread;
    reread.load();
    ASSERT_EQ(reread.entries().size(), 1u);
    EXPECT_EQ(reread.entries()[0].Path, library);
    EXPECT_EQ(reread.entries()[0].Reason, QStringLiteral("crashed\nthe host"));
    // The same file by another name is held back too.
    EXPECT_NE(reread.find(link), nullptr);

    // An empty name holds nothing back, and says so.
    QString error;
    EXPECT_FALSE(window->heldBack().holdBack(QString(), QStringLiteral("by hand"), error));
    EXPECT_EQ(error, QStringLiteral("an empty file name names no add-in library"));
    reread.load();
    EXPECT_EQ(reread.entries().size(), 1u);

    const TAddinLoadResult refused = window->loadAddin(library);
    EXPECT_EQ(refused.Error, TAddinLoadError::Refused);
    EXPECT_NE(refused.Message.find("it is held back (crashed\nthe host)"), std::string::npos)
        << refused.Message;
    ASSERT_EQ(boxes().size(), 1u);
    modal.clearCalls();

    // The Add-ins menu lists it; a click allows it again, for good.
    TMenuItem::syncAll();
    TMenuItem *heldBack = item("mnuAddinsHeldBack");
    ASSERT_NE(heldBack, nullptr);
    ASSERT_EQ(heldBack->Count(), 2); // "(none held back)" hidden, and the library
    EXPECT_FALSE(heldBack->Items(0)->Visible());
    EXPECT_EQ(heldBack->Items(1)->Caption(), QStringLiteral("libtools.so"));
    heldBack->Items(1)->Click();
    settle();
    EXPECT_TRUE(window->heldBack().entries().empty());
    reread.load();
    EXPECT_TRUE(reread.entries().empty());
    EXPECT_TRUE(window->loadAddin(link).Ok());
}

} // namespace hosttest
