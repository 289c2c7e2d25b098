/*
 * Executes parsed steps against the window and turns each outcome into a bool, with a reason on
 * the error stream where the step itself finds one. runStep sends each kind of step to its own
 * branch. Clicks first check that a person could make them, then note the manager's error count,
 * act, and compare the count afterwards. Reports come from the describe functions and go to the
 * output stream, which is flushed after each printing step.
 */
#include "host/HostScript.h"

#include "controls/HalvexButton.h"
#include "host/HostReport.h"
#include "host/HostWindow.h"
#include "platform/Menus.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace halvex {

namespace {

// Presses and releases the left button over a point of a widget, as the mouse does.
void mouseClick(QWidget *widget, QPoint at) {
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers at once and returns after the handlers have run, so the events can live
    // on the stack and the caller may look at the result straight away.
    QApplication::sendEvent(widget, &press);
    // The release names the left button as its cause but reports no button as still held, which is
    // the state after letting go.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

} // namespace

bool HostScript::loadStartupAddins(const HostOptions &options) {
    bool ok = true;
    if (!options.addinDirectory.isEmpty()) {
        // A failed add-in turns the result false but does not end the loop; the whole directory
        // has been tried by the time results come back.
        for (const TAddinLoadResult &result : window_.loadAddinDirectory(options.addinDirectory))
            ok = ok && result.Ok();
    } else if (options.loadDefaultAddins) {
        // The default directory need not exist: then there is nothing to load.
        const QString directory = HostWindow::defaultAddinDirectory();
        if (QDir(directory).exists()) {
            for (const TAddinLoadResult &result : window_.loadAddinDirectory(directory))
                ok = ok && result.Ok();
        }
    }
    // The load stands to the left of && on purpose: with ok first, one failure would short-circuit
    // and the remaining named add-ins would never be tried.
    for (const QString &path : options.addins)
        ok = window_.loadAddin(path).Ok() && ok;
    return ok;
}

// Returns false in every case, so a caller can report and leave in one statement. The flush puts
// the message out before any later step runs.
bool HostScript::fail(const HostStep &step, const QString &reason) {
    err_ << QCoreApplication::applicationName().toStdString() << ": " << step.text.toStdString()
         << ": " << reason.toStdString() << '\n';
    err_.flush();
    return false;
}

// Branches that break have printed or typed something and count as done; they meet the flush at
// the end. The others return their own result.
bool HostScript::runStep(const HostStep &step) {
    switch (step.kind) {
    case HostStep::Kind::Load:
        return window_.loadAddin(step.argument).Ok();
    case HostStep::Kind::Unload:
        if (window_.unloadAddin(step.argument))
            return true;
        // A failed unload has two causes. If the add-in can still be found, it was there and
        // refused to go; otherwise the name matched nothing.
        if (window_.Manager()->findAddin(step.argument.toStdString()))
            return fail(step,
                        QStringLiteral("its exit procedure raised an error; it stays loaded"));
        return fail(step, QStringLiteral("no add-in named \"%1\" is loaded").arg(step.argument));
    case HostStep::Kind::Click:
        return click(step);
    case HostStep::Kind::ClickButton:
        return clickButton(step);
    case HostStep::Kind::PrintMenus:
        out_ << describeMenu(*window_.MainMenu(), window_.Manager());
        break;
    case HostStep::Kind::PrintToolbars:
        out_ << describeToolbars(*window_.Manager());
        break;
    case HostStep::Kind::PrintAddins:
        out_ << describeLibraries(window_);
        break;
    case HostStep::Kind::Screenshot:
        return screenshot(step);
    case HostStep::Kind::Type:
        window_.editor()->insertPlainText(step.argument);
        break;
    }
    out_.flush();
    return true;
}

// Looks the item up, checks that it could be reached by hand, finds its rectangle in the menu that
// shows it and clicks the centre.
bool HostScript::click(const HostStep &step) {
    TMenuItem *item = window_.findMenuItem(step.argument);
    if (!item)
        return fail(step, QStringLiteral("no menu item is named \"%1\"").arg(step.argument));
    if (item->IsLine())
        return fail(step, QStringLiteral("it is a separator line"));
    // A person can click an item only when it and every menu above it show and are enabled.
    for (const TMenuItem *level = item; level && level->Parent(); level = level->Parent()) {
        // The walk ends before the root, which has no parent and is no visible entry of its own. A
        // hidden or disabled menu further up therefore blocks the click as the item itself would.
        if (!level->Visible())
            return fail(
                step,
                QStringLiteral("\"%1\" is hidden").arg(QString::fromStdString(level->Name())));
        if (!level->Enabled())
            return fail(
                step,
                QStringLiteral("\"%1\" is disabled").arg(QString::fromStdString(level->Name())));
    }
    // Clicked in its menu as a person clicks it: the menu pops up and takes the press and the
    // release, so that whatever the handler does happens while Qt is in the menu, as it does
    // under a real mouse.
    TMenuItem::syncAll();
    // An item whose parent is the root sits in the menu bar; any deeper one sits in its parent's
    // popup.
    QWidget *menu = item->Parent()->Parent() ? static_cast<QWidget *>(item->Parent()->SubMenu())
                                             : window_.menuBar();
    QRect place;
    if (auto *popup = qobject_cast<QMenu *>(menu)) {
        popup->popup(QPoint(0, 0));
        place = popup->actionGeometry(item->Action());
    } else if (auto *bar = qobject_cast<QMenuBar *>(menu)) {
        place = bar->actionGeometry(item->Action());
    }
    // An action that the widget does not show has an empty rectangle, and there would be no point
    // to click.
    if (!menu || place.isEmpty())
        return fail(step, QStringLiteral("it shows in no menu"));
    // Read just before the click, so errors from earlier steps are not blamed on this one.
    const std::size_t errors = window_.Manager()->addinErrorCount();
    mouseClick(menu, place.center());
    return handled(step, errors);
}

// A count of 2 before and 3 after means that a handler raised during this click. The comparison
// needs no knowledge of which add-in it was.
bool HostScript::handled(const HostStep &step, std::size_t errorsBefore) {
    if (window_.Manager()->addinErrorCount() != errorsBefore)
        return fail(step, QStringLiteral("its handler raised an error"));
    return true;
}

bool HostScript::clickButton(const HostStep &step) {
    QString error;
    THalvexButton *button = window_.findToolbarButton(step.argument, error);
    if (!button)
        return fail(step, error);
    if (button->ButtonStyle() != hbButton)
        return fail(step, QStringLiteral("it is a separator"));
    // isHidden() tells whether the panel itself was hidden, not whether it is on screen now, so a
    // window not yet shown does not make the step fail.
    if (button->isHiddenInRow() || !button->parentWidget() || button->parentWidget()->isHidden())
        return fail(step, QStringLiteral("the button is hidden"));
    if (!button->isEnabled())
        return fail(step, QStringLiteral("the button is disabled"));
    const std::size_t errors = window_.Manager()->addinErrorCount();
    button->click();
    return handled(step, errors);
}

bool HostScript::screenshot(const HostStep &step) {
    // Menus follow their tree on the next turn of the event loop; the picture shows them now.
    TMenuItem::syncAll();
    // Runs after the menu sync so that pending layout and paint work is done before the window is
    // grabbed.
    QCoreApplication::processEvents();
    const QImage picture = window_.grab().toImage();
    // The format is fixed, so the file is a PNG whatever extension its name has.
    if (!picture.save(step.argument, "PNG"))
        return fail(step, QStringLiteral("cannot write the picture to %1").arg(step.argument));
    return true;
}

} // namespace halvex
