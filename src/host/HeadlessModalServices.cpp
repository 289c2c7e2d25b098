/*
 * Stands in for modal windows by writing a text record of each request to the stream and returning
 * a fixed answer at once. The owner widget is ignored throughout. For a message box, the flags
 * select both the icon and button names in the record and the answer the caller gets. Each request
 * flushes the stream before returning, so its record is out before the caller acts on the answer.
 */
#include "host/HeadlessModalServices.h"

#include "host/HostReport.h"

#include <QStringList>

namespace halvex {

namespace {

const char *iconName(int flags) {
    switch (flags & 0xF0) {
    case mb::ICONERROR:
        return "error";
    case mb::ICONQUESTION:
        return "question";
    case mb::ICONEXCLAMATION:
        return "exclamation";
    case mb::ICONINFORMATION:
        return "information";
    default:
        return "no icon";
    }
}

// Unlisted button sets read as "OK", in step with defaultResult, which answers OK for them.
const char *buttonsName(int flags) {
    switch (flags & 0x0F) {
    case mb::OKCANCEL:
        return "OK, Cancel";
    case mb::YESNOCANCEL:
        return "Yes, No, Cancel";
    case mb::YESNO:
        return "Yes, No";
    default:
        return "OK";
    }
}

} // namespace

// Looks only at the low four bits, so the icon and other higher flags cannot change the answer.
int HeadlessModalServices::defaultResult(int flags) {
    switch (flags & 0x0F) {
    case mb::YESNOCANCEL:
    case mb::YESNO:
        return id::YES;
    default:
        return id::OK;
    }
}

const char *HeadlessModalServices::resultName(int result) {
    switch (result) {
    case id::OK:
        return "OK";
    case id::CANCEL:
        return "Cancel";
    case id::YES:
        return "Yes";
    case id::NO:
        return "No";
    default:
        return "?";
    }
}

// Indents each line by two blanks but leaves empty ones bare: "a\n\nb" prints "  a", an empty line
// and "  b". An empty text still prints one line break.
void HeadlessModalServices::printIndented(const QString &text) {
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!line.isEmpty())
            out_ << "  " << escaped(line.toStdString());
        out_ << '\n';
    }
}

int HeadlessModalServices::messageBox(QWidget *, const QString &text, const QString &caption,
                                      int flags) {
    const int result = defaultResult(flags);
    out_ << "message box " << quoted(caption) << " [" << iconName(flags) << "; "
         << buttonsName(flags) << "]\n";
    printIndented(text);
    out_ << "  answered " << resultName(result) << '\n';
    out_.flush();
    return result;
}

QString HeadlessModalServices::inputBox(QWidget *, const QString &caption, const QString &prompt,
                                        const QString &initial) {
    out_ << "input box " << quoted(caption) << '\n';
    printIndented(prompt);
    out_ << "  answered " << quoted(initial) << '\n';
    out_.flush();
    // Returned unchanged even when empty, so the caller sees an accepted box, not a cancelled one.
    return initial;
}

std::optional<QString> HeadlessModalServices::openFile(QWidget *, const OpenFileRequest &request) {
    out_ << "open-file dialog " << quoted(request.filter) << "\n  answered Cancel\n";
    out_.flush();
    return std::nullopt;
}

void HeadlessModalServices::showHelp(QWidget *, const QString &helpFile, int topic) {
    out_ << "help " << quoted(helpFile) << " topic " << topic << '\n';
    out_.flush();
}

} // namespace halvex
