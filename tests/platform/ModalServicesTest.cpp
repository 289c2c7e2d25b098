/*
 * Exercises the Qt modal services through real message, input and file dialogs, and the scripted
 * services through their answer queues. A modal call blocks until its window closes, so a Qt test
 * first hands whenModal a step and then makes the call; the step runs inside the dialog's event
 * loop, checks the window and closes it. Steps capture the test's locals by reference, which works
 * because the test is still waiting in the call when they run. The scripted tests push their
 * answers first, then make the calls and read the record back.
 */
#include "platform/QtModalServices.h"
#include "support/ModalServicesDriver.h"
#include "support/ScriptedModalServices.h"

#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace halvex;
using halvex::testing::whenModal;

namespace {

// The application is set up per suite and not in SetUp because a derived fixture has a QWidget
// member, and members are constructed before SetUp runs.
class QtModalServicesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { halvex::testing::ensureApplication(); }
};

// What the user does in the box.
enum class Answer { Enter, Escape, CloseBox, ClickNo, ClickCancel };

// One row of the message box table: the flags passed in, what the user does, and the result, icon
// and buttons that must follow. The name also ends up in the test's name, so it has to be unique
// and hold only letters, digits and underscores.
struct MessageBoxCase {
    const char *name;
    int flags;
    Answer answer;
    int expected;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MessageBoxCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const MessageBoxCase &c, std::ostream *os) {
    *os << c.name;
}

class QtMessageBoxTest : public QtModalServicesTest,
                         public ::testing::WithParamInterface<MessageBoxCase> {};

// Runs once for each row of the table below. The step checks how the flags were turned into an
// icon and buttons, then answers the box; the test compares what the blocking call returned.
TEST_P(QtMessageBoxTest, AnswersWithTheResultOfTheKeyOrButton) {
    const MessageBoxCase &c = GetParam();
    QWidget owner;
    owner.show();
    bool seen = false;
    whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        // Set after the cast has succeeded, so it proves that a message box came up and not some
        // other window.
        seen = true;
        EXPECT_EQ(box->parentWidget(), &owner);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Caption"));
        EXPECT_EQ(box->text(), QStringLiteral("Some text"));
        EXPECT_EQ(box->icon(), c.icon);
        // The whole set is compared, so a surplus button fails the row just as a lacking one does.
        EXPECT_EQ(box->standardButtons(), c.buttons);
        // Enter and Escape go to the box itself, not to a button, so these rows test which button
        // the box takes as its default and which as its way out. Each branch has to close the box,
        // or messageBox would not return.
        switch (c.answer) {
        case Answer::Enter:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Answer::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Answer::CloseBox:
            box->close();
            break;
        case Answer::ClickNo:
            // button() gives null for a button the box doesn't have, so ClickNo belongs only in
            // rows whose flags include No. The same holds for ClickCancel and Cancel.
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
            break;
        case Answer::ClickCancel:
            QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
            break;
        }
    });
    QtModalServices services;
    const int result = services.messageBox(&owner, QStringLiteral("Some text"),
                                           QStringLiteral("Caption"), c.flags);
    EXPECT_TRUE(seen);
    EXPECT_EQ(result, c.expected);
}

// The name is one unbroken word of 317 characters (13 + 300 + 4), so word wrapping alone can't
// make it fit: breaks have to be put inside it, and the text must otherwise stay the same.
TEST_F(QtModalServicesTest, ALongMessageWrapsInsideTheBoxAndTheScreen) {
    QWidget owner;
    owner.show();
    // A file name far wider than any screen, with nowhere a word could break.
    const QString name =
        QStringLiteral("/nonexistent/") + QString(300, QLatin1Char('W')) + QStringLiteral(".pas");
    const QString text = QStringLiteral("Cannot create file ") + name;
    bool seen = false;
    whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        seen = true;
        // Qt gives the label that shows the message this object name. The label is examined
        // because its text and width are what the user really sees.
        auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        // The label wraps between words; every word fits it, and the box fits the screen.
        const QFontMetrics metrics(label->font());
        // Splitting at any white space also splits at the inserted line breaks, so the long name
        // is measured piece by piece.
        for (const QString &word : label->text().split(QRegularExpression(QStringLiteral("\\s"))))
            EXPECT_LE(metrics.horizontalAdvance(word), label->width()) << word.toStdString();
        // geometry() leaves out the window frame, so it is the inner area that has to lie on the
        // screen.
        EXPECT_TRUE(owner.screen()->availableGeometry().contains(box->geometry()));
        // Only line breaks were added.
        EXPECT_EQ(QString(label->text()).remove(QLatin1Char('\n')), text);
        box->accept();
    });
    QtModalServices services;
    services.messageBox(&owner, text, QStringLiteral("Caption"), mb::OK | mb::ICONERROR);
    EXPECT_TRUE(seen);
}

TEST_F(QtModalServicesTest, AShortMessageLeavesRoomForTheWholeCaption) {
    QWidget owner;
    owner.show();
    const QString caption = QStringLiteral("Halvex Add-in Host");
    // Both stay 0 if the step never reaches a message box. The final check then compares 0 with
    // 100 and fails, so this test needs no seen flag.
    int boxWidth = 0;
    int captionWidth = 0;
    whenModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        boxWidth = box->width();
        // QMessageBox measures its caption in this same font when it works out its width, so both
        // widths are on one scale. A caption of 140 pixels, for example, asks for a box at least
        // 240 wide.
        captionWidth =
            QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption);
        box->accept();
    });
    QtModalServices services;
    services.messageBox(&owner, QStringLiteral("OK?"), caption, mb::OK);
    // Beside the caption a window manager's title bar holds an icon and three buttons: Qt's
    // own allowance of 50 pixels lets it cut the caption off.
    EXPECT_GE(boxWidth, captionWidth + 100);
}

const QMessageBox::StandardButtons kOk = QMessageBox::Ok;
const QMessageBox::StandardButtons kOkCancel = QMessageBox::Ok | QMessageBox::Cancel;
const QMessageBox::StandardButtons kYesNo = QMessageBox::Yes | QMessageBox::No;
const QMessageBox::StandardButtons kYesNoCancel =
    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;

// Each of the four button sets is left in several ways. Enter takes OK or Yes. Escape takes Cancel
// where there is one, No in a Yes/No box, and OK where that is the only button. ErrorOkEscape
// passes an icon and no button flag, and still expects the OK button; rows without an icon flag
// expect NoIcon.
INSTANTIATE_TEST_SUITE_P(
    Flags, QtMessageBoxTest,
    ::testing::Values(
        // 48: what add-ins pass for a warning with OK.
        MessageBoxCase{"ExclamationOkEnter", mb::ICONEXCLAMATION | mb::OK, Answer::Enter, id::OK,
                       QMessageBox::Warning, kOk},
        MessageBoxCase{"ErrorOkEscape", mb::ICONERROR, Answer::Escape, id::OK,
                       QMessageBox::Critical, kOk},
        MessageBoxCase{"PlainOkCloseBox", mb::OK, Answer::CloseBox, id::OK, QMessageBox::NoIcon,
                       kOk},
        MessageBoxCase{"InformationOkCancelEnter", mb::ICONINFORMATION | mb::OKCANCEL,
                       Answer::Enter, id::OK, QMessageBox::Information, kOkCancel},
        MessageBoxCase{"OkCancelEscape", mb::OKCANCEL, Answer::Escape, id::CANCEL,
                       QMessageBox::NoIcon, kOkCancel},
        MessageBoxCase{"OkCancelCloseBox", mb::OKCANCEL, Answer::CloseBox, id::CANCEL,
                       QMessageBox::NoIcon, kOkCancel},
        MessageBoxCase{"QuestionYesNoEnter", mb::ICONQUESTION | mb::YESNO, Answer::Enter, id::YES,
                       QMessageBox::Question, kYesNo},
        MessageBoxCase{"QuestionYesNoClickNo", mb::ICONQUESTION | mb::YESNO, Answer::ClickNo,
                       id::NO, QMessageBox::Question, kYesNo},
        MessageBoxCase{"YesNoEscape", mb::YESNO, Answer::Escape, id::NO, QMessageBox::NoIcon,
                       kYesNo},
        MessageBoxCase{"YesNoCancelEnter", mb::YESNOCANCEL, Answer::Enter, id::YES,
                       QMessageBox::NoIcon, kYesNoCancel},
        MessageBoxCase{"YesNoCancelClickNo", mb::YESNOCANCEL, Answer::ClickNo, id::NO,
                       QMessageBox::NoIcon, kYesNoCancel},
        MessageBoxCase{"YesNoCancelClickCancel", mb::YESNOCANCEL | mb::ICONEXCLAMATION,
                       Answer::ClickCancel, id::CANCEL, QMessageBox::Warning, kYesNoCancel},
        MessageBoxCase{"YesNoCancelEscape", mb::YESNOCANCEL, Answer::Escape, id::CANCEL,
                       QMessageBox::NoIcon, kYesNoCancel}),
    [](const auto &info) { return std::string(info.param.name); });

// Covers accepting, cancelling and clearing the offered text "btn". The caller gets a plain
// string, so after a cancel it sees the initial text, the same as if the user had accepted it
// unchanged.
TEST_F(QtModalServicesTest, InputBoxReturnsTheTypedTextAndTheInitialTextOnCancel) {
    struct Case {
        const char *typed; // null: leave the text as offered
        Qt::Key key;
        QString expected;
    };
    // The null row and the row with "" differ: null leaves "btn" in the field, while "" clears it
    // and accepts. An accepted empty text must come back empty and not as the initial text;
    // QString treats null and empty as equal, so QString() matches either.
    const Case cases[] = {
        {"btnOpen", Qt::Key_Return, QStringLiteral("btnOpen")},
        {"btnOpen", Qt::Key_Escape, QStringLiteral("btn")},
        {nullptr, Qt::Key_Return, QStringLiteral("btn")},
        {"", Qt::Key_Return, QString()},
    };
    QtModalServices services;
    QWidget owner;
    owner.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(unchanged)");
        // A step serves one window only, so a new one is arranged for each row before the call.
        whenModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QInputDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->parentWidget(), &owner);
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add Button"));
            EXPECT_EQ(dialog->labelText(), QStringLiteral("Enter the name of the new button"));
            auto *edit = dialog->findChild<QLineEdit *>();
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text(), QStringLiteral("btn"));
            if (c.typed) {
                // Typing over a selection would replace it anyway, but the row with "" types
                // nothing, so Backspace is what empties the field there.
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Backspace);
                QTest::keyClicks(edit, QString::fromUtf8(c.typed));
            }
            // The line edit passes Enter and Escape on to its dialog, which accepts or rejects.
            QTest::keyClick(edit, c.key);
        });
        EXPECT_EQ(services.inputBox(&owner, QStringLiteral("Add Button"),
                                    QStringLiteral("Enter the name of the new button"),
                                    QStringLiteral("btn")),
                  c.expected);
    }
}

// The input alternates descriptions and patterns between bars, and each pair becomes one Qt filter
// with the pattern in parentheses.
TEST(QtNameFilters, TurnsDescriptionAndPatternPairsIntoQtFilters) {
    EXPECT_EQ(toQtNameFilters(QStringLiteral("Pascal File|*.pas")),
              QStringList{QStringLiteral("Pascal File (*.pas)")});
    EXPECT_EQ(toQtNameFilters(QStringLiteral("Delphi Project|*.dpr")),
              QStringList{QStringLiteral("Delphi Project (*.dpr)")});
    // Four parts make two filters. Semicolons become spaces, since Qt separates the patterns of a
    // filter that way. The parentheses around the expected list keep the macro from splitting it
    // at its comma.
    EXPECT_EQ(
        toQtNameFilters(QStringLiteral("Sources|*.pas;*.dpr|All Files|*")),
        (QStringList{QStringLiteral("Sources (*.pas *.dpr)"), QStringLiteral("All Files (*)")}));
    EXPECT_TRUE(toQtNameFilters(QString()).isEmpty());
    // A description without a pattern is no filter at all.
    EXPECT_TRUE(toQtNameFilters(QStringLiteral("Pascal File")).isEmpty());
}

// Runs each test with a fresh temporary folder as the current directory, so a file name without a
// folder has a known place to resolve to. The current directory belongs to the whole process,
// hence the saved path.
class QtOpenFileTest : public QtModalServicesTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        previousCurrent = QDir::currentPath();
        QDir::setCurrent(dir.path());
        owner.show();
    }
    // TearDown runs before the members are destroyed, so the process has left the temporary folder
    // by the time QTemporaryDir removes it.
    void TearDown() override { QDir::setCurrent(previousCurrent); }

    // Types name into the dialog's file-name field and presses Enter.
    static void typeAndAccept(QFileDialog *dialog, const QString &name) {
        // This is the object name of the field in Qt's own widget-based file dialog. A native
        // dialog has no such child, and the check below would fail.
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    QTemporaryDir dir;
    QString previousCurrent;
    QWidget owner;
    QtModalServices services;
    // In order: the default extension, the filter pairs and the initial file name. The name has no
    // folder, so the dialog is expected to open in the current directory.
    const OpenFileRequest pascal{QStringLiteral("pas"), QStringLiteral("Pascal File|*.pas"),
                                 QStringLiteral("ClientPlugin1.pas")};
};

TEST_F(QtOpenFileTest, OffersTheFilterAndInitialNameAndReturnsTheFullPathWithTheSuffix) {
    whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), &owner);
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Pascal File (*.pas)")});
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("pas"));
        // Canonical paths are compared because a temporary folder may be reached through a
        // symbolic link, which would make equal folders look different.
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QStringLiteral("ClientPlugin1.pas"));
        // A name that does not exist yet is fine: the wizard browses for files it will write.
        typeAndAccept(dialog, QStringLiteral("ToolsAddin"));
    });
    const std::optional<QString> chosen = services.openFile(&owner, pascal);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_TRUE(QFileInfo(*chosen).isAbsolute()) << chosen->toStdString();
    EXPECT_EQ(QDir(QFileInfo(*chosen).absolutePath()).canonicalPath(),
              QDir(dir.path()).canonicalPath());
    // The typed name had no extension, so the default one is added: "ToolsAddin" comes back as
    // "ToolsAddin.pas".
    EXPECT_EQ(QFileInfo(*chosen).fileName(), QStringLiteral("ToolsAddin.pas"));
}

TEST_F(QtOpenFileTest, StartsInTheFolderOfAnInitialFullPathAndStripsTheDotOfTheExtension) {
    // Only the folder is created, not Project1.dpr. It has to exist because canonicalPath() gives
    // an empty string for a missing path.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("proj")));
    const QString initial = dir.filePath(QStringLiteral("proj/Project1.dpr"));
    whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("dpr"));
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Delphi Project (*.dpr)")});
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(),
                  QDir(dir.filePath(QStringLiteral("proj"))).canonicalPath());
        // Enter on the untouched field must give back the offered name, now combined with the
        // folder the dialog started in.
        QTest::keyClick(dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")),
                        Qt::Key_Return);
    });
    // The extension is passed with its dot, ".dpr", while the step expects the suffix "dpr": with
    // the dot kept, a completed name would get two.
    const std::optional<QString> chosen = services.openFile(
        &owner, {QStringLiteral(".dpr"), QStringLiteral("Delphi Project|*.dpr"), initial});
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(QFileInfo(*chosen).absoluteFilePath(), QFileInfo(initial).absoluteFilePath());
}

TEST_F(QtOpenFileTest, RefusesAMissingFolderAndCancelGivesNothing) {
    // A QPointer turns null when its widget is destroyed, so the later check can tell a closed and
    // deleted dialog from an open one.
    QPointer<QWidget> fileDialog;
    bool warned = false;
    whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        fileDialog = dialog;
        // The warning about the folder is the next modal window; the file dialog stays open.
        whenModal(
            [&](QWidget *warning) {
                auto *box = qobject_cast<QMessageBox *>(warning);
                ASSERT_NE(box, nullptr);
                warned = true;
                EXPECT_TRUE(box->text().contains(QStringLiteral("missing")));
                QTest::keyClick(box, Qt::Key_Return);
                // The zero timer lets the key handling of the warning finish first. Only after
                // that is the file dialog checked and sent Escape, which cancels it and ends
                // openFile.
                QTimer::singleShot(0, [&] {
                    ASSERT_TRUE(fileDialog);
                    EXPECT_TRUE(fileDialog->isVisible());
                    QTest::keyClick(fileDialog, Qt::Key_Escape);
                });
            },
            dialog);
        // The inner step is arranged before this line because the Enter typed here is what brings
        // up the warning. Until then the file dialog is still the active modal window; passing it
        // as the previous one keeps the inner step from taking it for the warning.
        typeAndAccept(dialog, QStringLiteral("missing/Unit.pas"));
    });
    EXPECT_FALSE(services.openFile(&owner, pascal).has_value());
    EXPECT_TRUE(warned);
    // Refusing the name must not create the folder as a side effect.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

TEST_F(QtModalServicesTest, HelpGoesToTheHandlerWithOwnerFileAndTopic) {
    QWidget owner;
    // The starting values differ from the expected ones, so a handler that is never called fails
    // all three checks.
    QWidget *seenOwner = nullptr;
    QString seenFile;
    int seenTopic = 0;
    QtModalServices services([&](QWidget *o, const QString &file, int topic) {
        seenOwner = o;
        seenFile = file;
        seenTopic = topic;
    });
    services.showHelp(&owner, QStringLiteral("tamlo.hlp"), 30);
    EXPECT_EQ(seenOwner, &owner);
    EXPECT_EQ(seenFile, QStringLiteral("tamlo.hlp"));
    EXPECT_EQ(seenTopic, 30);
    // Without a handler help is quietly unavailable.
    QtModalServices plain;
    // There is no result to compare: the call only has to return.
    plain.showHelp(&owner, QStringLiteral("tamlo.hlp"), 30);
}

class ScriptedModalServicesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { halvex::testing::ensureApplication(); }
};

// The message box answer is pushed first but used second, which shows that kinds don't share a
// queue. Within a kind, answers are used in the order they were pushed: the cancelled file dialog
// comes before the path.
TEST_F(ScriptedModalServicesTest, AnswersEachKindFromItsOwnQueueAndRecordsTheCalls) {
    ScriptedModalServices services;
    services.pushMessageBoxResult(id::NO);
    services.pushInputAnswer(QStringLiteral("mnuFile"));
    services.pushInputCancel();
    services.pushOpenFileCancel();
    services.pushOpenFile(QStringLiteral("/tmp/Unit.pas"));
    QWidget owner;

    EXPECT_EQ(services.inputBox(&owner, QStringLiteral("New Menu"), QStringLiteral("Prompt"),
                                QStringLiteral("mnu")),
              QStringLiteral("mnuFile"));
    EXPECT_EQ(services.messageBox(&owner, QStringLiteral("Sure?"), QStringLiteral("Title"),
                                  mb::YESNO | mb::ICONQUESTION),
              id::NO);
    // Uses up the scripted cancel, which hands back the initial text just as the real input box
    // does.
    EXPECT_EQ(services.inputBox(nullptr, QStringLiteral("New Menu"), QStringLiteral("Prompt"),
                                QStringLiteral("mnu")),
              QStringLiteral("mnu"));
    EXPECT_FALSE(services.openFile(&owner, {}).has_value());
    EXPECT_EQ(services.openFile(&owner, {QStringLiteral("pas"), QStringLiteral("P|*.pas"),
                                         QStringLiteral("A.pas")}),
              QStringLiteral("/tmp/Unit.pas"));
    // Help returns nothing and needs no scripted answer, yet it is recorded as the sixth call.
    services.showHelp(&owner, QStringLiteral("tamlo.hlp"), 20);

    EXPECT_FALSE(services.hadUnexpectedCalls());
    EXPECT_EQ(services.pendingAnswers(), 0);
    // Fatal on purpose, since the lines below index into the record. It runs in call order: input,
    // message, input, file, file, help.
    ASSERT_EQ(services.calls().size(), 6u);
    const auto &box = services.calls()[1];
    EXPECT_EQ(box.kind, ScriptedModalServices::CallKind::MessageBox);
    EXPECT_EQ(box.owner, &owner);
    EXPECT_EQ(box.text, QStringLiteral("Sure?"));
    EXPECT_EQ(box.caption, QStringLiteral("Title"));
    EXPECT_EQ(box.flags, mb::YESNO | mb::ICONQUESTION);
    const auto &cancelled = services.calls()[2];
    EXPECT_EQ(cancelled.owner, nullptr);
    EXPECT_EQ(cancelled.initial, QStringLiteral("mnu"));
    EXPECT_EQ(cancelled.answer, QStringLiteral("mnu"));
    EXPECT_EQ(services.calls()[4].request.fileName, QStringLiteral("A.pas"));
    const auto help = services.callsOf(ScriptedModalServices::CallKind::ShowHelp);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].helpFile, QStringLiteral("tamlo.hlp"));
    EXPECT_EQ(help[0].topic, 20);
}

// One message box answer is scripted and four calls are made, so the last three find their queues
// empty.
TEST_F(ScriptedModalServicesTest, UnscriptedCallsGetHarmlessAnswersAndAreFlagged) {
    ScriptedModalServices services;
    services.pushMessageBoxResult(id::YES);
    EXPECT_EQ(services.messageBox(nullptr, QStringLiteral("a"), QStringLiteral("b"), mb::YESNO),
              id::YES);
    EXPECT_FALSE(services.hadUnexpectedCalls());

    // The fallback is OK even though a Yes/No box has no such button, so a test that forgets to
    // script an answer sees a result that is neither Yes nor No.
    EXPECT_EQ(services.messageBox(nullptr, QStringLiteral("again"), QStringLiteral("b"), mb::YESNO),
              id::OK);
    EXPECT_EQ(
        services.inputBox(nullptr, QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("btn")),
        QStringLiteral("btn"));
    EXPECT_FALSE(services.openFile(nullptr, {}).has_value());

    EXPECT_TRUE(services.hadUnexpectedCalls());
    // Lists only the calls that found no answer, in call order; the first message box was scripted
    // and is left out.
    const auto unexpected = services.unexpectedCalls();
    ASSERT_EQ(unexpected.size(), 3u);
    EXPECT_EQ(unexpected[0].text, QStringLiteral("again"));
    EXPECT_EQ(unexpected[1].kind, ScriptedModalServices::CallKind::InputBox);
    EXPECT_EQ(unexpected[2].kind, ScriptedModalServices::CallKind::OpenFile);
}

} // namespace
