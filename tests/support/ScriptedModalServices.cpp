#include "support/ScriptedModalServices.h"

#include <algorithm>

namespace halvex {

void ScriptedModalServices::pushMessageBoxResult(int idResult) {
    m_messageBoxResults.push_back(idResult);
}

void ScriptedModalServices::pushInputAnswer(const QString &text) {
    m_inputAnswers.emplace_back(text);
}

void ScriptedModalServices::pushInputCancel() {
    m_inputAnswers.emplace_back(std::nullopt);
}

void ScriptedModalServices::pushOpenFile(const QString &fullPath) {
    m_openFileAnswers.emplace_back(fullPath);
}

void ScriptedModalServices::pushOpenFileCancel() {
    m_openFileAnswers.emplace_back(std::nullopt);
}

std::vector<ScriptedModalServices::Call> ScriptedModalServices::callsOf(CallKind kind) const {
    std::vector<Call> result;
    std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(result),
                 [kind](const Call &call) { return call.kind == kind; });
    return result;
}

int ScriptedModalServices::countOf(CallKind kind) const {
    return static_cast<int>(std::count_if(m_calls.begin(), m_calls.end(),
                                          [kind](const Call &call) { return call.kind == kind; }));
}

bool ScriptedModalServices::hadUnexpectedCalls() const {
    return std::any_of(m_calls.begin(), m_calls.end(),
                       [](const Call &call) { return call.unexpected; });
}

std::vector<ScriptedModalServices::Call> ScriptedModalServices::unexpectedCalls() const {
    std::vector<Call> result;
    std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(result),
                 [](const Call &call) { return call.unexpected; });
    return result;
}

int ScriptedModalServices::pendingAnswers() const {
    return static_cast<int>(m_messageBoxResults.size() + m_inputAnswers.size() +
                            m_openFileAnswers.size());
}

const ScriptedModalServices::Call &ScriptedModalServices::record(Call call) {
    m_calls.push_back(std::move(call));
    // Hand the hook a copy: it may call back into this object and grow the vector.
    if (onCall) {
        const Call copy = m_calls.back();
        onCall(copy);
    }
    return m_calls.back();
}

int ScriptedModalServices::messageBox(QWidget *owner, const QString &text, const QString &caption,
                                      int flags) {
    Call call;
    call.kind = CallKind::MessageBox;
    call.owner = owner;
    call.text = text;
    call.caption = caption;
    call.flags = flags;
    if (m_messageBoxResults.empty()) {
        call.unexpected = true;
        call.result = id::OK;
    } else {
        call.result = m_messageBoxResults.front();
        m_messageBoxResults.pop_front();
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
    if (m_inputAnswers.empty()) {
        call.unexpected = true;
        call.answer = initial;
    } else {
        call.answer = m_inputAnswers.front().value_or(initial);
        m_inputAnswers.pop_front();
    }
    return record(std::move(call)).answer;
}

std::optional<QString> ScriptedModalServices::openFile(QWidget *owner,
                                                       const OpenFileRequest &request) {
    Call call;
    call.kind = CallKind::OpenFile;
    call.owner = owner;
    call.request = request;
    if (m_openFileAnswers.empty()) {
        call.unexpected = true;
    } else {
        call.chosenFile = m_openFileAnswers.front();
        m_openFileAnswers.pop_front();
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
    return "?";
}

} // namespace halvex
