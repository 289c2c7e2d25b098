/*
 * Keeps small per-process files in one state folder, from which a later start can tell how earlier
 * runs ended. begin() creates the marker and installs crash recording, and end() deletes the files
 * again, so a marker whose process is gone means an unclean end. leftBehind() parses file names
 * back into process numbers, skips hosts that still run and merges the files of each run into one
 * record. describeLeftBehind() turns that record into a sentence, while the forget functions
 * delete what has been dealt with.
 */
#include "host/HostSession.h"

#include "host/HeldBack.h"
#include "platform/LineFields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <map>
#include <unistd.h>

namespace halvex {

namespace {

// Written by writeRecovery as the first line and compared by leftBehind. A changed text would make
// copies written before the change go unrecognised.
constexpr char kRecoveryHeader[] = "halvex recovery copy";

// A host of that process id runs now. A process that reuses the number is no host.
bool hostRuns(long pid) {
    // Signal 0 sends nothing and only tests for the process. ESRCH alone means that it is gone;
    // another error, such as a missing permission, still means that it exists. Numbers of zero or
    // less would address process groups.
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
        return false;
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    // If the name cannot be read, the process is taken for a running host, so its files are left
    // alone.
    if (!comm.open(QIODevice::ReadOnly))
        return true;
    // Linux keeps only 15 characters of a process name, so the 17 of halvex-addin-host arrive as
    // halvex-addin-ho.
    return comm.readAll().startsWith("halvex-addin-ho");
}

} // namespace

QString HostSession::stateDirectory() {
    return QDir::cleanPath(xdgBaseDirectory("XDG_STATE_HOME", ".local/state") +
                           QStringLiteral("/halvex/addin-host"));
}

// Gives names such as session-4711 in the state folder. leftBehind splits them at the last dash,
// so the number must stay at the end.
QString HostSession::fileOf(const QString &kind, long pid) {
    return stateDirectory() + QStringLiteral("/%1-%2").arg(kind).arg(pid);
}

bool HostSession::begin(std::chrono::milliseconds watchdogPeriod, QString &error) {
    // Set before anything can fail, because the file names, recoveryFile() included, are built
    // from it.
    pid_ = static_cast<long>(::getpid());
    if (!QDir().mkpath(stateDirectory())) {
        error = QStringLiteral("cannot make the folder %1").arg(stateDirectory());
        return false;
    }
    // Narrows the folder to its owner, since recovery copies hold the text of documents.
    QFile::setPermissions(stateDirectory(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile marker(fileOf(QStringLiteral("session"), pid_));
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("cannot write %1: %2").arg(marker.fileName(), marker.errorString());
        return false;
    }
    // The marker stays empty; that it exists is the whole message.
    marker.close();
    installCrashRecord(QFile::encodeName(fileOf(QStringLiteral("crash"), pid_)).toStdString(),
                       "halvex-addin-host", watchdogPeriod);
    // Set last, so that end() does nothing after a begin() that failed.
    active_ = true;
    return true;
}

void HostSession::end(bool keepRecovery) {
    if (!active_)
        return;
    QFile::remove(fileOf(QStringLiteral("crash"), pid_));
    QFile::remove(fileOf(QStringLiteral("session"), pid_));
    if (!keepRecovery)
        QFile::remove(recoveryFile());
    active_ = false;
}

std::vector<HostSession::LeftBehind> HostSession::leftBehind() {
    // Keyed by process number, so up to three files of one run meet in one entry, and the result
    // comes out in ascending order of that number.
    std::map<long, LeftBehind> runs;
    const QDir directory(stateDirectory());
    const long self = static_cast<long>(::getpid());
    for (const QFileInfo &file :
         directory.entryInfoList(QDir::Files, QDir::Time | QDir::Reversed)) {
        const QString name = file.fileName();
        const qsizetype dash = name.lastIndexOf(QLatin1Char('-'));
        bool number = false;
        const long pid = name.mid(dash + 1).toLong(&number);
        // Passes over names without a dash or with anything but a number after it, this process's
        // own files, and those of hosts that still run.
        if (dash < 0 || !number || pid == self || hostRuns(pid))
            continue;
        const QString kind = name.left(dash);
        // The entry is made before the kind of file is known; entries that gain nothing from it
        // are dropped at the end.
        LeftBehind &run = runs[pid];
        run.Pid = pid;
        if (kind == QLatin1String("session")) {
            run.Unclean = true;
        } else if (kind == QLatin1String("crash")) {
            run.Record = readCrashRecord(QFile::encodeName(file.filePath()).toStdString());
        } else if (kind == QLatin1String("recovery")) {
            QFile copy(file.filePath());
            // An unreadable copy or one with another first line is ignored, but the run's marker
            // and crash record still count.
            if (!copy.open(QIODevice::ReadOnly) || copy.readLine().trimmed() != kRecoveryHeader)
                continue;
            QByteArray document = copy.readLine();
            // Drops the line break that readLine leaves on the end. The path was escaped when
            // written, so it fills exactly one line, and its text starts after the 9 characters of
            // "document=".
            document.chop(1);
            if (!document.startsWith("document="))
                continue;
            run.DocumentPath =
                QString::fromStdString(unescapeLineField(document.mid(9).toStdString()));
            copy.readLine(); // the blank line before the text
            run.Text = QString::fromUtf8(copy.readAll());
            run.HasRecovery = true;
            run.RecoveryFile = file.filePath();
        }
    }
    std::vector<LeftBehind> list;
    for (auto &[pid, run] : runs) {
        if (run.Unclean || run.Record || run.HasRecovery)
            list.push_back(std::move(run));
    }
    return list;
}

void HostSession::forgetRun(const LeftBehind &run) {
    QFile::remove(fileOf(QStringLiteral("session"), run.Pid));
    QFile::remove(fileOf(QStringLiteral("crash"), run.Pid));
}

void HostSession::forgetRecovery(const LeftBehind &run) {
    if (!run.RecoveryFile.isEmpty())
        QFile::remove(run.RecoveryFile);
}

bool HostSession::writeRecovery(const QString &file, const QString &documentPath,
                                const QString &text) {
    QSaveFile copy(file);
    if (!copy.open(QIODevice::WriteOnly))
        return false;
    // Done before the text is written, so the temporary file has narrow permissions from the
    // start.
    copy.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray bytes =
        QByteArray(kRecoveryHeader) +
        "\ndocument=" + QByteArray::fromStdString(escapeLineField(documentPath.toStdString())) +
        "\n\n" + text.toUtf8();
    // After a short write commit() is not reached, and QSaveFile then discards the temporary file,
    // leaving the previous copy in place.
    return copy.write(bytes) == bytes.size() && copy.commit();
}

// Goes from the most to the least that is known: a record naming an add-in, a record without one,
// a bare marker. The first match wins, so a run with both record and marker is described by its
// record.
QString describeLeftBehind(const HostSession::LeftBehind &run) {
    if (run.Record && !run.Record->Addin.empty()) {
        const TCrashRecord &record = *run.Record;
        const QString who =
            QStringLiteral("Add-in \"%1\" (%2)")
                .arg(QString::fromStdString(record.Addin), QString::fromStdString(record.File));
        const QString call = QString::fromStdString(record.Call);
        const QString how = QString::fromStdString(record.How);
        // The start of the recorded text picks the sentence: "hang" and "exit" have their own
        // wording, and anything else is reported as a crash.
        if (how.startsWith(QLatin1String("hang")))
            return QStringLiteral("%1 stopped the host from responding in %2 (%3), and the host "
                                  "was ended from outside.")
                .arg(who, call, how);
        if (how.startsWith(QLatin1String("exit")))
            return QStringLiteral("%1 ended the host in %2: it called exit.").arg(who, call);
        return QStringLiteral("%1 crashed the host in %2: %3.").arg(who, call, how);
    }
    if (run.Record)
        return QStringLiteral("The host crashed outside add-in code: %1.")
            .arg(QString::fromStdString(run.Record->How));
    if (run.Unclean)
        return QStringLiteral("The host did not end cleanly (it was killed, or ended outside "
                              "add-in code).");
    return {};
}

} // namespace halvex
