#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace halvex {

// Flag values and results of the platform message box, as add-ins pass and read them.
namespace mb {
inline constexpr int OK = 0x0;
inline constexpr int OKCANCEL = 0x1;
inline constexpr int YESNOCANCEL = 0x3;
inline constexpr int YESNO = 0x4;
inline constexpr int ICONERROR = 0x10; // the stop sign
inline constexpr int ICONQUESTION = 0x20;
inline constexpr int ICONEXCLAMATION = 0x30;
inline constexpr int ICONINFORMATION = 0x40;
} // namespace mb

namespace id {
inline constexpr int OK = 1;
inline constexpr int CANCEL = 2;
inline constexpr int YES = 6;
inline constexpr int NO = 7;
} // namespace id

struct OpenFileRequest {
    QString defaultExtension; // without the dot: "pas"
    QString filter;           // one description and one pattern: "Pascal File|*.pas"
    QString fileName;         // the initial name
};

// Every modal interaction of the form and the add-in runtime goes through this interface,
// so that tests can script the answers and never block on a real modal window.
class ModalServices {
public:
    virtual ~ModalServices() = default;

    // A message box owned by `owner` (may be null), with the given caption and flags;
    // returns one of the id:: results.
    virtual int messageBox(QWidget *owner, const QString &text, const QString &caption,
                           int flags) = 0;
    // The input box: Cancel yields the initial text.
    virtual QString inputBox(QWidget *owner, const QString &caption, const QString &prompt,
                             const QString &initial) = 0;
    // The open-file dialog: the chosen name with its full path, or nothing on Cancel.
    virtual std::optional<QString> openFile(QWidget *owner, const OpenFileRequest &request) = 0;
    // Opens the help file at a topic number.
    virtual void showHelp(QWidget *owner, const QString &helpFile, int topic) = 0;
};

} // namespace halvex
