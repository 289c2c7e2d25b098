// The kit's controls in each of their states, side by side. Run it to look at them; run it with
// --screenshots to write one PNG per sample (it needs no display: QT_QPA_PLATFORM=offscreen).

#include "controls/HalvexButton.h"
#include "controls/HalvexEdit.h"
#include "controls/HalvexGroupBox.h"
#include "platform/Component.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSpinBox>
#include <QTextStream>
#include <functional>
#include <vector>

using namespace halvex;

namespace {

// One picture of the gallery: a framed sample, and what to do to the control just before and
// after its picture is taken (states that only last while the user holds a key or a button).
struct Sample {
    // Name of the PNG inside the chosen screenshot directory; writeScreenshots joins the two. A
    // repeated name would overwrite an earlier picture.
    QString file;
    // The widget that is grabbed, so the picture holds the control and the margin around it. It is
    // a Qt descendant of the Gallery, which deletes it; a Sample must not be used after its
    // gallery is gone.
    QWidget *frame = nullptr;
    // Either function may be empty, and writeScreenshots tests each before calling it.
    std::function<void()> before;
    // Has to undo what before did, or the state would still show in later pictures and in the
    // final one of the whole window.
    std::function<void()> after;
};

// A round badge with a question mark, the kind of glyph a help button carries.
QPixmap helpGlyph() {
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined contents, so it has to be cleared before anything is painted on
    // it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x1c, 0x5f, 0xa8), 1));
    painter.setBrush(QColor(0x3d, 0x8b, 0xe0));
    // A 1-pixel pen is centred on the outline and reaches half a pixel to each side. The
    // half-pixel inset therefore makes the ring span 0 to 16 exactly, with nothing cut off at the
    // edge.
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QFont font = painter.font();
    font.setBold(true);
    // Pixels rather than points, so the question mark keeps its proportion to the 16-pixel badge
    // whatever the screen's DPI is.
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}

// A small document with a folded corner.
QPixmap pageGlyph() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath page;
    // The outline runs through half-pixel coordinates so that the 1-pixel pen fills whole pixels
    // and stays sharp under antialiasing. The slanted step from (9.5, 1.5) to (13.5, 5.5) cuts off
    // the corner, and the two lines drawn after the path add the fold.
    page.moveTo(3.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(13.5, 5.5);
    page.lineTo(13.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    painter.setPen(QPen(QColor(0x55, 0x5a, 0x60), 1));
    painter.setBrush(Qt::white);
    painter.drawPath(page);
    painter.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 5.5));
    painter.drawLine(QPointF(9.5, 5.5), QPointF(13.5, 5.5));
    painter.setPen(QPen(QColor(0x3d, 0x8b, 0xe0), 1));
    // Lines of text on pixel rows 8, 10 and 12, with an empty row between each two.
    for (double y : {8.5, 10.5, 12.5})
        painter.drawLine(QPointF(5.5, y), QPointF(11.5, y));
    return pixmap;
}

// Hands a left-button event straight to the widget, without the window system, so it also works
// with no display. The position is in the target's own coordinates.
void sendMouse(QWidget *target, QEvent::Type type, QPoint pos) {
    // Qt's convention for the buttons still held: a press includes the button that caused it, a
    // release no longer does.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::MouseButtons(Qt::NoButton);
    QMouseEvent event(type, pos, target->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
    // sendEvent delivers before it returns and does not take ownership, which is why the event can
    // live on the stack.
    QApplication::sendEvent(target, &event);
}

// The window with the samples. The grid rows are shared out by hand: buttons take 0 and 1, edits 2
// to 5, group boxes 6 and 7. A new sample needs a free cell, or it will lie on top of another.
// Building a sample also registers it in samples_, which writeScreenshots walks later.
class Gallery : public QWidget {
public:
    Gallery() {
        setWindowTitle(QStringLiteral("Halvex controls"));
        auto *grid = new QGridLayout(this);
        grid->setContentsMargins(16, 16, 16, 16);
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(12);
        addButtons(grid);
        addEdits(grid);
        addGroupBoxes(grid);
        // What the controls report, for trying them by hand.
        status_ = new QLabel(QStringLiteral("Click a control or press Enter in an edit."), this);
        status_->setForegroundRole(QPalette::PlaceholderText);
        // rowCount() is one past the last row in use. With samples in rows 0 to 7 it gives 8, so
        // the status line stays at the bottom when rows are added.
        grid->addWidget(status_, grid->rowCount(), 0, 1, 4);
    }

    // A reference into the gallery, in the order the samples were added, which is also the order
    // the pictures are written in.
    const std::vector<Sample> &samples() const { return samples_; }

private:
    // A captioned frame of a fixed size for one sample; the control sits at (8, 8) in it.
    QWidget *addFrame(QGridLayout *grid, int row, int column, const QString &title, QSize size) {
        // The cell holds the caption and the frame, and it is the cell that sits in the grid.
        // Callers reach it as frame->parentWidget() when they want it to span several columns.
        auto *cell = new QWidget(this);
        auto *cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->setSpacing(4);
        auto *label = new QLabel(title, cell);
        QFont small = label->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        label->setFont(small);
        label->setForegroundRole(QPalette::PlaceholderText);
        cellLayout->addWidget(label);
        auto *frame = new QWidget(cell);
        // Adds 8 pixels on each side of the control: a 23 x 22 button gets a frame of 39 x 38. The
        // size is fixed, so layout changes cannot alter the pictures.
        frame->setFixedSize(size + QSize(16, 16));
        cellLayout->addWidget(frame);
        // Takes up spare height, so caption and frame stay together at the top.
        cellLayout->addStretch();
        grid->addWidget(cell, row, column, Qt::AlignTop | Qt::AlignLeft);
        return frame;
    }

    void addSample(const QString &file, QWidget *frame, std::function<void()> before = {},
                   std::function<void()> after = {}) {
        samples_.push_back({file, frame, std::move(before), std::move(after)});
    }

    // Makes a button that reports its clicks in the status line. It sets the place but not the
    // size; callers who want another size set it themselves.
    THalvexButton *newButton(QWidget *parent, int left) {
        auto *button = new THalvexButton(&owner_, parent);
        connect(button, &THalvexButton::OnClick, this,
                [this] { report(QStringLiteral("Toolbar button OnClick")); });
        button->SetLeft(left);
        button->SetTop(8);
        return button;
    }

    void addButtons(QGridLayout *grid) {
        QWidget *raised = addFrame(grid, 0, 0, QStringLiteral("Raised"), QSize(23, 22));
        newButton(raised, 8)->SetGlyph(pageGlyph());
        addSample(QStringLiteral("button-raised.png"), raised);

        QWidget *flat = addFrame(grid, 0, 1, QStringLiteral("Flat"), QSize(23, 22));
        THalvexButton *flatButton = newButton(flat, 8);
        flatButton->SetFlat(true);
        flatButton->SetGlyph(pageGlyph());
        addSample(QStringLiteral("button-flat.png"), flat);

        QWidget *down = addFrame(grid, 0, 2, QStringLiteral("Down"), QSize(23, 22));
        THalvexButton *downButton = newButton(down, 8);
        downButton->SetGlyph(pageGlyph());
        downButton->SetGroupIndex(1);
        downButton->SetAllowAllUp(true);
        downButton->SetDown(true);
        addSample(QStringLiteral("button-down.png"), down);

        QWidget *glyph = addFrame(grid, 0, 3, QStringLiteral("Glyph and caption"), QSize(75, 25));
        THalvexButton *helpButton = newButton(glyph, 8);
        // The same 75 x 25 that was given to addFrame. Change both together, or the frame will cut
        // the button off or leave an uneven margin.
        helpButton->SetWidth(75);
        helpButton->SetHeight(25);
        helpButton->SetGlyph(helpGlyph());
        helpButton->SetCaption(QStringLiteral("Help"));
        addSample(QStringLiteral("button-glyph.png"), glyph);

        // A toolbar row: the buttons place themselves by Position, separators included.
        QWidget *row = addFrame(grid, 1, 0, QStringLiteral("Row with separators"), QSize(120, 22));
        // addFrame has already put the cell into a single column. It is taken out of the grid here
        // and added again across two columns, as the row is too wide for one.
        row->parentWidget()->parentWidget()->layout()->removeWidget(row->parentWidget());
        grid->addWidget(row->parentWidget(), 1, 0, 1, 2, Qt::AlignTop | Qt::AlignLeft);
        const THalvexButtonStyle styles[] = {hbButton, hbButton,     hbVSeperator,
                                             hbButton, hbVSeperator, hbButton};
        THalvexButton *first = nullptr;
        // The bound has to match the number of entries in styles.
        for (int i = 0; i < 6; ++i) {
            THalvexButton *button = newButton(row, 8);
            button->SetButtonStyle(styles[i]);
            if (styles[i] == hbButton) {
                button->SetFlat(true);
                // Entries 2 and 4 are separators and never get here, so button 0 shows the page
                // and buttons 1, 3 and 5 the question mark.
                button->SetGlyph(i % 2 ? helpGlyph() : pageGlyph());
            }
            if (!first)
                first = button;
            button->SetPosition(i);
        }
        // Puts the first button at the usual sample origin once all the positions have been given
        // out.
        first->SetLeft(8);
        first->SetTop(8);
        addSample(QStringLiteral("button-row.png"), row);

        QWidget *horizontal =
            addFrame(grid, 1, 2, QStringLiteral("Horizontal separator"), QSize(22, 22));
        THalvexButton *hsep = newButton(horizontal, 8);
        hsep->SetButtonStyle(hbHSeperator);
        hsep->SetTop(16);
        addSample(QStringLiteral("button-hseparator.png"), horizontal);
    }

    // The geometry repeats the 401 x 21 that addEdits passes to addFrame, so the two have to
    // change together.
    THalvexButtonEdit *newEdit(QWidget *frame, const QString &text) {
        auto *edit = new THalvexButtonEdit(frame);
        edit->setGeometry(8, 8, 401, 21);
        edit->setText(text);
        edit->SetUseEnter(true);
        connect(edit, &THalvexButtonEdit::OnButtonClick, this,
                [this, edit] { report(QStringLiteral("OnButtonClick: ") + edit->text()); });
        connect(edit, &THalvexButtonEdit::OnClick, this,
                [this] { report(QStringLiteral("OnClick in the text")); });
        return edit;
    }

    void addEdits(QGridLayout *grid) {
        const QSize size(401, 21);
        QWidget *normal = addFrame(grid, 2, 0, QStringLiteral("Button edit"), size);
        newEdit(normal, QStringLiteral("Shared.pas"));
        addSample(QStringLiteral("edit-normal.png"), normal);
        // addFrame placed the cell in one column. Qt moves a widget that is already in a layout,
        // so adding it again replaces that place with one across all four columns. The other edits
        // do the same.
        grid->addWidget(normal->parentWidget(), 2, 0, 1, 4, Qt::AlignTop | Qt::AlignLeft);

        QWidget *focused = addFrame(grid, 3, 0, QStringLiteral("Focused, long text"), size);
        THalvexButtonEdit *focusedEdit =
            newEdit(focused, QStringLiteral("/home/developer/projects/halvex/addins/client/plugins/"
                                            "ClientPlugin1.pas"));
        grid->addWidget(focused->parentWidget(), 3, 0, 1, 4, Qt::AlignTop | Qt::AlignLeft);
        // The focus is given only while the picture is taken. In the window opened for trying
        // things by hand, these functions are not run and the edit starts like the others.
        addSample(
            QStringLiteral("edit-focused.png"), focused, [focusedEdit] { focusedEdit->setFocus(); },
            [focusedEdit] { focusedEdit->clearFocus(); });

        QWidget *held = addFrame(grid, 4, 0, QStringLiteral("Button held down"), size);
        THalvexButtonEdit *heldEdit = newEdit(held, QStringLiteral("Project1.dpr"));
        grid->addWidget(held->parentWidget(), 4, 0, 1, 4, Qt::AlignTop | Qt::AlignLeft);
        // In the edit's own coordinates, as sendMouse expects, and worked out after newEdit has
        // set the geometry. The lambdas keep a copy, so a later resize would not be followed.
        const QPoint onButton = heldEdit->buttonRect().center();
        // The press has to be paired with the release, or the button would still be held down in
        // the pictures that follow.
        addSample(
            QStringLiteral("edit-held.png"), held,
            [heldEdit, onButton] { sendMouse(heldEdit, QEvent::MouseButtonPress, onButton); },
            [heldEdit, onButton] { sendMouse(heldEdit, QEvent::MouseButtonRelease, onButton); });

        QWidget *disabled = addFrame(grid, 5, 0, QStringLiteral("Disabled"), size);
        newEdit(disabled, QStringLiteral("ClientPlugin1.pas"))->setEnabled(false);
        grid->addWidget(disabled->parentWidget(), 5, 0, 1, 4, Qt::AlignTop | Qt::AlignLeft);
        addSample(QStringLiteral("edit-disabled.png"), disabled);
    }

    // A box as the wizard's Advanced page has them: a label and an edit inside.
    THalvexCheckGroupBox *newBox(QWidget *frame, const QString &caption) {
        auto *box = new THalvexCheckGroupBox(frame);
        box->setGeometry(8, 8, 193, 73);
        box->SetCaption(caption);
        auto *label = new QLabel(QStringLiteral("Plugin Name"), box);
        label->move(8, 24);
        auto *edit = new QLineEdit(QStringLiteral("Plugin"), box);
        // 8 + 177 + 8 makes up the box's width of 193, so the edit has equal margins left and
        // right.
        edit->setGeometry(8, 40, 177, 21);
        // With this on, an unchecked box shows its label and edit disabled. newBox does not check
        // the box, so callers who want the contents enabled call SetChecked(true).
        box->SetAutoDisable(true);
        connect(box, &THalvexCheckGroupBox::OnClick, this, [this, box] {
            // Both values go into one arg() call, which replaces them in a single pass. A caption
            // that itself contains "%2" is therefore shown as it is.
            report(QStringLiteral("OnClick: \"%1\" is %2")
                       .arg(box->Caption(), box->Checked() ? QStringLiteral("checked")
                                                           : QStringLiteral("unchecked")));
        });
        return box;
    }

    void addGroupBoxes(QGridLayout *grid) {
        const QSize size(193, 73);
        QWidget *checked = addFrame(grid, 6, 0, QStringLiteral("Checked"), size);
        newBox(checked, QStringLiteral("Plugin Supports Name"))->SetChecked(true);
        addSample(QStringLiteral("groupbox-checked.png"), checked);

        QWidget *unchecked =
            addFrame(grid, 6, 1, QStringLiteral("Unchecked, children disabled"), size);
        newBox(unchecked, QStringLiteral("Plugin Supports Name"));
        addSample(QStringLiteral("groupbox-unchecked.png"), unchecked);

        QWidget *focused = addFrame(grid, 6, 2, QStringLiteral("Focused"), size);
        THalvexCheckGroupBox *focusedBox = newBox(focused, QStringLiteral("Versioning"));
        focusedBox->SetChecked(true);
        addSample(
            QStringLiteral("groupbox-focused.png"), focused,
            [focusedBox] { focusedBox->setFocus(); }, [focusedBox] { focusedBox->clearFocus(); });

        QWidget *radio = addFrame(grid, 7, 0, QStringLiteral("Radio look, empty caption"), size);
        THalvexCheckGroupBox *radioBox = newBox(radio, QString());
        radioBox->SetRadioStyle(true);
        radioBox->SetChecked(true);
        addSample(QStringLiteral("groupbox-radio.png"), radio);

        // Two boxes of one exclusion group: checking one unchecks the other.
        QWidget *group = addFrame(grid, 7, 1, QStringLiteral("Exclusive pair (group 1)"),
                                  QSize(193 * 2 + 8, 73));
        grid->addWidget(group->parentWidget(), 7, 1, 1, 3, Qt::AlignTop | Qt::AlignLeft);
        THalvexCheckGroupBox *left = newBox(group, QStringLiteral("Name & Version"));
        THalvexCheckGroupBox *right = newBox(group, QStringLiteral("Plugin Version"));
        // The left box ends at 8 + 193 = 201, and 8 more pixels of gap give 209. The right box
        // then ends at 402 in a frame 410 wide, which leaves the usual margin.
        right->move(8 + 193 + 8, 8);
        left->SetGroupIndex(1);
        right->SetGroupIndex(1);
        left->SetChecked(true);
        // Checked last, after both boxes have joined the group, so the picture shows the right box
        // checked and the left one cleared.
        right->SetChecked(true);
        addSample(QStringLiteral("groupbox-exclusive.png"), group);
    }

    // Passed to every toolbar button as its owner. Members are destroyed before the QWidget base
    // deletes its child widgets, so this goes before Qt's own clean-up of the window.
    Component owner_;
    void report(const QString &what) { status_->setText(what); }

    std::vector<Sample> samples_;
    // Null until the constructor has built the samples. report() writes through it without a test,
    // so no control may report earlier than that.
    QLabel *status_ = nullptr;
};

// build/bin/controls-gallery writes to build/screenshots; elsewhere to ./screenshots.
QString defaultScreenshotDir() {
    // Needs the QApplication to exist, so main calls this only after creating it.
    const QDir binDir(QCoreApplication::applicationDirPath());
    // A copy, because cdUp() changes the object. For /work/build/bin it becomes /work/build, and
    // if CMakeCache.txt is there the result is /work/build/screenshots. A program in /usr/bin
    // fails that test, as /usr normally has no such file, and falls through to the current
    // directory.
    QDir buildDir = binDir;
    if (binDir.dirName() == QLatin1String("bin") && buildDir.cdUp() &&
        QFileInfo::exists(buildDir.filePath(QStringLiteral("CMakeCache.txt"))))
        return buildDir.filePath(QStringLiteral("screenshots"));
    return QDir::current().filePath(QStringLiteral("screenshots"));
}

// Returns the program's exit code: 0 when everything was written, 1 when the directory could not
// be made or any picture failed. One failed picture does not stop the rest.
int writeScreenshots(Gallery &gallery, const QString &dirName) {
    QTextStream err(stderr);
    QDir dir(dirName);
    // Creates missing parent directories too, and succeeds when the directory already exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        err << "controls-gallery: cannot create the directory " << dirName << "\n";
        return 1;
    }
    int failures = 0;
    auto save = [&](const QPixmap &pixmap, const QString &file) {
        const QString path = dir.filePath(file);
        if (!pixmap.save(path, "PNG")) {
            err << "controls-gallery: cannot write " << path << "\n";
            ++failures;
        } else {
            // Paths go to standard output and errors to standard error, so a script can read the
            // list of written files. The temporary stream flushes when it is destroyed, at the end
            // of the statement.
            QTextStream(stdout) << path << "\n";
        }
    };
    // No sample has the focus unless it asks for it.
    gallery.setFocusPolicy(Qt::StrongFocus);
    for (const Sample &sample : gallery.samples()) {
        // Takes the focus away from whichever control had it, so each picture starts from the same
        // state.
        gallery.setFocus();
        if (sample.before)
            sample.before();
        // Lets events queued by the steps above take effect before the picture is taken.
        QApplication::processEvents();
        save(sample.frame->grab(), sample.file);
        if (sample.after)
            sample.after();
    }
    // Does the same for the last sample's after, so the picture of the whole window shows the
    // controls at rest.
    QApplication::processEvents();
    save(gallery.grab(), QStringLiteral("gallery.png"));
    return failures == 0 ? 0 : 1;
}

} // namespace

// Exit codes are 2 for wrong arguments, 1 when a picture could not be written, and otherwise 0 or
// what the event loop returns.
int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("controls-gallery"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Shows the kit's toolbar button, button edit and check group box in each "
                       "of their states."));
    parser.addHelpOption();
    // The option is declared without a value, because Qt would then insist on one. DIR arrives as
    // a positional argument instead, so --screenshots also works alone.
    const QCommandLineOption screenshots(
        QStringLiteral("screenshots"),
        QStringLiteral("Write a PNG of each sample to DIR (default: %1) and exit.")
            .arg(QDir::toNativeSeparators(defaultScreenshotDir())));
    parser.addOption(screenshots);
    parser.addPositionalArgument(QStringLiteral("DIR"),
                                 QStringLiteral("Where --screenshots writes its pictures."),
                                 QStringLiteral("[--screenshots [DIR]]"));
    // Prints and exits by itself for --help and for unknown options, so the code below sees only
    // options it knows.
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    // "--screenshots out" passes. "out" alone is refused, and so is "--screenshots out more",
    // where the message names "more", the last argument.
    if (positional.size() > 1 || (!positional.isEmpty() && !parser.isSet(screenshots))) {
        QTextStream(stderr) << "controls-gallery: unexpected argument \"" << positional.last()
                            << "\"; a directory goes after --screenshots\n";
        return 2;
    }

    Gallery gallery;
    gallery.show();
    // A widget gets the keyboard focus only in an active window, and the focused samples depend on
    // that. Processing events afterwards lets the showing and the activation take effect before
    // any picture.
    gallery.activateWindow();
    QApplication::processEvents();

    // Returns without entering the event loop, so the program ends once the pictures are written.
    if (parser.isSet(screenshots))
        return writeScreenshots(gallery,
                                positional.isEmpty() ? defaultScreenshotDir() : positional.first());
    return app.exec();
}
