#include "cli/CliRun.h"

#include "cli/AnswersJson.h"
#include "cli/AnswersReader.h"
#include "cli/CliOptions.h"
#include "cli/NameWarnings.h"
#include "cli/OutputFolder.h"
#include "generator/Checks.h"
#include "generator/CppAddin.h"
#include "generator/Finish.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <ostream>

#ifndef HALVEX_VERSION
#define HALVEX_VERSION "unknown"
#endif

namespace halvex {

namespace {

constexpr const char *kPrefix = "halvex-plugin-gen: ";

PluginDescription readAnswersFrom(const std::string &fileName, ByteSource &in,
                                  std::vector<std::string> &warnings) {
    if (fileName == "-")
        return readAnswers(in, "<stdin>", warnings);
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw AnswersError("cannot read answers file " + fileName + ": " + std::strerror(errno));
    FdSource file(fd, true);
    return readAnswers(file, fileName, warnings);
}

// The checks in the order the wizard's walk meets them: the button editor's refusal of a name
// comes at Add, before the Buttons page is left; the Advanced page is only on the Interactive
// walk. Finish's own check of the unit file name comes last.
std::optional<std::string> firstFailedCheck(const PluginDescription &d) {
    if (const auto refused = checkButtonNames(d))
        return "buttons[" + std::to_string(refused->index) + "].name " +
               jsonQuoted(d.lstButtons[refused->index].Name) + ": " + refused->message;
    if (auto message = ValidateButtons(d))
        return message;
    if (auto message = ValidateMenus(d))
        return message;
    if (d.isInteractive()) {
        if (auto message = ValidateAdvanced(d))
            return message;
    }
    return checkUnitFileName(d);
}

FinishTargets targetsFor(const PluginDescription &d, const CliOptions &options) {
    const bool cpp = options.language == CliOptions::Language::Cpp;
    const FinishTargets typed = cpp ? cppTargetsAsTyped(d) : targetsAsTyped(d);
    if (options.outputDir.empty())
        return typed;
    const OutputFolder folder(options.outputDir);
    FinishTargets targets{folder.resolve("unitFile", typed.unitFile),
                          folder.resolve("projectFile", typed.projectFile), typed.sharedUnitFile};
    if (d.cbCreateShare && !cpp)
        targets.sharedUnitFile = folder.resolve("sharedUnit", typed.sharedUnitFile);
    return targets;
}

void reportWriteError(std::ostream &err, const FileWriteError &e) {
    err << kPrefix << e.what() << '\n';
    if (!e.reason().empty())
        err << "  " << e.reason() << '\n';
}

// A dry run shows each text under a heading as it is built, after the file it would go to has
// been found writable: it stops where the real run would.
int showFiles(const std::vector<FinishFile> &files, std::ostream &out, std::ostream &err) {
    for (const FinishFile &file : files) {
        try {
            checkGeneratedFile(file.fileName);
        } catch (const FileWriteError &e) {
            reportWriteError(err, e);
            return kCliWriteFailed;
        }
        out << "==> " << file.what << ", would be written to " << file.fileName << " <==\n";
        UnitBuffer text([&out](std::string_view piece) {
            out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        });
        file.build(text);
        text.finish();
    }
    return kCliWritten;
}

int generate(const CliOptions &options, ByteSource &in, std::ostream &out, std::ostream &err) {
    std::vector<std::string> warnings;
    PluginDescription d;
    FinishTargets targets;
    try {
        d = readAnswersFrom(options.answersFile, in, warnings);
        targets = targetsFor(d, options);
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
    const bool cpp = options.language == CliOptions::Language::Cpp;
    const std::vector<FinishFile> files =
        cpp ? cppFinishFiles(d, targets) : finishFiles(d, targets);
    const std::vector<std::string> names =
        cpp ? cppNameWarnings(d, cppSourceReference(targets.unitFile, targets.projectFile))
            : nameWarnings(d);
    for (const std::string &warning : names)
        err << kPrefix << warning << '\n';
    for (const std::string &warning : sameFileWarnings(files))
        err << kPrefix << "warning: " << warning << '\n';

    if (options.dryRun)
        return showFiles(files, out, err);
    try {
        finishStreaming(d, files, [&out](const std::string &name) {
            // Printed as each file lands, so that a later failure still shows what was kept.
            out << name << std::endl;
        });
    } catch (const FileWriteError &e) {
        reportWriteError(err, e);
        return kCliWriteFailed;
    }
    return kCliWritten;
}

int run(const std::vector<std::string> &args, ByteSource &in, std::ostream &out,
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
        out << "halvex-plugin-gen (Halvex) " << HALVEX_VERSION << '\n';
        return kCliWritten;
    case CliOptions::Command::PrintDefaults:
        out << answersJson(PluginDescription{});
        return kCliWritten;
    case CliOptions::Command::Generate:
        break;
    }
    return generate(options, in, out, err);
}

} // namespace

int runCli(const std::vector<std::string> &args, ByteSource &in, std::ostream &out,
           std::ostream &err) {
    int status = run(args, in, out, err);
    // What was printed is part of the result: a help text or defaults that never arrived, or
    // a list of written files cut short, is a failure, whatever else went well.
    if (!out.flush()) {
        err << kPrefix << "cannot write to standard output";
        if (const auto *fd = dynamic_cast<const FdOutputBuffer *>(out.rdbuf()); fd && fd->error())
            err << ": " << std::strerror(fd->error());
        err << '\n';
        if (status == kCliWritten)
            status = kCliWriteFailed;
    }
    return status;
}

} // namespace halvex
