#include "app/CliRun.h"

#include "app/CliAnswers.h"
#include "app/CliOptions.h"
#include "generator/Checks.h"
#include "generator/Finish.h"
#include "generator/Generator.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#ifndef HALVEX_VERSION
#define HALVEX_VERSION "unknown"
#endif

namespace halvex {

namespace {

constexpr const char *kPrefix = "halvex-plugin-gen: ";

PackedDescription readAnswersFrom(const std::string &fileName, ByteSource &in,
                                  std::vector<std::string> &warnings) {
    if (fileName == "-")
        return readAnswers(in, "<stdin>", warnings);
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw AnswersError("cannot read answers file " + fileName + ": " + std::strerror(errno));
    const FdSource closer(fd, true);
    return readAnswersFile(fd, fileName, warnings);
}

// The checks in the order the wizard's walk meets them; the Advanced page is only on the
// Interactive walk. Finish's own check of the unit file name comes last.
std::optional<std::string> firstFailedCheck(const PackedDescription &d) {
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

std::string realPath(const std::string &path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

std::string folderOf(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool inside(const std::string &path, const std::string &folder) {
    return path == folder || path.starts_with(folder == "/" ? folder : folder + "/");
}

// The answers' file names resolved in the output folder. A name leads outside when it is
// absolute, when its ".." climb above the folder, or when the file it would write, after
// following links, lies in a folder outside. Refusals are bad input.
class OutputFolder {
public:
    explicit OutputFolder(std::string folder) : folder_(std::move(folder)) {
        real_ = realPath(folder_);
        struct stat st {};
        if (real_.empty() || ::stat(real_.c_str(), &st) != 0)
            throw AnswersError("output folder " + folder_ + ": " + std::strerror(errno));
        if (!S_ISDIR(st.st_mode))
            throw AnswersError("output folder " + folder_ + ": " + std::strerror(ENOTDIR));
    }

    std::string resolve(const char *key, const std::string &name) const {
        if (name.empty())
            return name; // fails to be written as it would anywhere
        if (name.starts_with('/'))
            refuse(key, name);
        int depth = 0;
        for (std::size_t start = 0; start <= name.size();) {
            const std::size_t slash = std::min(name.find('/', start), name.size());
            const std::string_view part(name.data() + start, slash - start);
            if (part == "..") {
                if (--depth < 0)
                    refuse(key, name);
            } else if (!part.empty() && part != ".") {
                ++depth;
            }
            start = slash + 1;
        }
        const std::string path = folder_ + "/" + name;
        const std::string folder = realPath(folderOf(resolveLinks(path)));
        // A folder that does not exist holds no file either: writing fails there as usual.
        if (!folder.empty() && !inside(folder, real_))
            refuse(key, name);
        return path;
    }

private:
    [[noreturn]] void refuse(const char *key, const std::string &name) const {
        throw AnswersError(std::string(key) + " " + jsonQuoted(name) +
                           " leads outside the output folder " + folder_);
    }

    std::string folder_;
    std::string real_;
};

FinishTargets targetsFor(const PluginSettings &d, const std::string &outputDir) {
    if (outputDir.empty())
        return targetsAsTyped(d);
    const OutputFolder folder(outputDir);
    FinishTargets targets{folder.resolve("unitFile", d.edtFileName),
                          folder.resolve("projectFile", d.edtProjName), d.edtSharedUnit};
    if (d.cbCreateShare)
        targets.sharedUnitFile = folder.resolve("sharedUnit", d.edtSharedUnit);
    return targets;
}

// A dry run prints each text under a heading, as it is built.
template <class Build>
void showText(std::ostream &out, const std::string &fileName, const char *what, Build build) {
    out << "==> " << what << ", would be written to " << fileName << " <==\n";
    UnitBuffer text([&out](std::string_view piece) {
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    });
    build(text);
    text.finish();
}

int generate(const CliOptions &options, ByteSource &in, std::ostream &out, std::ostream &err) {
    std::vector<std::string> warnings;
    PackedDescription d;
    FinishTargets targets;
    try {
        d = readAnswersFrom(options.answersFile, in, warnings);
        targets = targetsFor(d, options.outputDir);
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
        showText(out, targets.unitFile, "plug-in unit",
                 [&](UnitBuffer &text) { buildUnit(text, d); });
        showText(out, targets.projectFile, "library project",
                 [&](UnitBuffer &text) { buildProject(text, d); });
        if (d.cbCreateShare)
            showText(out, targets.sharedUnitFile, "shared unit",
                     [&](UnitBuffer &text) { buildSharedUnit(text, d); });
        return kCliWritten;
    }

    for (const std::string &warning : sameFileWarnings(d, targets))
        err << kPrefix << "warning: " << warning << '\n';
    try {
        const FinishResult result = finishStreaming(d, targets, [&out](const std::string &name) {
            // Printed as each file lands, so that a later failure still shows what was kept.
            out << name << std::endl;
        });
        if (!result.checked) {
            err << kPrefix << result.checkMessage << '\n';
            return kCliCheckFailed;
        }
    } catch (const FileWriteError &e) {
        err << kPrefix << e.what() << '\n';
        if (!e.reason().empty())
            err << "  " << e.reason() << '\n';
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
