/*
 * Shows the pages of a help file in one window that the application shares. A request enters at
 * showHelp, which ties the viewer to the asking window, loads the help file unless it is the
 * current one, opens the page and places the window if it was closed. A change of page comes back
 * through the browser's sourceChanged signal to syncToSource, which updates the note, the contents
 * list and the title. When the asking window hides, the viewer detaches from it and waits for the
 * next request.
 */
#include "wizard/HelpViewer.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// The pages live in a static library, so their resource has to be pulled in by name.
static void initHelpResource() {
    // The macro cannot be used inside a namespace, so this function has to stay ahead of halvex.
    Q_INIT_RESOURCE(help);
}

namespace halvex {

namespace {

// A QPointer turns null when the viewer is deleted from elsewhere, for example by a parent window,
// and instance() then makes a new one.
QPointer<HelpViewer> theViewer;
bool cleanupRegistered = false;

// Runs while the application is being destroyed, before its windows are torn down.
void destroyViewer() {
    delete theViewer.data();
    cleanupRegistered = false;
}

const QString kContentsPage = QStringLiteral("index.html");

// "qrc:/help/name/12.html" gives 12; "index.html", an empty URL and any other page whose name is
// not a number give -1.
int topicOfUrl(const QUrl &url) {
    const QString name = QFileInfo(url.path()).completeBaseName();
    bool ok = false;
    const int topic = name.toInt(&ok);
    return ok ? topic : -1;
}

// Parses the whole page to get its title. A page that cannot be read gives an empty title, and the
// contents list then shows the file name.
QString titleOf(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.readAll()));
    return document.metaInformation(QTextDocument::DocumentTitle);
}

} // namespace

HelpViewer *HelpViewer::instance() {
    if (!theViewer) {
        theViewer = new HelpViewer;
        // The flag keeps the routine from being registered twice; the destructor clears it, so a
        // later viewer registers again.
        if (!cleanupRegistered) {
            qAddPostRoutine(destroyViewer);
            cleanupRegistered = true;
        }
    }
    return theViewer;
}

HelpViewer *HelpViewer::existingInstance() {
    return theViewer;
}

namespace {

// A frame larger than the area gets a negative offset: 1000 wide in 800 starts 100 to the left.
// placeFor corrects that when it moves the result onto the screen.
QPoint centredOn(const QRect &area, const QSize &frame) {
    return {area.x() + (area.width() - frame.width()) / 2,
            area.y() + (area.height() - frame.height()) / 2};
}

} // namespace

// With a screen of 1920 x 1080 at 0,0, an owner of 600 x 400 at 1000,200 and a frame of 660 x 500,
// the right side would end at 2268, past 1920; the left side starts at 332, so the place is
// 332,200. Edges are computed as x + width because QRect::right() is one less.
QPoint HelpViewer::placeFor(const QRect &owner, const QSize &frame, const QRect &available) {
    constexpr int kGap = 8;
    QPoint place;
    if (owner.isEmpty()) {
        place = centredOn(available, frame);
    } else if (owner.x() + owner.width() + kGap + frame.width() <=
               available.x() + available.width()) {
        place = QPoint(owner.x() + owner.width() + kGap, owner.y());
    } else if (owner.x() - kGap - frame.width() >= available.x()) {
        place = QPoint(owner.x() - kGap - frame.width(), owner.y());
    } else {
        place = centredOn(owner, frame);
    }
    // The title bar first: a window larger than the screen keeps its top-left corner on it.
    place.setX(std::max(available.x(),
                        std::min(place.x(), available.x() + available.width() - frame.width())));
    // A frame 500 high asked for at 700 on a screen 1080 high moves up to 580.
    place.setY(std::max(available.y(),
                        std::min(place.y(), available.y() + available.height() - frame.height())));
    return place;
}

void HelpViewer::showHelp(QWidget *owner, const QString &helpFile, int topic) {
    HelpViewer *viewer = instance();
    // Attached before the visibility test: a change of parent hides the window, and attachTo shows
    // it again only if it was open.
    viewer->attachTo(owner);
    viewer->openTopic(helpFile, topic);
    // Placed when it opens; while it stays open it stays where the user put it.
    if (!viewer->isVisible())
        viewer->placeBeside(owner ? owner->window() : nullptr);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

// Folder and case of the given name do not matter: "docs/Name.HLP" leads to ":/help/name". A
// folder counts only if it holds the contents page, which openTopic falls back on. Being static,
// this may run before any viewer exists, so it sets up the resource itself.
QString HelpViewer::folderOf(const QString &helpFile) {
    initHelpResource();
    const QString name = QFileInfo(helpFile).completeBaseName().toLower();
    if (name.isEmpty())
        return {};
    const QString folder = QStringLiteral(":/help/") + name;
    return QFileInfo::exists(folder + QLatin1Char('/') + kContentsPage) ? folder : QString();
}

HelpViewer::HelpViewer(QWidget *parent) : QWidget(parent, Qt::Window) {
    initHelpResource();
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(tr("Halvex Plugin Wizard Help"));
    // Closing only hides the viewer, so the next request finds it with its size and pages.
    setAttribute(Qt::WA_DeleteOnClose, false);

    back_ = new QToolButton(this);
    back_->setObjectName(QStringLiteral("btnHelpBack"));
    back_->setText(tr("&Back"));
    back_->setToolTip(tr("Back (Alt+Left)"));
    back_->setEnabled(false);
    forward_ = new QToolButton(this);
    forward_->setObjectName(QStringLiteral("btnHelpForward"));
    forward_->setText(tr("&Forward"));
    forward_->setToolTip(tr("Forward (Alt+Right)"));
    forward_->setEnabled(false);
    home_ = new QToolButton(this);
    home_->setObjectName(QStringLiteral("btnHelpContents"));
    home_->setText(tr("&Contents"));
    for (QToolButton *button : {back_, forward_, home_})
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);

    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("lblHelpNote"));
    note_->setWordWrap(true);
    note_->setFrameShape(QFrame::StyledPanel);
    note_->setMargin(4);
    note_->setStyleSheet(QStringLiteral("QLabel { background: #fff8d0; color: black; }"));
    note_->hide();

    contents_ = new QListWidget(this);
    contents_->setObjectName(QStringLiteral("lstHelpContents"));
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    browser_->setOpenExternalLinks(true);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(contents_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({170, 470});
    splitter->setChildrenCollapsible(false);

    auto *bar = new QHBoxLayout;
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addWidget(home_);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(note_);
    layout->addWidget(splitter, 1);
    resize(660, 480);

    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    // Passes the member itself by reference, so loadHelpFile may at most assign it to itself here.
    connect(home_, &QToolButton::clicked, this, [this] { openContents(helpFile_); });
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpViewer::syncToSource);
    // Activation covers the keyboard, itemClicked the single click. Where the platform activates
    // on a single click both arrive, and the second sets the same URL.
    connect(contents_, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        browser_->setSource(item->data(Qt::UserRole).toUrl());
    });
    connect(contents_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        browser_->setSource(item->data(Qt::UserRole).toUrl());
    });
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

HelpViewer::~HelpViewer() {
    // The routine may live in a library that is unloaded before the application ends.
    if (cleanupRegistered && theViewer == this) {
        // The body still sees theViewer pointing here, as a QPointer is cleared only by the base
        // class destructors.
        qRemovePostRoutine(destroyViewer);
        cleanupRegistered = false;
    }
}

bool HelpViewer::loadHelpFile(const QString &helpFile) {
    // The same file again keeps the list and the history. A file that failed to load has an empty
    // folder_, so it is looked up anew.
    if (helpFile.compare(helpFile_, Qt::CaseInsensitive) == 0 && !folder_.isEmpty())
        return true;
    helpFile_ = helpFile;
    folder_ = folderOf(helpFile);
    // Emptied before the check below, so a missing help file does not leave the topics of the
    // previous one behind.
    topics_.clear();
    contents_->clear();
    browser_->clearHistory();
    if (folder_.isEmpty())
        return false;

    const QStringList pages = QDir(folder_).entryList({QStringLiteral("*.html")}, QDir::Files);
    for (const QString &page : pages) {
        bool ok = false;
        const int topic = QFileInfo(page).completeBaseName().toInt(&ok);
        if (ok)
            topics_ << topic;
    }
    // The folder lists names as text, with 10 ahead of 2; sorting the numbers puts 2 first. File
    // names are rebuilt from these numbers, so a page must be named without leading zeros.
    std::sort(topics_.begin(), topics_.end());

    auto addEntry = [this](const QString &page) {
        const QString path = folder_ + QLatin1Char('/') + page;
        QString title = titleOf(path);
        if (title.isEmpty())
            title = page;
        auto *item = new QListWidgetItem(title, contents_);
        // ":/help/name/3.html" becomes "qrc:/help/name/3.html", the form that the browser loads
        // and syncToSource compares.
        item->setData(Qt::UserRole, QUrl(QStringLiteral("qrc") + path));
    };
    addEntry(kContentsPage);
    for (int topic : std::as_const(topics_))
        addEntry(QString::number(topic) + QStringLiteral(".html"));
    return true;
}

bool HelpViewer::openTopic(const QString &helpFile, int topic) {
    if (!loadHelpFile(helpFile)) {
        browser_->clear();
        showNote(tr("The help file %1 is not available.").arg(helpFile));
        // An empty URL has topic -1, so the note just set stays.
        syncToSource({});
        return false;
    }
    if (!topics_.contains(topic)) {
        browser_->setSource(
            QUrl(QStringLiteral("qrc") + folder_ + QLatin1Char('/') + kContentsPage));
        showNote(tr("There is no help topic %1 in %2; here are the contents instead.")
                     .arg(topic)
                     .arg(helpFile));
        return false;
    }
    browser_->setSource(QUrl(QStringLiteral("qrc%1/%2.html").arg(folder_).arg(topic)));
    // Needed although syncToSource drops notes too: it skips a note that is not visible, as in a
    // viewer not yet shown.
    showNote({});
    return true;
}

void HelpViewer::openContents(const QString &helpFile) {
    if (!loadHelpFile(helpFile)) {
        showNote(tr("The help file %1 is not available.").arg(helpFile));
        return;
    }
    browser_->setSource(QUrl(QStringLiteral("qrc") + folder_ + QLatin1Char('/') + kContentsPage));
    // syncToSource keeps the note on the contents page, so it has to be cleared here.
    showNote({});
}

void HelpViewer::showNote(const QString &text) {
    note_->setText(text);
    note_->setVisible(!text.isEmpty());
}

int HelpViewer::currentTopic() const {
    return browser_->source().isEmpty() ? -1 : topicOfUrl(browser_->source());
}

QString HelpViewer::currentTitle() const {
    return browser_->documentTitle();
}

QString HelpViewer::note() const {
    return note_->text();
}

void HelpViewer::syncToSource(const QUrl &url) {
    // A link followed inside a page leaves the note of an earlier request behind.
    if (note_->isVisible() && topicOfUrl(url) >= 0)
        showNote({});
    for (int row = 0; row < contents_->count(); ++row) {
        QListWidgetItem *item = contents_->item(row);
        // Comparing paths leaves out the fragment, so "3.html#part" still selects the entry of
        // topic 3. A page that is not listed leaves the selection as it was.
        if (item->data(Qt::UserRole).toUrl().path() == url.path()) {
            const QSignalBlocker blocker(contents_);
            contents_->setCurrentItem(item);
            break;
        }
    }
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? tr("Halvex Plugin Wizard Help")
                                   : tr("Halvex Plugin Wizard Help - %1").arg(title));
}

void HelpViewer::attachTo(QWidget *owner) {
    // A modal window blocks every window that is not its own, so the viewer becomes a window
    // of the asking window for as long as that one is shown.
    QWidget *window = owner ? owner->window() : nullptr;
    // Help asked for from the viewer itself: a window cannot be its own parent.
    if (window == this)
        return;
    if (window == parentWidget() && window == ownerWindow_)
        return;
    if (ownerWindow_)
        ownerWindow_->removeEventFilter(this);
    // setParent hides the window and can lose its position, so both are saved here and restored
    // below.
    const QRect frame = geometry();
    const bool wasVisible = isVisible();
    setParent(window, Qt::Window);
    setGeometry(frame);
    ownerWindow_ = window;
    if (window)
        window->installEventFilter(this);
    if (wasVisible)
        show();
}

void HelpViewer::placeBeside(const QWidget *window) {
    const QScreen *screen = window ? window->screen() : this->screen();
    if (!screen)
        return;
    // A window's frame is known once it is shown; the viewer takes the asking window's.
    QMargins frameMargins;
    // Stays empty without a visible asking window, and placeFor then centres the viewer on the
    // screen.
    QRect ownerFrame;
    if (window && window->isVisible()) {
        ownerFrame = window->frameGeometry();
        const QRect inner = window->geometry();
        frameMargins =
            QMargins(inner.left() - ownerFrame.left(), inner.top() - ownerFrame.top(),
                     ownerFrame.right() - inner.right(), ownerFrame.bottom() - inner.bottom());
    }
    // With borders of 8 and a title bar of 31, 660 x 480 becomes 676 x 519.
    const QSize frame = size().grownBy(frameMargins);
    // move() places a window by its frame.
    move(placeFor(ownerFrame, frame, screen->availableGeometry()));
}

// Giving up the parent keeps the viewer alive when that window is deleted, since Qt deletes
// children with their parent. The geometry is carried over so that the next opening has the user's
// size.
void HelpViewer::detach() {
    if (ownerWindow_)
        ownerWindow_->removeEventFilter(this);
    ownerWindow_ = nullptr;
    const QRect frame = geometry();
    setParent(nullptr, Qt::Window);
    setGeometry(frame);
    hide();
}

// A spontaneous hide comes from the window system, as when the window is minimised, and leaves the
// viewer attached.
bool HelpViewer::eventFilter(QObject *watched, QEvent *event) {
    // Closing the asking window closes its help, and the viewer survives that window.
    if (watched == ownerWindow_ && event->type() == QEvent::Hide && !event->spontaneous())
        detach();
    return QWidget::eventFilter(watched, event);
}

} // namespace halvex
