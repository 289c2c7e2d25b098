#include "wizard/HelpViewer.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// The pages live in a static library, so their resource has to be pulled in by name.
static void initHelpResource() {
    Q_INIT_RESOURCE(help);
}

namespace halvex {

namespace {

QPointer<HelpViewer> theViewer;
bool cleanupRegistered = false;

// Runs while the application is being destroyed, before its windows are torn down.
void destroyViewer() {
    delete theViewer.data();
    cleanupRegistered = false;
}

const QString kContentsPage = QStringLiteral("index.html");

int topicOfUrl(const QUrl &url) {
    const QString name = QFileInfo(url.path()).completeBaseName();
    bool ok = false;
    const int topic = name.toInt(&ok);
    return ok ? topic : -1;
}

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

void HelpViewer::showHelp(QWidget *owner, const QString &helpFile, int topic) {
    HelpViewer *viewer = instance();
    viewer->attachTo(owner);
    viewer->openTopic(helpFile, topic);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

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
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("btnHelpBack"));
    m_back->setText(tr("&Back"));
    m_back->setToolTip(tr("Back (Alt+Left)"));
    m_back->setEnabled(false);
    m_forward = new QToolButton(this);
    m_forward->setObjectName(QStringLiteral("btnHelpForward"));
    m_forward->setText(tr("&Forward"));
    m_forward->setToolTip(tr("Forward (Alt+Right)"));
    m_forward->setEnabled(false);
    m_home = new QToolButton(this);
    m_home->setObjectName(QStringLiteral("btnHelpContents"));
    m_home->setText(tr("&Contents"));
    for (QToolButton *button : {m_back, m_forward, m_home})
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lblHelpNote"));
    m_note->setWordWrap(true);
    m_note->setFrameShape(QFrame::StyledPanel);
    m_note->setMargin(4);
    m_note->setStyleSheet(QStringLiteral("QLabel { background: #fff8d0; color: black; }"));
    m_note->hide();

    m_contents = new QListWidget(this);
    m_contents->setObjectName(QStringLiteral("lstHelpContents"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenExternalLinks(true);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_contents);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({170, 470});
    splitter->setChildrenCollapsible(false);

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addWidget(m_home);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_note);
    layout->addWidget(splitter, 1);
    resize(660, 480);

    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_home, &QToolButton::clicked, this, [this] { openContents(m_helpFile); });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpViewer::syncToSource);
    connect(m_contents, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        m_browser->setSource(item->data(Qt::UserRole).toUrl());
    });
    connect(m_contents, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_browser->setSource(item->data(Qt::UserRole).toUrl());
    });
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

HelpViewer::~HelpViewer() {
    // The routine may live in a library that is unloaded before the application ends.
    if (cleanupRegistered && theViewer == this) {
        qRemovePostRoutine(destroyViewer);
        cleanupRegistered = false;
    }
}

bool HelpViewer::loadHelpFile(const QString &helpFile) {
    if (helpFile.compare(m_helpFile, Qt::CaseInsensitive) == 0 && !m_folder.isEmpty())
        return true;
    m_helpFile = helpFile;
    m_folder = folderOf(helpFile);
    m_topics.clear();
    m_contents->clear();
    m_browser->clearHistory();
    if (m_folder.isEmpty())
        return false;

    const QStringList pages = QDir(m_folder).entryList({QStringLiteral("*.html")}, QDir::Files);
    for (const QString &page : pages) {
        bool ok = false;
        const int topic = QFileInfo(page).completeBaseName().toInt(&ok);
        if (ok)
            m_topics << topic;
    }
    std::sort(m_topics.begin(), m_topics.end());

    auto addEntry = [this](const QString &page) {
        const QString path = m_folder + QLatin1Char('/') + page;
        QString title = titleOf(path);
        if (title.isEmpty())
            title = page;
        auto *item = new QListWidgetItem(title, m_contents);
        item->setData(Qt::UserRole, QUrl(QStringLiteral("qrc") + path));
    };
    addEntry(kContentsPage);
    for (int topic : std::as_const(m_topics))
        addEntry(QString::number(topic) + QStringLiteral(".html"));
    return true;
}

bool HelpViewer::openTopic(const QString &helpFile, int topic) {
    if (!loadHelpFile(helpFile)) {
        m_browser->clear();
        showNote(tr("The help file %1 is not available.").arg(helpFile));
        syncToSource({});
        return false;
    }
    if (!m_topics.contains(topic)) {
        m_browser->setSource(
            QUrl(QStringLiteral("qrc") + m_folder + QLatin1Char('/') + kContentsPage));
        showNote(tr("There is no help topic %1 in %2; here are the contents instead.")
                     .arg(topic)
                     .arg(helpFile));
        return false;
    }
    m_browser->setSource(QUrl(QStringLiteral("qrc%1/%2.html").arg(m_folder).arg(topic)));
    showNote({});
    return true;
}

void HelpViewer::openContents(const QString &helpFile) {
    if (!loadHelpFile(helpFile)) {
        showNote(tr("The help file %1 is not available.").arg(helpFile));
        return;
    }
    m_browser->setSource(QUrl(QStringLiteral("qrc") + m_folder + QLatin1Char('/') + kContentsPage));
    showNote({});
}

void HelpViewer::showNote(const QString &text) {
    m_note->setText(text);
    m_note->setVisible(!text.isEmpty());
}

int HelpViewer::currentTopic() const {
    return m_browser->source().isEmpty() ? -1 : topicOfUrl(m_browser->source());
}

QString HelpViewer::currentTitle() const {
    return m_browser->documentTitle();
}

QString HelpViewer::note() const {
    return m_note->text();
}

void HelpViewer::syncToSource(const QUrl &url) {
    // A link followed inside a page leaves the note of an earlier request behind.
    if (m_note->isVisible() && topicOfUrl(url) >= 0)
        showNote({});
    for (int row = 0; row < m_contents->count(); ++row) {
        QListWidgetItem *item = m_contents->item(row);
        if (item->data(Qt::UserRole).toUrl().path() == url.path()) {
            const QSignalBlocker blocker(m_contents);
            m_contents->setCurrentItem(item);
            break;
        }
    }
    const QString title = m_browser->documentTitle();
    setWindowTitle(title.isEmpty() ? tr("Halvex Plugin Wizard Help")
                                   : tr("Halvex Plugin Wizard Help - %1").arg(title));
}

void HelpViewer::attachTo(QWidget *owner) {
    // A modal window blocks every window that is not its own, so the viewer becomes a window
    // of the asking window for as long as that one is shown.
    QWidget *window = owner ? owner->window() : nullptr;
    if (window == this)
        return;
    if (window == parentWidget() && window == m_ownerWindow)
        return;
    if (m_ownerWindow)
        m_ownerWindow->removeEventFilter(this);
    const QRect frame = geometry();
    const bool wasVisible = isVisible();
    setParent(window, Qt::Window);
    setGeometry(frame);
    m_ownerWindow = window;
    if (window)
        window->installEventFilter(this);
    if (wasVisible)
        show();
}

void HelpViewer::detach() {
    if (m_ownerWindow)
        m_ownerWindow->removeEventFilter(this);
    m_ownerWindow = nullptr;
    const QRect frame = geometry();
    setParent(nullptr, Qt::Window);
    setGeometry(frame);
    hide();
}

bool HelpViewer::eventFilter(QObject *watched, QEvent *event) {
    // Closing the asking window closes its help, and the viewer survives that window.
    if (watched == m_ownerWindow && event->type() == QEvent::Hide && !event->spontaneous())
        detach();
    return QWidget::eventFilter(watched, event);
}

} // namespace halvex
