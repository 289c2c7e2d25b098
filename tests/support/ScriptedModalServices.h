#pragma once

#include "platform/ModalServices.h"

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace halvex {

// Modal services for tests: answers come from queues the test fills beforehand, and every
// call is recorded so the test can check what the user would have seen. A call that finds
// its queue empty is answered with a harmless default (OK, the initial text, Cancel) and
// marked unexpected, so a test that scripted too little fails on an assertion instead of
// blocking on a window.
class ScriptedModalServices : public ModalServices {
public:
    enum class CallKind { MessageBox, InputBox, OpenFile, ShowHelp };

    struct Call {
        CallKind kind = CallKind::MessageBox;
        const QWidget *owner = nullptr; // identity only; never dereferenced here
        // Message box
        QString text;
        QString caption; // also the input box's caption
        int flags = 0;
        // Input box
        QString prompt;
        QString initial;
        // Open-file dialog
        OpenFileRequest request;
        // Help
        QString helpFile;
        int topic = 0;
        // What the call returned
        int result = 0;                    // message box
        QString answer;                    // input box
        std::optional<QString> chosenFile; // open-file dialog
        bool unexpected = false;           // no scripted answer was left
    };

    // Scripting: each call takes the next answer of its kind.
    void pushMessageBoxResult(int idResult);
    void pushInputAnswer(const QString &text);
    void pushInputCancel(); // the input box then returns its initial text
    void pushOpenFile(const QString &fullPath);
    void pushOpenFileCancel();

    // Called with each recorded call before it returns, e.g. to look at the form while the
    // "dialog" is up.
    std::function<void(const Call &)> onCall;

    const std::vector<Call> &calls() const { return calls_; }
    std::vector<Call> callsOf(CallKind kind) const;
    int countOf(CallKind kind) const;
    bool hadUnexpectedCalls() const;
    std::vector<Call> unexpectedCalls() const;
    // Scripted answers no call has taken yet.
    int pendingAnswers() const;
    void clearCalls() { calls_.clear(); }

    int messageBox(QWidget *owner, const QString &text, const QString &caption, int flags) override;
    QString inputBox(QWidget *owner, const QString &caption, const QString &prompt,
                     const QString &initial) override;
    std::optional<QString> openFile(QWidget *owner, const OpenFileRequest &request) override;
    void showHelp(QWidget *owner, const QString &helpFile, int topic) override;

private:
    const Call &record(Call call);

    std::deque<int> messageBoxResults_;
    std::deque<std::optional<QString>> inputAnswers_;
    std::deque<std::optional<QString>> openFileAnswers_;
    std::vector<Call> calls_;
};

const char *toString(ScriptedModalServices::CallKind kind);

} // namespace halvex
