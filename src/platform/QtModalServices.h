#pragma once

#include "platform/ModalServices.h"

#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>

class QFileDialog;

namespace halvex {

// The real modal services: Qt's message box, input dialog and file dialog, run modally and
// owned by the given widget. Help is handed to a handler because the help viewer lives in a
// layer above this one.
class QtModalServices : public ModalServices {
public:
    using HelpHandler = std::function<void(QWidget *owner, const QString &helpFile, int topic)>;

    explicit QtModalServices(HelpHandler help = {});

    int messageBox(QWidget *owner, const QString &text, const QString &caption, int flags) override;
    QString inputBox(QWidget *owner, const QString &caption, const QString &prompt,
                     const QString &initial) override;
    std::optional<QString> openFile(QWidget *owner, const OpenFileRequest &request) override;
    void showHelp(QWidget *owner, const QString &helpFile, int topic) override;

    // The pieces of the dialogs above, apart so that they can be checked without a modal run.
    static std::unique_ptr<QMessageBox> createMessageBox(QWidget *owner, const QString &text,
                                                         const QString &caption, int flags);
    // The id:: result of a button of a box made by createMessageBox.
    static int resultOf(const QMessageBox &box, const QAbstractButton *clicked);
    static std::unique_ptr<QFileDialog> createOpenFileDialog(QWidget *owner,
                                                             const OpenFileRequest &request);

private:
    HelpHandler help_;
};

// "Pascal File|*.pas" (pairs of description and patterns, patterns separated by ';')
// as Qt's name filters: "Pascal File (*.pas)". An empty filter gives no filters.
QStringList toQtNameFilters(const QString &filter);

} // namespace halvex
