/*
 * Checks the help window from the outside: the page each topic number opens, the contents list,
 * the history buttons and the place on the screen. The fixture fetches the shared HelpViewer
 * before a test and deletes it afterwards, so that history, note and parent do not carry over.
 * Many tests drive that object directly through openTopic, while those about windows go through
 * the static showHelp and expect it to use the same object. The placement table calls only the
 * static placeFor and needs neither a window nor an application.
 */
#include "wizard/HelpViewer.h"

#include "platform/QtModalServices.h"
#include "support/ModalServicesDriver.h"
#include "support/Printers.h"
#include "support/Screenshots.h"

#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <gtest/gtest.h>

using halvex::HelpViewer;

namespace {

const QString kHelpFile = QStringLiteral("tamlo.hlp");

// Finds the viewer's parts by object name, so renaming HelpBrowser or lstHelpContents in the
// viewer stops each of these tests in SetUp.
class HelpViewerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { halvex::testing::ensureApplication(); }
    // A fatal failure in here keeps the test body from running, so the bodies use the three
    // pointers without checking them.
    void SetUp() override {
        viewer = HelpViewer::instance();
        ASSERT_NE(viewer, nullptr);
        browser = viewer->findChild<QTextBrowser *>(QStringLiteral("HelpBrowser"));
        contents = viewer->findChild<QListWidget *>(QStringLiteral("lstHelpContents"));
        ASSERT_NE(browser, nullptr);
        ASSERT_NE(contents, nullptr);
    }
    // Deletes what existingInstance reports rather than the stored pointer, which would dangle if
    // a test had already lost the window; deleting null does nothing.
    void TearDown() override { delete HelpViewer::existingInstance(); }

    QString pageText() const { return browser->document()->toPlainText(); }

    HelpViewer *viewer = nullptr;
    QTextBrowser *browser = nullptr;
    QListWidget *contents = nullptr;
};

struct TopicCase {
    int topic;
    const char *title;
    const char *phrase; // something only that page explains
};

// Has to share TopicCase's namespace for GoogleTest to find it; a failing case then reads, for
// instance, 10 Style.
void PrintTo(const TopicCase &c, std::ostream *os) {
    *os << c.topic << ' ' << c.title;
}

class HelpTopicTest : public HelpViewerTest, public ::testing::WithParamInterface<TopicCase> {};

TEST_P(HelpTopicTest, OpensThePageOfTheTopicNumber) {
    const TopicCase &c = GetParam();
    EXPECT_TRUE(viewer->openTopic(kHelpFile, c.topic));
    EXPECT_EQ(viewer->currentTopic(), c.topic);
    EXPECT_EQ(viewer->currentTitle(), QString::fromUtf8(c.title));
    // The title alone could be right above the wrong text, so a phrase from the body is looked for
    // as well.
    EXPECT_TRUE(pageText().contains(QString::fromUtf8(c.phrase))) << pageText().toStdString();
    EXPECT_TRUE(viewer->note().isEmpty());
    // The list's selection has to follow the page even though nobody clicked in it.
    ASSERT_NE(contents->currentItem(), nullptr);
    EXPECT_EQ(contents->currentItem()->text(), QString::fromUtf8(c.title));
}

// The generator joins number and title, so 10 and Style become Topic10Style. GoogleTest takes only
// letters, digits and underscores here, so a title with a blank would not do as it stands.
INSTANTIATE_TEST_SUITE_P(
    Pages, HelpTopicTest,
    ::testing::Values(TopicCase{10, "Style", "Please Select Type of Plugin"},
                      TopicCase{20, "Buttons", "A Button with the same name already exists"},
                      TopicCase{30, "Menus", "All Menu's must have a caption."},
                      TopicCase{50, "Advanced", "You must specify a shared unit filename."},
                      TopicCase{60, "Settings", "Please select a valid file name."}),
    [](const auto &info) { return "Topic" + std::to_string(info.param.topic) + info.param.title; });

TEST_F(HelpViewerTest, AnUnknownTopicShowsTheContentsWithANote) {
    // 40 lies in the gap between 30 and 50, 99 above the last topic, 0 and -1 below the first, so
    // settling for a neighbouring topic would be noticed.
    for (int topic : {0, 40, 99, -1}) {
        SCOPED_TRACE(topic);
        // Each round starts on a known page, so that the contents page has to replace something.
        viewer->openTopic(kHelpFile, 20);
        EXPECT_FALSE(viewer->openTopic(kHelpFile, topic));
        // The contents page has no topic number and reports -1, yet asking for -1 must still be
        // refused.
        EXPECT_EQ(viewer->currentTopic(), -1);
        EXPECT_EQ(viewer->currentTitle(), QStringLiteral("Contents"));
        EXPECT_TRUE(viewer->note().contains(QString::number(topic)))
            << viewer->note().toStdString();
        // A known topic afterwards takes the note away again.
        EXPECT_TRUE(viewer->openTopic(kHelpFile, 30));
        EXPECT_TRUE(viewer->note().isEmpty());
    }
}

TEST_F(HelpViewerTest, FindsTheHelpFileByItsNameWhateverItsFolderOrCase) {
    // The folder is made up and the name is in capitals, so the match has to rest on the bare name
    // without regard to case.
    EXPECT_TRUE(viewer->openTopic(QStringLiteral("/opt/somewhere/TAMLO.HLP"), 50));
    EXPECT_EQ(viewer->currentTitle(), QStringLiteral("Advanced"));
    EXPECT_EQ(viewer->topics(), (QList<int>{10, 20, 30, 50, 60}));

    EXPECT_FALSE(viewer->openTopic(QStringLiteral("other.hlp"), 10));
    EXPECT_TRUE(viewer->note().contains(QStringLiteral("other.hlp")));
    // The call before had filled the list; a file that is not found must clear it, or pages of the
    // earlier file could still be chosen.
    EXPECT_EQ(contents->count(), 0);
    EXPECT_TRUE(viewer->topics().isEmpty());
}

TEST_F(HelpViewerTest, ContentsListsEveryPageAndEveryLinkLeadsToAShippedPage) {
    viewer->openContents(kHelpFile);
    QStringList titles;
    for (int row = 0; row < contents->count(); ++row)
        titles << contents->item(row)->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Contents"), QStringLiteral("Style"),
                                   QStringLiteral("Buttons"), QStringLiteral("Menus"),
                                   QStringLiteral("Advanced"), QStringLiteral("Settings")}));

    const QString folder = HelpViewer::folderOf(kHelpFile);
    ASSERT_FALSE(folder.isEmpty());
    int links = 0;
    for (int row = 0; row < contents->count(); ++row) {
        // Each row carries the address of its page as user data, which serves here as the list of
        // shipped pages.
        const QUrl page = contents->item(row)->data(Qt::UserRole).toUrl();
        browser->setSource(page);
        for (QTextBlock block = browser->document()->begin(); block.isValid();
             block = block.next()) {
            // Qt keeps a link as the character format of a text fragment. A link whose text
            // changes format spans several fragments and is counted once for each, which is fine
            // for a count that only needs a minimum.
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QString href = it.fragment().charFormat().anchorHref();
                if (href.isEmpty())
                    continue;
                ++links;
                // Links are relative to their page: b.html on qrc:/x/a.html resolves to the path
                // /x/b.html, which is looked up as the resource :/x/b.html. An anchor after # is
                // not part of the path.
                const QUrl target = page.resolved(QUrl(href));
                EXPECT_TRUE(QFile::exists(QLatin1Char(':') + target.path()))
                    << page.toString().toStdString() << " links to " << href.toStdString();
            }
        }
    }
    // Keeps the test from passing on nothing: with no links found, the check inside the loop would
    // never run.
    EXPECT_GT(links, 10);
}

TEST_F(HelpViewerTest, WalksBackAndForwardAndFollowsTheContentsList) {
    auto *back = viewer->findChild<QToolButton *>(QStringLiteral("btnHelpBack"));
    auto *forward = viewer->findChild<QToolButton *>(QStringLiteral("btnHelpForward"));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(forward, nullptr);
    viewer->show();
    viewer->openTopic(kHelpFile, 10);
    // The first topic opened is the start of the history, so there is nothing to go back to.
    EXPECT_FALSE(back->isEnabled());
    viewer->openTopic(kHelpFile, 20);
    EXPECT_TRUE(back->isEnabled());

    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(viewer->currentTopic(), 10);
    EXPECT_TRUE(forward->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_EQ(viewer->currentTopic(), 20);

    const QList<QListWidgetItem *> menus =
        contents->findItems(QStringLiteral("Menus"), Qt::MatchExactly);
    ASSERT_EQ(menus.size(), 1);
    // An item view takes mouse input on its viewport, and visualItemRect gives its rectangle in
    // the viewport's coordinates.
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {},
                      contents->visualItemRect(menus.first()).center());
    EXPECT_EQ(viewer->currentTopic(), 30);
    EXPECT_EQ(contents->currentItem(), menus.first());
}

TEST_F(HelpViewerTest, OneViewerIsReusedAndRaisedForEveryRequest) {
    QWidget owner;
    owner.show();
    HelpViewer::showHelp(&owner, kHelpFile, 10);
    EXPECT_EQ(HelpViewer::existingInstance(), viewer);
    EXPECT_TRUE(viewer->isVisible());
    // Closing may only hide the viewer, since the pointer from SetUp is used again below.
    viewer->close();
    EXPECT_FALSE(viewer->isVisible());

    HelpViewer::showHelp(&owner, kHelpFile, 60);
    EXPECT_EQ(HelpViewer::existingInstance(), viewer);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->currentTopic(), 60);
}

TEST_F(HelpViewerTest, OpensAboveAModalWindowAndOutlivesIt) {
    // A modal window blocks all but its own windows; the viewer must be one of them while
    // the asking window runs, and must not be destroyed with it.
    auto *dialog = new QDialog;
    bool shown = false;
    // Arranged before exec, which does not return until the dialog ends; the step runs inside its
    // event loop.
    halvex::testing::whenModal([&](QWidget *modal) {
        ASSERT_EQ(modal, dialog);
        halvex::QtModalServices services(&HelpViewer::showHelp);
        services.showHelp(dialog, kHelpFile, 20);
        shown = viewer->isVisible();
        EXPECT_EQ(viewer->parentWidget(), dialog);
        EXPECT_TRUE(viewer->isWindow());
        EXPECT_EQ(viewer->currentTopic(), 20);
        // Ends exec below, which would otherwise keep waiting.
        dialog->reject();
    });
    dialog->exec();
    EXPECT_TRUE(shown);
    // A widget deletes its children with it, so the viewer must have left the dialog by now to be
    // found alive below.
    delete dialog;
    ASSERT_EQ(HelpViewer::existingInstance(), viewer);
    EXPECT_EQ(viewer->parentWidget(), nullptr);
    EXPECT_FALSE(viewer->isVisible());
    HelpViewer::showHelp(nullptr, kHelpFile, 30);
    EXPECT_TRUE(viewer->isVisible());
}

// The label doubles as the test's name, so it may hold only letters, digits and underscores; a
// null owner rectangle means that there is no owner.
struct PlaceCase {
    const char *label;
    QRect owner;
    QPoint expected;
};

void PrintTo(const PlaceCase &c, std::ostream *os) {
    *os << c.label;
}

class HelpPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

// A 300 x 200 window on a 1280 x 1024 screen whose usable part starts at (0, 24).
TEST_P(HelpPlaceTest, StandsBesideTheOwnerOrCentredOnItAndWhollyOnTheScreen) {
    const PlaceCase &c = GetParam();
    const QRect available(0, 24, 1280, 1000);
    const QSize frame(300, 200);
    const QPoint place = HelpViewer::placeFor(c.owner, frame, available);
    EXPECT_EQ(place, c.expected);
    EXPECT_TRUE(available.contains(QRect(place, frame)));
}

// In row order: 100 + 450 + 8 = 558. On the right the second would end at 1558, past 1280, so 800
// - 8 - 300 = 492. The third would end at 1100, past 1024, so its top is 1024 - 200 = 824. The
// fourth fits on neither side: 100 + (1080 - 300) / 2 = 490 and 200 + (600 - 200) / 2 = 400. The
// fifth centres at (50, -300) and moves down to 24. The last is (1280 - 300) / 2 = 490 and 24 +
// (1000 - 200) / 2 = 424.
INSTANTIATE_TEST_SUITE_P(
    Owners, HelpPlaceTest,
    ::testing::Values(
        // Right of the owner, its top at the owner's top, 8 pixels apart.
        PlaceCase{"RightOfTheOwner", QRect(100, 100, 450, 330), QPoint(558, 100)},
        // No room on the right: left of it.
        PlaceCase{"LeftOfTheOwner", QRect(800, 300, 450, 330), QPoint(492, 300)},
        // Beside but low: pulled up until its bottom is on the screen.
        PlaceCase{"PulledUpFromTheBottom", QRect(100, 900, 450, 120), QPoint(558, 824)},
        // No room on either side: centred on the owner.
        PlaceCase{"CentredOnAWideOwner", QRect(100, 200, 1080, 600), QPoint(490, 400)},
        // An owner wider than the screen and above it: centred, then pushed onto the screen.
        PlaceCase{"CentredThenPushedOntoTheScreen", QRect(-1000, -500, 2400, 600), QPoint(50, 24)},
        // No owner: the middle of the screen.
        PlaceCase{"NoOwner", QRect(), QPoint(490, 424)}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(HelpViewerTest, OpensBesideTheAskingWindowOnTheScreen) {
    QWidget owner;
    owner.resize(441, 304);
    owner.move(300, 250);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    HelpViewer::showHelp(&owner, kHelpFile, 10);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
    const QRect available = owner.screen()->availableGeometry();
    const QRect frame = viewer->frameGeometry();
    EXPECT_TRUE(available.contains(frame)) << ::testing::PrintToString(frame);
    // The table above covers the arithmetic; this shows that showHelp applies it to the real
    // frames, window borders included.
    EXPECT_EQ(frame.topLeft(),
              HelpViewer::placeFor(owner.frameGeometry(), frame.size(), available));
}

TEST_F(HelpViewerTest, Screenshot) {
    HelpViewer::showHelp(nullptr, kHelpFile, 20);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
    const QImage image = viewer->grab().toImage();
    // Holds at a device pixel ratio of 1; on a scaled screen the grabbed image has more pixels
    // than the widget has units.
    EXPECT_EQ(image.size(), viewer->size());
    halvex::testing::saveScreenshot(image, QStringLiteral("help_viewer_topic20.png"));
}

} // namespace
