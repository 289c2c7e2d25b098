#include "platform/QtModalServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <algorithm>

namespace halvex {

namespace {

// Refuses a name in a folder that does not exist; the file itself need not exist, since the
// wizard browses for files it is about to write.
class ExistingPathFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            const QFileInfo info(files.first());
            if (!info.isDir() && !info.absoluteDir().exists()) {
                QMessageBox::warning(
                    this, windowTitle(),
                    tr("The folder %1 does not exist.\nCheck the path and try again.")
                        .arg(QDir::toNativeSeparators(info.absolutePath())));
                return;
            }
        }
        QFileDialog::accept();
    }
};

QMessageBox::Icon iconOf(int flags) {
    switch (flags & 0xF0) {
    case mb::ICONERROR:
        return QMessageBox::Critical;
    case mb::ICONQUESTION:
        return QMessageBox::Question;
    case mb::ICONEXCLAMATION:
        return QMessageBox::Warning;
    case mb::ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int result;
};

// In the order they appear; the first is the default, as the flag values imply.
QList<ButtonChoice> buttonsOf(int flags) {
    switch (flags & 0x0F) {
    case mb::OKCANCEL:
        return {{QMessageBox::Ok, id::OK}, {QMessageBox::Cancel, id::CANCEL}};
    case mb::YESNOCANCEL:
        return {{QMessageBox::Yes, id::YES},
                {QMessageBox::No, id::NO},
                {QMessageBox::Cancel, id::CANCEL}};
    case mb::YESNO:
        return {{QMessageBox::Yes, id::YES}, {QMessageBox::No, id::NO}};
    default:
        return {{QMessageBox::Ok, id::OK}};
    }
}

// Cuts every word wider than maxWidth into pieces that fit, one per line, so that a message
// box's word wrap can fit a long file name too; everything else stays as it is.
QString breakLongWords(const QString &text, const QFontMetrics &metrics, int maxWidth) {
    QString result;
    result.reserve(text.size());
    QString word;
    auto flushWord = [&] {
        if (metrics.horizontalAdvance(word) <= maxWidth) {
            result += word;
        } else {
            QString piece;
            for (qsizetype i = 0; i < word.size(); ++i) {
                // A surrogate pair stays whole.
                const qsizetype length = word[i].isHighSurrogate() && i + 1 < word.size() ? 2 : 1;
                const QString next = word.mid(i, length);
                if (!piece.isEmpty() && metrics.horizontalAdvance(piece + next) > maxWidth) {
                    result += piece + QLatin1Char('\n');
                    piece.clear();
                }
                piece += next;
                i += length - 1;
            }
            result += piece;
        }
        word.clear();
    };
    for (const QChar c : text) {
        if (c.isSpace()) {
            flushWord();
            result += c;
        } else {
            word += c;
        }
    }
    flushWord();
    return result;
}

// Room a title bar takes beside its caption: the window icon and the three buttons.
constexpr int kTitleBarAllowance = 120;
// A caption wider than this is left to the window manager to cut.
constexpr int kCaptionLimit = 500;

} // namespace

QtModalServices::QtModalServices(HelpHandler help) : help_(std::move(help)) {}

std::unique_ptr<QMessageBox> QtModalServices::createMessageBox(QWidget *owner, const QString &text,
                                                               const QString &caption, int flags) {
    auto box = std::make_unique<QMessageBox>(owner);
    box->setWindowTitle(caption);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    // QMessageBox wraps at word boundaries only, and once the text is wider than it lets a box
    // grow (half the screen, 500 pixels at most) it wraps the text to that width less its
    // icon and margins. A word wider than that is cut first, with room to spare for both.
    if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        const int wrapWidth = screen ? std::min(screen->availableGeometry().width() / 2, 500) : 500;
        box->setText(breakLongWords(text, label->fontMetrics(), wrapWidth - 100));
    }
    box->setIcon(iconOf(flags));
    QMessageBox::StandardButtons buttons;
    const QList<ButtonChoice> choices = buttonsOf(flags);
    for (const ButtonChoice &choice : choices)
        buttons |= choice.button;
    box->setStandardButtons(buttons);
    box->setDefaultButton(choices.first().button);
    // Esc and the close box answer like Cancel where there is one, like OK in a box with
    // only OK, and like No in a Yes/No box.
    const QMessageBox::StandardButton escape =
        buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
        : buttons.testFlag(QMessageBox::No)   ? QMessageBox::No
                                              : QMessageBox::Ok;
    box->setEscapeButton(escape);
    // A short message makes a narrow box whose title bar cuts the caption off; the box
    // sizes itself from its layout, so a spacer as wide as the caption and the title bar's
    // buttons keeps the caption readable (Qt's own allowance is too small for that).
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout())) {
        const int captionWidth =
            QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption) +
            kTitleBarAllowance;
        grid->addItem(new QSpacerItem(std::min(captionWidth, kCaptionLimit), 0,
                                      QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

int QtModalServices::resultOf(const QMessageBox &box, const QAbstractButton *clicked) {
    switch (box.standardButton(const_cast<QAbstractButton *>(clicked))) {
    case QMessageBox::Ok:
        return id::OK;
    case QMessageBox::Cancel:
        return id::CANCEL;
    case QMessageBox::Yes:
        return id::YES;
    case QMessageBox::No:
        return id::NO;
    default:
        break;
    }
    // Closed without a button (the window system closed it): the escape answer.
    return box.escapeButton() ? resultOf(box, box.escapeButton()) : id::CANCEL;
}

int QtModalServices::messageBox(QWidget *owner, const QString &text, const QString &caption,
                                int flags) {
    const std::unique_ptr<QMessageBox> box = createMessageBox(owner, text, caption, flags);
    box->exec();
    return resultOf(*box, box->clickedButton());
}

QString QtModalServices::inputBox(QWidget *owner, const QString &caption, const QString &prompt,
                                  const QString &initial) {
    QInputDialog dialog(owner);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    if (dialog.exec() != QDialog::Accepted)
        return initial;
    return dialog.textValue();
}

std::unique_ptr<QFileDialog> QtModalServices::createOpenFileDialog(QWidget *owner,
                                                                   const OpenFileRequest &request) {
    auto dialog = std::make_unique<ExistingPathFileDialog>(owner);
    // Qt's own dialog, so that the folder check above and the default suffix always apply.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::AnyFile);
    QString suffix = request.defaultExtension;
    while (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog->setDefaultSuffix(suffix);
    const QStringList filters = toQtNameFilters(request.filter);
    if (!filters.isEmpty())
        dialog->setNameFilters(filters);
    if (!request.fileName.isEmpty()) {
        const QFileInfo initial(request.fileName);
        if (initial.absoluteDir().exists())
            dialog->setDirectory(initial.absolutePath());
        dialog->selectFile(initial.fileName());
    }
    return dialog;
}

std::optional<QString> QtModalServices::openFile(QWidget *owner, const OpenFileRequest &request) {
    const std::unique_ptr<QFileDialog> dialog = createOpenFileDialog(owner, request);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(QFileInfo(files.first()).absoluteFilePath());
}

void QtModalServices::showHelp(QWidget *owner, const QString &helpFile, int topic) {
    if (help_)
        help_(owner, helpFile, topic);
}

QStringList toQtNameFilters(const QString &filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns)
            pattern = pattern.trimmed();
        result << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return result;
}

} // namespace halvex
