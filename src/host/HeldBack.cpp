#include "host/HeldBack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace halvex {

namespace {

constexpr char kKey[] = "held-back=";

// Backslash, tab and line breaks escaped: a path holds any byte but NUL.
QString escapeField(const QString &text) {
    QString field;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            field += QLatin1String("\\\\");
        else if (c == QLatin1Char('\t'))
            field += QLatin1String("\\t");
        else if (c == QLatin1Char('\n'))
            field += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            field += QLatin1String("\\r");
        else
            field += c;
    }
    return field;
}

QString unescapeField(const QString &field) {
    QString text;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != QLatin1Char('\\') || i + 1 == field.size()) {
            text += field[i];
            continue;
        }
        const QChar next = field[++i];
        text += next == QLatin1Char('t')   ? QChar(QLatin1Char('\t'))
                : next == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                : next == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
                                           : next;
    }
    return text;
}

QString absolute(const QString &path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The same library: the same absolute name, or the same file behind both names.
bool sameLibrary(const QString &a, const QString &b) {
    if (absolute(a) == absolute(b))
        return true;
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

QString xdgBaseDirectory(const char *variable, const char *fallback) {
    const QString base = qEnvironmentVariable(variable);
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
        QString line = QString::fromUtf8(file.readLine());
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        if (!line.startsWith(QLatin1String(kKey)))
            continue;
        const QString rest = line.mid(static_cast<qsizetype>(sizeof kKey - 1));
        const qsizetype tab = rest.indexOf(QLatin1Char('\t'));
        Entry entry;
        entry.Path = unescapeField(rest.left(tab));
        entry.Reason = tab < 0 ? QString() : unescapeField(rest.mid(tab + 1));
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
    load();
    std::erase_if(entries_, [&](const Entry &entry) { return sameLibrary(entry.Path, path); });
    entries_.push_back({absolute(path), reason});
    return save(error);
}

bool HeldBack::allow(const QString &path, QString &error) {
    load();
    const std::size_t before = entries_.size();
    std::erase_if(entries_, [&](const Entry &entry) { return sameLibrary(entry.Path, path); });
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
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("cannot write %1: %2").arg(name, file.errorString());
        return false;
    }
    QByteArray text = "# halvex-addin-host: add-ins not loaded until allowed again "
                      "(Add-ins menu, or --allow-addin FILE)\n";
    for (const Entry &entry : entries_)
        text += QByteArray(kKey) + escapeField(entry.Path).toUtf8() + '\t' +
                escapeField(entry.Reason).toUtf8() + '\n';
    if (file.write(text) != text.size() || !file.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(name, file.errorString());
        return false;
    }
    return true;
}

} // namespace halvex
