#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class QLabel;
class QListWidget;
class QTextBrowser;
class QToolButton;

namespace halvex {

// The help window: the pages of one help file, a contents list beside them and back/forward
// through the pages visited. It is not modal and there is one per application, reused and
// raised on each request. Help files are shipped as Qt resources; "name.hlp" is looked up
// under :/help/name/, with the contents in index.html and topic n in n.html.
class HelpViewer : public QWidget {
    Q_OBJECT

public:
    // The application's viewer, created on first use. It is destroyed with the application.
    static HelpViewer *instance();
    ~HelpViewer() override;
    // The viewer if one was created and still lives, else null.
    static HelpViewer *existingInstance();
    // The handler the wizard's modal services use: opens the viewer on owner's window at topic.
    static void showHelp(QWidget *owner, const QString &helpFile, int topic);

    // Shows topic of helpFile; an unknown topic shows the contents with a note. Returns
    // whether the topic exists.
    bool openTopic(const QString &helpFile, int topic);
    void openContents(const QString &helpFile);

    // The topic shown, or -1 on the contents page or with nothing shown.
    int currentTopic() const;
    QString currentTitle() const;
    // The note above the page, empty when none is shown.
    QString note() const;
    QString helpFile() const { return helpFile_; }
    // Topic numbers of the current help file, ascending.
    QList<int> topics() const { return topics_; }

    // Where a window of frame size `frame` opens for an owner window whose frame is `owner`:
    // beside it, right if there is room, else left, its top at the owner's top; centred on it
    // when neither side has room; in the middle of the screen without an owner; and in every
    // case moved wholly onto `available`, the usable part of the screen.
    static QPoint placeFor(const QRect &owner, const QSize &frame, const QRect &available);

    // The resource folder of a help file, or empty when it is not shipped.
    static QString folderOf(const QString &helpFile);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit HelpViewer(QWidget *parent = nullptr);

    bool loadHelpFile(const QString &helpFile);
    void showNote(const QString &text);
    void attachTo(QWidget *owner);
    void placeBeside(const QWidget *window);
    void detach();
    void syncToSource(const QUrl &url);

    QString helpFile_;
    QString folder_;
    QList<int> topics_;
    QPointer<QWidget> ownerWindow_;

    QToolButton *back_ = nullptr;
    QToolButton *forward_ = nullptr;
    QToolButton *home_ = nullptr;
    QLabel *note_ = nullptr;
    QListWidget *contents_ = nullptr;
    QTextBrowser *browser_ = nullptr;
};

} // namespace halvex
