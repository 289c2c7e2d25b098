// The wizard program itself, run as a user runs it: what it answers without a display, and
// the caption its window carries on a real X server.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Starts the built wizard executable as a separate process and judges it from outside. One test
// collects exit code and output through run() in an environment stripped of display settings. The
// other starts a private X server, points the wizard at it and polls the window names until the
// caption appears. The waits are bounded, so a hung program becomes a failed check and not a stuck
// test run.
const QString kWizard = QStringLiteral(HALVEX_WIZARD_EXE);

struct ProgramRun {
    // Stays -1 when the program fails to start, times out or crashes, which no expected code (0 or
    // 1) can match.
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the program ends, for at most 30 seconds. QProcess buffers both streams meanwhile,
// so they can be read afterwards. A program that had to be killed yields the default result with
// empty output.
ProgramRun run(const QStringList &arguments, const QProcessEnvironment &environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(kWizard, arguments);
    ProgramRun result;
    if (!process.waitForFinished(30000)) {
        process.kill();
        // kill() merely requests the end; waiting lets the process go before the QProcess is
        // destroyed.
        process.waitForFinished();
        return result;
    }
    // exitCode() has no meaning after a crash, so the exit status is asked first.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// QT_QPA_PLATFORM goes too: an inherited value such as offscreen would let the program run with no
// display at all.
QProcessEnvironment withoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(variable));
    return environment;
}

TEST(WizardProgram, AnswersHelpAndVersionAndRefusesToRunWithoutADisplay) {
    const ProgramRun help = run({QStringLiteral("--help")}, withoutDisplay());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: halvex-plugin-wizard [options]")))
        << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--version")));

    const ProgramRun version = run({QStringLiteral("--version")}, withoutDisplay());
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringLiteral("halvex-plugin-wizard (Halvex) " HALVEX_VERSION "\n"));

    const ProgramRun bare = run({}, withoutDisplay());
    EXPECT_EQ(bare.exitCode, 1);
    EXPECT_TRUE(bare.err.contains(QStringLiteral("no display found"))) << bare.err.toStdString();
}

// A private X server for one test, on a display number it picks itself.
class XServer {
public:
    // With -displayfd 1, Xvfb picks a free display and writes its number to standard output once
    // it is ready. The output "99\n" becomes ":99". display() is of use only after this has
    // returned true.
    bool start() {
        process_.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        if (!process_.waitForStarted(10000))
            return false;
        QByteArray number;
        QElapsedTimer clock;
        clock.start();
        // The number may arrive in pieces, so reading goes on to the newline; stopping early could
        // take "1" for "12". The clock ends the wait after about ten seconds.
        while (!number.contains('\n') && clock.elapsed() < 10000) {
            process_.waitForReadyRead(100);
            number += process_.readAllStandardOutput();
        }
        display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        return number.contains('\n');
    }
    // Asks politely first and kills after five seconds. The final wait makes sure the server is
    // gone before process_ is destroyed.
    ~XServer() {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
        process_.waitForFinished();
    }
    QString display() const { return display_; }

private:
    QProcess process_;
    QString display_;
};

// The names of the windows on the display, as the window system shows them.
QString windowNames(const QString &display) {
    // If xwininfo fails or prints nothing, the result is an empty string, which the polling caller
    // treats as "not there yet".
    QProcess tree;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    tree.setProcessEnvironment(environment);
    tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    tree.waitForFinished(10000);
    return QString::fromUtf8(tree.readAllStandardOutput());
}

TEST(WizardProgram, TheWindowCaptionIsTheFormsCaptionAlone) {
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
        GTEST_SKIP() << "needs Xvfb and xwininfo (packages xvfb and x11-utils)";
    XServer server;
    ASSERT_TRUE(server.start()) << "Xvfb did not start";

    // Clearing the other variables first leaves the X server as the one display on offer; a
    // Wayland session or a preset platform could otherwise draw the window elsewhere.
    QProcessEnvironment environment = withoutDisplay();
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    QProcess wizard;
    wizard.setProcessEnvironment(environment);
    wizard.start(kWizard, {});
    ASSERT_TRUE(wizard.waitForStarted(10000));

    const QString caption = QStringLiteral("Halvex Addin Manager Plugin Wizard");
    QString names;
    QElapsedTimer clock;
    clock.start();
    // A started process has not yet shown its window, so the tree is listed again every 200 ms for
    // up to 30 seconds.
    while (!names.contains(caption) && clock.elapsed() < 30000) {
        QThread::msleep(200);
        names = windowNames(server.display());
    }
    // The wizard is stopped before the assertions, because a fatal one returns at once and would
    // skip this.
    wizard.terminate();
    if (!wizard.waitForFinished(10000))
        wizard.kill();
    wizard.waitForFinished();

    ASSERT_TRUE(names.contains(caption)) << names.toStdString();
    // xwininfo quotes each name whole: nothing may follow the caption inside the quotes.
    EXPECT_TRUE(names.contains(QLatin1Char('"') + caption + QStringLiteral("\":")))
        << names.toStdString();
}

} // namespace
