#pragma once

#include "platform/ModalServices.h"

#include <ostream>

namespace halvex {

// Modal windows for a run without a display: each one is written to `out` and answered at once
// as its default button answers it, so that a script never waits for a person. A message box
// takes its first button (OK or Yes), the input box keeps its initial text, the open-file
// dialog is cancelled.
class HeadlessModalServices : public ModalServices {
public:
    explicit HeadlessModalServices(std::ostream &out) : out_(out) {}

    int messageBox(QWidget *owner, const QString &text, const QString &caption, int flags) override;
    QString inputBox(QWidget *owner, const QString &caption, const QString &prompt,
                     const QString &initial) override;
    std::optional<QString> openFile(QWidget *owner, const OpenFileRequest &request) override;
    void showHelp(QWidget *owner, const QString &helpFile, int topic) override;

    // The answer of a message box's default button, and its name.
    static int defaultResult(int flags);
    static const char *resultName(int result);

private:
    void printIndented(const QString &text);

    std::ostream &out_;
};

} // namespace halvex
