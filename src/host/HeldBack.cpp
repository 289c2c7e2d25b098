/*
 * Keeps a list of add-in libraries, each with a reason, in a settings file and answers whether a
 * path is on it. Adding or removing an entry reads the file again, changes the list in memory and
 * then replaces the whole file, so edits start from what is on disk and not from an older list.
 * Lookups see just the entries in memory, so load() has to run before find() knows what the file
 * holds.
 */
#include "host/HeldBack.h"

#include "platform/LineFields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <string_view>

namespace halvex {

namespace {

constexpr char kKey[] = "held-back=";

QString absolute(const QString &path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The same library: the same absolute name, or the same file behind both names.
bool sameLibrary(const QString &a, const QString &b) {
    if (absolute(a) == absolute(b))
        return true;
    // A link and its target differ in absolute name but share a canonical one. The canonical name
    // is empty for a file that does not exist, so without the empty test below two different
    // missing files would count as one.
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

QString xdgBaseDirectory(const char *variable, const char *fallback) {
    const QString base = qEnvironmentVariable(variable);
    // An unset variable reads as an empty string, which is not an absolute path, so it takes the
    // fallback too.
    return QDir::isAbsolutePath(base)
               ? base
               : QDir::homePath() + QLatin1Char('/') + QString::fromLatin1(fallback);
}

QString HeldBack::settingsFile() {
    return QDir::cleanPath(xdgBaseDirectory("XDG_CONFIG_HOME", ".config") +
                           QStringLiteral("/halvex/addin-host.conf"));
}

void HeldBack::load() {
    entries_.clear();
    QFile file(settingsFile());
    if (!file.open(QIODevice::ReadOnly))
        return;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (!line.startsWith(kKey))
            continue;
        // sizeof counts the closing null: 11 - 1 = 10 characters of key are skipped.
        const std::string_view rest =
            std::string_view(line.constData(), static_cast<std::size_t>(line.size()))
                .substr(sizeof kKey - 1);
        // Without a tab, find gives npos, substr(0, npos) takes the whole rest as the path, and
        // the reason stays empty.
        const std::size_t tab = rest.find('\t');
        Entry entry;
        entry.Path = QString::fromStdString(unescapeLineField(rest.substr(0, tab)));
        if (tab != std::string_view::npos)
            entry.Reason = QString::fromStdString(unescapeLineField(rest.substr(tab + 1)));
        // find() searches what was read so far, so of two lines for one library the first wins.
        if (!entry.Path.isEmpty() && !find(entry.Path))
            entries_.push_back(entry);
    }
}

const HeldBack::Entry *HeldBack::find(const QString &path) const {
    for (const Entry &entry : entries_) {
        if (sameLibrary(entry.Path, path))
            return &entry;
    }
    return nullptr;
}

bool HeldBack::holdBack(const QString &path, const QString &reason, QString &error) {
    if (path.isEmpty()) {
        error = QStringLiteral("an empty file name names no add-in library");
        return false;
    }
    load();
    // Dropping the old entry first keeps one per library and lets the new reason replace the old.
    std::erase_if(entries_, [&](const Entry &entry) { return sameLibrary(entry.Path, path); });
    // Stored absolute, so the entry still fits when a later start has another working directory.
    entries_.push_back({absolute(path), reason});
    return save(error);
}

bool HeldBack::allow(const QString &path, QString &error) {
    load();
    const std::size_t before = entries_.size();
    std::erase_if(entries_, [&](const Entry &entry) { return sameLibrary(entry.Path, path); });
    // Nothing was erased, so the file is left unwritten.
    if (entries_.size() == before) {
        error = QStringLiteral("%1 is not held back").arg(path);
        return false;
    }
    return save(error);
}

bool HeldBack::save(QString &error) const {
    const QString name = settingsFile();
    if (!QDir().mkpath(QFileInfo(name).path())) {
        error = QStringLiteral("cannot make the folder %1").arg(QFileInfo(name).path());
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the real one in commit(), so a failure
    // midway leaves the old list whole.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot write %1: %2").arg(name, file.errorString());
        return false;
    }
    QByteArray text = "# halvex-addin-host: add-ins not loaded until allowed again "
                      "(Add-ins menu, or --allow-addin FILE)\n";
    // load() skips the heading above because it does not start with the key.
    for (const Entry &entry : entries_)
        text += QByteArray(kKey) +
                QByteArray::fromStdString(escapeLineField(entry.Path.toStdString())) + '\t' +
                QByteArray::fromStdString(escapeLineField(entry.Reason.toStdString())) + '\n';
    if (file.write(text) != text.size() || !file.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(name, file.errorString());
        return false;
    }
    return true;
}

} // namespace halvex
