// Starts, shows one dialog and ends as soon as its first frame is painted: the wizard's form,
// a bare QDialog to compare with, or a dialog with one label, which is a bare dialog that has
// started the font database as any dialog with text must. bench/scale.py times the whole
// process of each.
//   first_frame wizard|bare|label
#include "platform/QtModalServices.h"
#include "wizard/PluginWizard.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Ends the event loop once the watched window has been painted for the first time.
class FirstPaint : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

} // namespace

int main(int argc, char *argv[]) {
    const bool wizard = argc == 2 && std::strcmp(argv[1], "wizard") == 0;
    const bool label = argc == 2 && std::strcmp(argv[1], "label") == 0;
    if (argc != 2 || (!wizard && !label && std::strcmp(argv[1], "bare") != 0)) {
        std::fprintf(stderr, "usage: first_frame wizard|bare|label\n");
        return 2;
    }
    QApplication application(argc, argv);
    halvex::QtModalServices services;
    std::unique_ptr<QDialog> dialog;
    if (wizard)
        dialog = std::make_unique<TPluginWizard>(services);
    else
        dialog = std::make_unique<QDialog>();
    if (label)
        new QLabel(QStringLiteral("Halvex"), dialog.get());
    FirstPaint watcher;
    dialog->installEventFilter(&watcher);
    dialog->show();
    return QApplication::exec();
}
