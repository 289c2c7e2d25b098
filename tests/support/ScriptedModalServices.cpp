/*
 * Plays the user for code that asks its questions through ModalServices, without opening a window.
 * The push methods append to one of three queues, and messageBox, inputBox and openFile each take
 * from the front of their own, so order counts within a kind but not between kinds. A service call
 * fills a Call with its arguments and its answer and passes it to record, which stores it, runs
 * onCall and hands back the entry that the return value is read from. The query methods only read
 * that list.
 */
#include "support/ScriptedModalServices.h"

#include <algorithm>

namespace halvex {

void ScriptedModalServices::pushMessageBoxResult(int idResult) {
    messageBoxResults_.push_back(idResult);
}

void ScriptedModalServices::pushInputAnswer(const QString &text) {
    inputAnswers_.emplace_back(text);
}

void ScriptedModalServices::pushInputCancel() {
    // A cancel is an entry of its own: it uses up one turn and is not marked unexpected, unlike a
    // call that finds the queue empty.
    inputAnswers_.emplace_back(std::nullopt);
}

void ScriptedModalServices::pushOpenFile(const QString &fullPath) {
    openFileAnswers_.emplace_back(fullPath);
}

void ScriptedModalServices::pushOpenFileCancel() {
    openFileAnswers_.emplace_back(std::nullopt);
}

// Returns copies, which stay valid when later calls grow the list or clearCalls empties it.
std::vector<ScriptedModalServices::Call> ScriptedModalServices::callsOf(CallKind kind) const {
    std::vector<Call> result;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(result),
                 [kind](const Call &call) { return call.kind == kind; });
    return result;
}

int ScriptedModalServices::countOf(CallKind kind) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                          [kind](const Call &call) { return call.kind == kind; }));
}

bool ScriptedModalServices::hadUnexpectedCalls() const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [](const Call &call) { return call.unexpected; });
}

std::vector<ScriptedModalServices::Call> ScriptedModalServices::unexpectedCalls() const {
    std::vector<Call> result;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(result),
                 [](const Call &call) { return call.unexpected; });
    return result;
}

// Zero at the end of a test shows that each scripted question was really asked.
int ScriptedModalServices::pendingAnswers() const {
    return static_cast<int>(messageBoxResults_.size() + inputAnswers_.size() +
                            openFileAnswers_.size());
}

// The reference points into calls_ and holds only until the list changes, so callers copy the
// field they need at once.
const ScriptedModalServices::Call &ScriptedModalServices::record(Call call) {
    // Stored before the hook runs, so that the hook also finds the current call in calls().
    calls_.push_back(std::move(call));
    // Hand the hook a copy: it may call back into this object and grow the vector.
    if (onCall) {
        const Call copy = calls_.back();
        onCall(copy);
    }
    return calls_.back();
}

int ScriptedModalServices::messageBox(QWidget *owner, const QString &text, const QString &caption,
                                      int flags) {
    Call call;
    call.kind = CallKind::MessageBox;
    call.owner = owner;
    call.text = text;
    call.caption = caption;
    call.flags = flags;
    // The answer is settled before recording, so that the hook and the list see it too.
    if (messageBoxResults_.empty()) {
        call.unexpected = true;
        call.result = id::OK;
    } else {
        call.result = messageBoxResults_.front();
        messageBoxResults_.pop_front();
    }
    return record(std::move(call)).result;
}

QString ScriptedModalServices::inputBox(QWidget *owner, const QString &caption,
                                        const QString &prompt, const QString &initial) {
    Call call;
    call.kind = CallKind::InputBox;
    call.owner = owner;
    call.caption = caption;
    call.prompt = prompt;
    call.initial = initial;
    if (inputAnswers_.empty()) {
        call.unexpected = true;
        call.answer = initial;
    } else {
        // A queued cancel holds nullopt and gives back the initial text, while queued text is
        // returned as it is, even when empty.
        call.answer = inputAnswers_.front().value_or(initial);
        inputAnswers_.pop_front();
    }
    return record(std::move(call)).answer;
}

std::optional<QString> ScriptedModalServices::openFile(QWidget *owner,
                                                       const OpenFileRequest &request) {
    Call call;
    call.kind = CallKind::OpenFile;
    call.owner = owner;
    call.request = request;
    if (openFileAnswers_.empty()) {
        // chosenFile keeps its nullopt, the same answer as a scripted cancel; only this flag tells
        // the two apart.
        call.unexpected = true;
    } else {
        call.chosenFile = openFileAnswers_.front();
        openFileAnswers_.pop_front();
    }
    return record(std::move(call)).chosenFile;
}

void ScriptedModalServices::showHelp(QWidget *owner, const QString &helpFile, int topic) {
    // Help needs no answer, so a help call is never unexpected.
    Call call;
    call.kind = CallKind::ShowHelp;
    call.owner = owner;
    call.helpFile = helpFile;
    call.topic = topic;
    record(std::move(call));
}

const char *toString(ScriptedModalServices::CallKind kind) {
    switch (kind) {
    case ScriptedModalServices::CallKind::MessageBox:
        return "messageBox";
    case ScriptedModalServices::CallKind::InputBox:
        return "inputBox";
    case ScriptedModalServices::CallKind::OpenFile:
        return "openFile";
    case ScriptedModalServices::CallKind::ShowHelp:
        return "showHelp";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

} // namespace halvex
