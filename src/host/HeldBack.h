#pragma once

#include <QString>
#include <vector>

namespace halvex {

// The add-ins the host does not load until the user allows them again: one that took the host
// down (held back at the next start), and any the user held back by hand. Kept across starts in
// one small file of the host's settings, $XDG_CONFIG_HOME/halvex/addin-host.conf: a line per
// library, its path and the reason, each escaped so that no path can make another line.
// An XDG base directory: the variable's value when it is an absolute path (a relative one is
// ignored, as XDG directories must be absolute), else `fallback` under the home folder
// (".config", ".local/state").
QString xdgBaseDirectory(const char *variable, const char *fallback);

class HeldBack {
public:
    struct Entry {
        // The library as it was named, made absolute.
        QString Path;
        QString Reason;
    };

    static QString settingsFile();

    // Reads the file; a missing file holds nothing back.
    void load();
    const std::vector<Entry> &entries() const { return entries_; }
    // The entry of that library (the same file by any name that leads to it), or null.
    const Entry *find(const QString &path) const;
    // Each writes the file at once; false, with the reason, when it cannot.
    bool holdBack(const QString &path, const QString &reason, QString &error);
    // False too when the library was not held back.
    bool allow(const QString &path, QString &error);

private:
    bool save(QString &error) const;

    std::vector<Entry> entries_;
};

} // namespace halvex
