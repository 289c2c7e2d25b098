/*
 * Calls ShowPluginWizard and ShowPluginWizardEx as a host program would and checks the return
 * value, the bytes in the caller's buffer and the files left on disk. Both calls block until the
 * wizard closes, so a test first arranges its clicks with whenModal and then makes the call,
 * inside whose event loop the step runs. The fixture makes a temporary folder the current one,
 * because the wizard's relative file names end up there. GuardedBuffer surrounds the caller's
 * memory with known bytes to reveal stray writes. The last test needs a process without an
 * application and makes its call in a child.
 */
#include "app/ShowPluginWizard.h"

#include "support/ModalServicesDriver.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <array>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using halvex::testing::whenModal;

namespace {

// The capacity ShowPluginWizard assumes: 256 bytes of the name and a zero.
constexpr std::size_t kBufferSize = 257;

// The form comes out of the shared library, whose classes are its own; the test reaches
// the controls through Qt's classes and their names only.
template <class T = QWidget> T *control(QWidget *form, const char *name) {
    // Searches the whole tree below the form, so controls on pages that are not showing are found
    // too.
    T *found = form->findChild<T *>(QString::fromLatin1(name));
    // Marks the test as failed but does not stop it; null is returned.
    EXPECT_NE(found, nullptr) << "no control named " << name;
    return found;
}

QString activePage(QWidget *form) {
    auto *pages = control<QStackedWidget>(form, "PageControl");
    return pages && pages->currentWidget() ? pages->currentWidget()->objectName() : QString();
}

// Sends real mouse events instead of calling a slot, so a disabled button stays unpressed, as it
// would for a user.
void click(QWidget *form, const char *button) {
    if (auto *target = control<QPushButton>(form, button))
        QTest::mouseClick(target, Qt::LeftButton);
}

void walkToSettings(QWidget *form) {
    // Settings is four steps from Style in Interactive and three in Simple. The limit of five ends
    // the loop when a page refuses to be left, and the check below then reports it.
    for (int step = 0; step < 5 && activePage(form) != QStringLiteral("pgSettings"); ++step)
        click(form, "btnNext");
    EXPECT_EQ(activePage(form), QStringLiteral("pgSettings"));
}

void setUnitFileName(QWidget *form, const QString &name) {
    if (auto *edit = control<QLineEdit>(form, "edtFileName"))
        edit->setText(name);
}

// Checks what every run must start from: the defaults on the Style page.
void expectFreshForm(QWidget *form) {
    EXPECT_EQ(activePage(form), QStringLiteral("pgStyle"));
    EXPECT_TRUE(control<QRadioButton>(form, "rbSimple")->isChecked());
    EXPECT_EQ(control<QLineEdit>(form, "edtFileName")->text(), QStringLiteral("ClientPlugin1.pas"));
    EXPECT_EQ(control<QLineEdit>(form, "edtClassName")->text(), QStringLiteral("TNewPlugin"));
    EXPECT_EQ(control<QListWidget>(form, "lstButtons")->count(), 0);
    EXPECT_FALSE(control<QPushButton>(form, "btnPrevious")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(form, "btnFinish")->isEnabled());
    EXPECT_FALSE(control<QCheckBox>(form, "cbCreateShare")->isChecked());
}

// The caller's buffer inside guard bytes that must survive every call.
struct GuardedBuffer {
    static constexpr std::size_t kGuard = 64;
    // Not zero, so that a terminating zero written in the wrong place shows up.
    static constexpr char kFill = '\xA5';
    // 64 + 257 + 64 = 385 bytes, of which the caller's part is 64 to 320.
    std::array<char, kGuard + kBufferSize + kGuard> bytes;

    GuardedBuffer() { bytes.fill(kFill); }
    char *data() { return bytes.data() + kGuard; }
    // Reads up to the first zero, so it is meant for calls that wrote a name; after the others the
    // tests ask untouchedFrom instead.
    std::string text() const { return std::string(bytes.data() + kGuard); }
    // Bytes from offset `from` of the buffer to the end of the guard that are still untouched.
    bool untouchedFrom(std::size_t from) const {
        // Covers the rest of the caller's part and the guard behind it. After the 17 bytes of
        // ClientPlugin1.pas and their zero, from is 18 and bytes 82 to 384 are compared.
        for (std::size_t i = kGuard + from; i < bytes.size(); ++i) {
            if (bytes[i] != kFill)
                return false;
        }
        // The guard in front is compared whatever `from` is, since no call may write before the
        // buffer.
        for (std::size_t i = 0; i < kGuard; ++i) {
            if (bytes[i] != kFill)
                return false;
        }
        return true;
    }
};

class ShowPluginWizardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { halvex::testing::ensureApplication(); }
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Remembered before the switch, because the current folder belongs to the whole process
        // and other tests share it.
        previousCurrent = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
    }
    // Runs before dir is destroyed and its folder removed; some systems refuse to remove a folder
    // that is still the current one.
    void TearDown() override { QDir::setCurrent(previousCurrent); }

    bool exists(const QString &relative) const { return QFile::exists(dir.filePath(relative)); }

    // Finishes the wizard with the given unit file name (relative to the temporary folder).
    static void finishWith(const QString &unitFileName) {
        // The name is captured by value, as the step runs only after this function has returned.
        whenModal([unitFileName](QWidget *form) {
            // A null string, as QString() gives, leaves the field's default in place.
            if (!unitFileName.isNull())
                setUnitFileName(form, unitFileName);
            walkToSettings(form);
            click(form, "btnFinish");
        });
    }

    QTemporaryDir dir;
    QString previousCurrent;
};

// The order has to match the name table in PrintTo below, which is indexed by value.
enum class Ending { CancelAtOnce, CloseBoxAtOnce, CancelOnSettings, CloseBoxOnMenus };

// Also supplies the names of the test cases through PrintToString, so the texts must be valid as
// GoogleTest names.
void PrintTo(Ending ending, std::ostream *os) {
    static const char *const kNames[] = {"CancelAtOnce", "CloseBoxAtOnce", "CancelOnSettings",
                                         "CloseBoxOnMenus"};
    *os << kNames[static_cast<int>(ending)];
}

class ShowPluginWizardEndingTest : public ShowPluginWizardTest,
                                   public ::testing::WithParamInterface<Ending> {};

TEST_P(ShowPluginWizardEndingTest, EndingWithoutFinishLeavesTheBufferAndTheFolderAlone) {
    const Ending ending = GetParam();
    bool ran = false;
    // Capturing by reference works because the step runs within the ShowPluginWizard call below,
    // while these locals are alive.
    whenModal([&](QWidget *form) {
        ran = true;
        expectFreshForm(form);
        // Esc must not end the wizard.
        QTest::keyClick(form, Qt::Key_Escape);
        EXPECT_TRUE(form->isVisible());
        switch (ending) {
        case Ending::CancelAtOnce:
            click(form, "btnCancel");
            break;
        case Ending::CloseBoxAtOnce:
            // Takes the same path through the close event as the box in the title bar.
            form->close();
            break;
        case Ending::CancelOnSettings:
            walkToSettings(form);
            click(form, "btnCancel");
            break;
        case Ending::CloseBoxOnMenus:
            // Two steps lead from Style over Buttons to Menus; the empty button list does not hold
            // the wizard back.
            click(form, "btnNext");
            click(form, "btnNext");
            EXPECT_EQ(activePage(form), QStringLiteral("pgMenus"));
            form->close();
            break;
        }
    });
    GuardedBuffer buffer;
    EXPECT_FALSE(ShowPluginWizard(buffer.data()));
    // Without this, a call that returned false and never opened the form would pass as well.
    EXPECT_TRUE(ran);
    EXPECT_TRUE(buffer.untouchedFrom(0));
    // The folder starts out empty, so a file written on the way would be noticed.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Endings, ShowPluginWizardEndingTest,
                         ::testing::Values(Ending::CancelAtOnce, Ending::CloseBoxAtOnce,
                                           Ending::CancelOnSettings, Ending::CloseBoxOnMenus),
                         [](const auto &info) { return ::testing::PrintToString(info.param); });

TEST_F(ShowPluginWizardTest, FinishWithTheDefaultsHandsBackTheUnitFileName) {
    finishWith(QString());
    GuardedBuffer buffer;
    EXPECT_TRUE(ShowPluginWizard(buffer.data()));
    EXPECT_EQ(buffer.text(), "ClientPlugin1.pas");
    // The name and its zero, nothing further.
    EXPECT_TRUE(buffer.untouchedFrom(std::strlen("ClientPlugin1.pas") + 1));
    EXPECT_TRUE(exists(QStringLiteral("ClientPlugin1.pas")));
    EXPECT_TRUE(exists(QStringLiteral("Project1.dpr")));
    // The shared unit is off by default, so Finish must not produce one.
    EXPECT_FALSE(exists(QStringLiteral("Shared.pas")));
}

TEST_F(ShowPluginWizardTest, EachCallStartsAgainFromTheDefaultsOnTheStylePage) {
    whenModal([](QWidget *form) {
        expectFreshForm(form);
        // The first run changes the style, two texts and a check box and then cancels; none of it
        // may turn up in the second.
        control<QRadioButton>(form, "rbInteractive")->setChecked(true);
        setUnitFileName(form, QStringLiteral("Other.pas"));
        control<QLineEdit>(form, "edtClassName")->setText(QStringLiteral("TOther"));
        // In Interactive the third step leads to Advanced; in Simple it would lead to Settings.
        click(form, "btnNext");
        click(form, "btnNext");
        click(form, "btnNext");
        EXPECT_EQ(activePage(form), QStringLiteral("pgAdvanced"));
        control<QCheckBox>(form, "cbCreateShare")->setChecked(true);
        click(form, "btnCancel");
    });
    GuardedBuffer first;
    EXPECT_FALSE(ShowPluginWizardEx(first.data(), kBufferSize));

    whenModal([](QWidget *form) {
        // The actual check of this test: the second form is compared with the defaults after the
        // first was changed.
        expectFreshForm(form);
        walkToSettings(form);
        click(form, "btnFinish");
    });
    GuardedBuffer second;
    EXPECT_TRUE(ShowPluginWizardEx(second.data(), kBufferSize));
    EXPECT_EQ(second.text(), "ClientPlugin1.pas");
    EXPECT_FALSE(exists(QStringLiteral("Other.pas")));
    EXPECT_FALSE(exists(QStringLiteral("Shared.pas")));
}

TEST_F(ShowPluginWizardTest, ALongNameIsCutToTheBufferAndNeverWrittenPastIt) {
    // Over 400 bytes of relative path in folders that exist, so that Finish succeeds.
    QString folders;
    // Each folder takes 50 bytes: 9 for folder_0_, 40 for the x's and 1 for the slash. Eight make
    // 400, and ToolsAddin.pas brings the name to 414.
    for (int i = 0; i < 8; ++i)
        folders += QStringLiteral("folder_%1_%2/").arg(i).arg(QString(40, QLatin1Char('x')));
    ASSERT_TRUE(QDir(dir.path()).mkpath(folders));
    const QString name = folders + QStringLiteral("ToolsAddin.pas");
    const std::string bytes = name.toStdString();
    ASSERT_GE(bytes.size(), 400u);

    finishWith(name);
    GuardedBuffer buffer;
    EXPECT_TRUE(ShowPluginWizard(buffer.data()));
    // 257 bytes hold 256 of the name and the zero, so the next byte is already the first of the
    // guard. The name is plain ASCII, so the cut cannot split a character.
    EXPECT_EQ(buffer.text(), bytes.substr(0, 256));
    EXPECT_TRUE(buffer.untouchedFrom(257));
    // Only the copy in the buffer is cut; the file itself is written under the full name.
    EXPECT_TRUE(exists(name));

    finishWith(name);
    GuardedBuffer small;
    EXPECT_TRUE(ShowPluginWizardEx(small.data(), 100));
    // The size passed in decides, not the memory behind it: 99 bytes and a zero, with offset 100
    // onwards left alone.
    EXPECT_EQ(small.text(), bytes.substr(0, 99));
    EXPECT_TRUE(small.untouchedFrom(100));
}

TEST_F(ShowPluginWizardTest, AShortBufferIsCutAtAWholeCharacter) {
    // "€" takes three bytes in UTF-8.
    const QString name = QStringLiteral("\u20ACuro.pas");
    struct Case {
        std::size_t size;
        std::string expected; // what the buffer holds before its zero
    };
    // One byte goes to the zero. Size 3 leaves two, too few for the sign, so the text is empty;
    // size 4 leaves three, just enough; size 5 adds the u. The whole name takes 10 bytes and fits
    // easily into 64.
    const Case cases[] = {{1, ""}, {3, ""}, {4, "\u20AC"}, {5, "\u20ACu"}, {64, "\u20ACuro.pas"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        // An arranged step serves one modal window, so each round needs its own. From the second
        // round on, Finish meets the file of the round before and must still succeed.
        finishWith(name);
        GuardedBuffer buffer;
        EXPECT_TRUE(ShowPluginWizardEx(buffer.data(), c.size));
        EXPECT_EQ(buffer.text(), c.expected);
        // Bytes given up by the cut are not filled: with size 3 only the zero at offset 0 is
        // written.
        EXPECT_TRUE(buffer.untouchedFrom(c.expected.size() + 1));
    }
    EXPECT_TRUE(exists(name));

    // Size 0 runs the wizard but writes nothing at all.
    finishWith(name);
    GuardedBuffer none;
    EXPECT_TRUE(ShowPluginWizardEx(none.data(), 0));
    EXPECT_TRUE(none.untouchedFrom(0));
}

TEST_F(ShowPluginWizardTest, ANullBufferStillRunsTheWizardAndReportsItsEnd) {
    finishWith(QString());
    // The result still tells Finish from Cancel and the files are still written; only the copying
    // of the name falls away.
    EXPECT_TRUE(ShowPluginWizard(nullptr));
    EXPECT_TRUE(exists(QStringLiteral("ClientPlugin1.pas")));

    finishWith(QString());
    // A size above zero must not lead to a write through the null pointer.
    EXPECT_TRUE(ShowPluginWizardEx(nullptr, 300));

    whenModal([](QWidget *form) { click(form, "btnCancel"); });
    EXPECT_FALSE(ShowPluginWizard(nullptr));
}

TEST_F(ShowPluginWizardTest, AFailedFinishKeepsTheWizardOpenAndDoesNotCount) {
    bool stayedOpen = false;
    QString shown;
    whenModal([&](QWidget *form) {
        // The folder missing does not exist, so creating the project file fails, and that comes to
        // light only at Finish.
        control<QLineEdit>(form, "edtProjName")->setText(QStringLiteral("missing/Project1.dpr"));
        walkToSettings(form);
        // Arranged before the click, because the message box runs its own event loop inside it.
        // The form is passed as the previous window: it is still the active modal one until the
        // box appears and would otherwise be taken for it.
        whenModal(
            [&](QWidget *box) {
                if (auto *message = qobject_cast<QMessageBox *>(box)) {
                    shown = message->text();
                    message->accept();
                }
            },
            form);
        click(form, "btnFinish");
        // Noted here because the form is gone once the call has returned. The click comes back
        // only after the box was accepted.
        stayedOpen = form->isVisible();
        click(form, "btnCancel");
    });
    GuardedBuffer buffer;
    EXPECT_FALSE(ShowPluginWizard(buffer.data()));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(buffer.untouchedFrom(0));
    // Only the first line is compared word for word; the reason after it comes from the system and
    // varies, so it merely has to be there.
    EXPECT_EQ(shown.section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("Cannot create file missing/Project1.dpr"));
    EXPECT_FALSE(shown.section(QLatin1Char('\n'), 1).isEmpty()) << "the system's reason follows";
    // The unit was written before the project failed, and stays.
    EXPECT_TRUE(exists(QStringLiteral("ClientPlugin1.pas")));
}

TEST_F(ShowPluginWizardTest, HelpOpensAtThePageTopicAboveTheWizardAndGoesWithIt) {
    // Plain copies of what was seen, since the viewer no longer exists when the checks after the
    // call run.
    struct Seen {
        bool visible = false;
        QString title;
    } byButton, byKey;
    auto seenHelp = [](QWidget *form) {
        Seen seen;
        // Looked up below the form, so it is found only if the viewer was made a child of the
        // wizard's window.
        auto *viewer = form->findChild<QWidget *>(QStringLiteral("HelpViewer"));
        if (!viewer)
            return seen;
        seen.visible = viewer->isVisible() && viewer->isWindow();
        if (auto *browser = viewer->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser")))
            seen.title = browser->documentTitle();
        return seen;
    };
    whenModal([&](QWidget *form) {
        if (auto *help = control<QAbstractButton>(form, "HalvexButton1"))
            QTest::mouseClick(help, Qt::LeftButton, {}, help->rect().center());
        byButton = seenHelp(form);
        click(form, "btnNext");
        // The viewer took the focus; F1 belongs to the window the user types in.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        if (auto *edit = control<QLineEdit>(form, "Edit3")) {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_F1);
        }
        // The second request has to move the help on from Style to Buttons, the page the wizard
        // now shows.
        byKey = seenHelp(form);
        click(form, "btnCancel");
    });
    EXPECT_FALSE(ShowPluginWizard(nullptr));
    EXPECT_TRUE(byButton.visible);
    EXPECT_EQ(byButton.title, QStringLiteral("Style"));
    EXPECT_TRUE(byKey.visible);
    EXPECT_EQ(byKey.title, QStringLiteral("Buttons"));
    // The viewer belongs to the library's call and does not outlive it.
    for (QWidget *window : QApplication::topLevelWidgets())
        EXPECT_NE(window->objectName(), QStringLiteral("HelpViewer"));
}

// A program that is not a Qt program: the call brings its own application and takes it
// away again. Runs in a fresh process, where no application exists yet.
TEST(ShowPluginWizardWithoutApplication, BringsAnApplicationForTheCall) {
    // Starts the test program anew for the child instead of only forking, so the child does not
    // inherit a half-copied set of threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child, so deleting the application there leaves the parent's alone.
    // The outcome travels back as the exit code: 0 only if the call returned false, its
    // application is gone and the buffer is untouched. _Exit skips static destructors, which
    // therefore cannot change that code. The routine that arranges the click captures nothing, as
    // qAddPreRoutine takes a plain function pointer.
    EXPECT_EXIT(
        {
            // Another test file may have made an application in this process already.
            delete QCoreApplication::instance();
            // Nothing can be scheduled before the application exists, so the click on
            // Cancel is arranged from the application's construction.
            qAddPreRoutine([] { whenModal([](QWidget *form) { click(form, "btnCancel"); }); });
            GuardedBuffer buffer;
            const bool result = ShowPluginWizard(buffer.data());
            const bool gone = QCoreApplication::instance() == nullptr;
            std::_Exit(!result && gone && buffer.untouchedFrom(0) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
