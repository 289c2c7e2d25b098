#include "app/CliRun.h"

#include "app/CliAnswers.h"
#include "app/CliOptions.h"
#include "generator/Checks.h"
#include "generator/Finish.h"
#include "generator/Generator.h"

#include <QFile>
#include <iostream>
#include <iterator>
#include <optional>

#ifndef HALVEX_VERSION
#define HALVEX_VERSION "unknown"
#endif

namespace halvex {

namespace {

constexpr const char *kPrefix = "halvex-plugin-gen: ";

QByteArray readAnswers(const std::string &fileName, std::istream &in) {
    if (fileName == "-") {
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        if (in.bad())
            throw AnswersError("cannot read the answers from standard input");
        return QByteArray::fromStdString(text);
    }
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw AnswersError("cannot read answers file " + fileName + ": " +
                           file.errorString().toStdString());
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AnswersError("cannot read answers file " + fileName + ": " +
                           file.errorString().toStdString());
    return data;
}

// The checks in the order the wizard's walk meets them; the Advanced page is only on the
// Interactive walk. Finish's own check of the unit file name comes last.
std::optional<std::string> firstFailedCheck(const PluginDescription &d) {
    if (auto message = ValidateButtons(d))
        return message;
    if (auto message = ValidateMenus(d))
        return message;
    if (d.isInteractive()) {
        if (auto message = ValidateAdvanced(d))
            return message;
    }
    return CheckUnitFileName(d);
}

void showText(std::ostream &out, const std::string &fileName, const char *what,
              const std::string &text) {
    out << "==> " << what << ", would be written to " << fileName << " <==\n" << text;
}

int generate(const CliOptions &options, std::istream &in, std::ostream &out, std::ostream &err) {
    std::vector<std::string> warnings;
    PluginDescription d;
    try {
        const std::string source = options.answersFile == "-" ? "<stdin>" : options.answersFile;
        d = parseAnswers(readAnswers(options.answersFile, in), source, warnings);
    } catch (const AnswersError &e) {
        err << kPrefix << e.what() << '\n';
        return kCliBadInput;
    }
    for (const std::string &warning : warnings)
        err << kPrefix << warning << '\n';

    if (auto message = firstFailedCheck(d)) {
        err << kPrefix << *message << '\n';
        return kCliCheckFailed;
    }

    if (options.dryRun) {
        showText(out, d.edtFileName, "plug-in unit", buildUnitText(d));
        showText(out, d.edtProjName, "library project", buildProjectText(d));
        if (d.cbCreateShare)
            showText(out, d.edtSharedUnit, "shared unit", buildSharedUnitText(d));
        out.flush();
        return kCliWritten;
    }

    std::string buffer;
    try {
        const FinishResult result = finish(d, buffer, [&out](const std::string &fileName) {
            // Printed as each file lands, so that a later failure still shows what was kept.
            out << fileName << std::endl;
        });
        if (!result.checked) {
            err << kPrefix << result.checkMessage << '\n';
            return kCliCheckFailed;
        }
    } catch (const std::exception &e) {
        err << kPrefix << e.what() << '\n';
        return kCliWriteFailed;
    }
    return kCliWritten;
}

} // namespace

int runCli(const std::vector<std::string> &args, std::istream &in, std::ostream &out,
           std::ostream &err) {
    CliOptions options;
    try {
        options = parseCliArguments(args);
    } catch (const CliUsageError &e) {
        err << kPrefix << e.what() << '\n';
        return kCliBadInput;
    }

    switch (options.command) {
    case CliOptions::Command::Help:
        out << cliUsageText();
        return kCliWritten;
    case CliOptions::Command::Version:
        out << "halvex-plugin-gen " << HALVEX_VERSION << '\n';
        return kCliWritten;
    case CliOptions::Command::PrintDefaults: {
        const QByteArray json = answersJson(PluginDescription{});
        out.write(json.constData(), json.size());
        return kCliWritten;
    }
    case CliOptions::Command::Generate:
        break;
    }
    return generate(options, in, out, err);
}

} // namespace halvex
