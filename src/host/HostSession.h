#pragma once

#include "addin/CrashRecord.h"

#include <QString>
#include <chrono>
#include <optional>
#include <vector>

namespace halvex {

// What a run of the host leaves in its state location until it ends cleanly: a marker that it
// runs, the crash record (written only if add-in code takes it down, or a call hangs), and a
// recovery copy of a modified document. Each file is named after the process, so that hosts
// running side by side keep apart; a clean end removes all three.
//
// The location is $XDG_STATE_HOME/halvex/addin-host (~/.local/state/halvex/addin-host): these
// files are state, not settings. They matter only until the next start, must not travel with
// settings that are synced or backed up, and can be deleted at any time without losing a choice.
class HostSession {
public:
    static QString stateDirectory();

    // Starts this process's session: the marker, and the crash record's handlers pointed at its
    // file. False, with the reason, when the location cannot be written (the host runs on,
    // unprotected).
    bool begin(std::chrono::milliseconds watchdogPeriod, QString &error);
    // A clean end: this session's files go, but for the recovery copy when asked to keep it.
    void end(bool keepRecovery = false);
    bool active() const { return active_; }
    QString recoveryFile() const { return fileOf(QStringLiteral("recovery"), pid_); }

    // A run that ended without a clean end and the files it left.
    struct LeftBehind {
        long Pid = 0;
        // It was running (its marker is there) when it ended.
        bool Unclean = false;
        std::optional<TCrashRecord> Record;
        // The recovery copy, when there is one.
        bool HasRecovery = false;
        QString RecoveryFile;
        QString DocumentPath;
        QString Text;
    };
    // Runs of the host that are gone and left files, by process number. A live host's files are not
    // among them.
    static std::vector<LeftBehind> leftBehind();
    // The marker and the record of a run that was reported; its recovery copy stays.
    static void forgetRun(const LeftBehind &run);
    static void forgetRecovery(const LeftBehind &run);

    // The recovery copy of a document: written whole to a temporary file and renamed over the
    // last one, so that a crash while writing leaves the last copy as it was.
    static bool writeRecovery(const QString &file, const QString &documentPath,
                              const QString &text);

private:
    static QString fileOf(const QString &kind, long pid);

    long pid_ = 0;
    bool active_ = false;
};

// "Add-in "x" (file) took the host down in its entry point: signal 11 (SIGSEGV, ...)." and the
// like, for a run that was left behind; empty when it left only a recovery copy.
QString describeLeftBehind(const HostSession::LeftBehind &run);

} // namespace halvex
