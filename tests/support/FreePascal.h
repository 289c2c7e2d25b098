// What the tests of Pascal add-ins share: the reason they give when Free Pascal is missing, and a
// program run to its end.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

// Free Pascal is optional for the build (HALVEX_FPC is empty without it); without it these tests
// say why they did not run.
#define REQUIRE_FPC()                                                                              \
    do {                                                                                           \
        if (std::string_view(HALVEX_FPC).empty())                                                  \
            GTEST_SKIP() << "Free Pascal (fpc) was not found when the build was configured; "      \
                            "install fp-compiler (scripts/setup.sh does) and reconfigure";         \
    } while (false)

namespace halvex::testing {

struct ProgramRun {
    int status = -1; // -1: it did not finish, or a signal ended it
    std::string out;
    std::string err;
};

// Runs `program` in `directory` (the current one when empty) with `environment` (this process's
// when empty) and waits for its end, two minutes at the most.
inline ProgramRun runProgram(const QString &program, const QStringList &arguments,
                             const QString &directory = {},
                             const QProcessEnvironment &environment = {}) {
    QProcess process;
    if (!directory.isEmpty())
        process.setWorkingDirectory(directory);
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        run.err = program.toStdString() + " did not finish: " + process.errorString().toStdString();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

} // namespace halvex::testing
