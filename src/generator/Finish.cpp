#include "generator/Finish.h"

#include "generator/Checks.h"
#include "generator/Generator.h"

#include <filesystem>
#include <sys/stat.h>

namespace halvex {

namespace {

bool sameFile(const std::string &a, const std::string &b) {
    if (a.empty() || b.empty())
        return false; // an empty name fails to be written; it replaces nothing
    struct stat first {
    }, second{};
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    // Not there yet: compare the names with the links of their folders followed.
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path left = fs::weakly_canonical(fs::absolute(a, error), error);
    const fs::path right = fs::weakly_canonical(fs::absolute(b, error), error);
    return !error && left == right;
}

} // namespace

FinishTargets targetsAsTyped(const PluginDescription &d) {
    return {d.edtFileName, d.edtProjName, d.edtSharedUnit};
}

std::vector<std::string> sameFileWarnings(const PluginDescription &d,
                                          const FinishTargets &targets) {
    struct Text {
        const char *what;
        const std::string *file;
    };
    std::vector<Text> texts = {{"the plug-in unit", &targets.unitFile},
                               {"the library project", &targets.projectFile}};
    if (d.cbCreateShare)
        texts.push_back({"the shared unit", &targets.sharedUnitFile});
    std::vector<std::string> warnings;
    for (std::size_t later = 1; later < texts.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            if (sameFile(*texts[earlier].file, *texts[later].file))
                warnings.push_back(std::string(texts[later].what) + " and " + texts[earlier].what +
                                   " both go to " + *texts[later].file + "; " + texts[later].what +
                                   ", written later, is what it keeps");
        }
    }
    return warnings;
}

namespace {

using Build = void (*)(UnitBuffer &, const PluginDescription &);
using WriteText = std::function<void(const std::string &fileName, Build build)>;

// The steps of Finish, whatever carries the texts to their files.
FinishResult runFinish(const PluginDescription &d, const FinishTargets &targets,
                       const WriteText &write,
                       const std::function<void(const std::string &)> &onWritten) {
    FinishResult result;
    if (std::optional<std::string> message = CheckUnitFileName(d)) {
        result.checkMessage = std::move(*message);
        return result;
    }
    result.checked = true;
    const auto save = [&](const std::string &fileName, Build build) {
        write(fileName, build);
        result.written.push_back(fileName);
        if (onWritten)
            onWritten(fileName);
    };
    save(targets.unitFile, buildUnit);
    save(targets.projectFile, buildProject);
    if (d.cbCreateShare)
        save(targets.sharedUnitFile, buildSharedUnit);
    return result;
}

} // namespace

FinishResult finish(const PluginDescription &d, const FinishTargets &targets, std::string &buffer,
                    const std::function<void(const std::string &)> &onWritten) {
    return runFinish(
        d, targets,
        [&](const std::string &fileName, Build build) {
            UnitBuffer text;
            build(text, d);
            buffer = text.take();
            writeGeneratedFile(fileName, buffer);
        },
        onWritten);
}

FinishResult finishStreaming(const PluginDescription &d, const FinishTargets &targets,
                             const std::function<void(const std::string &)> &onWritten) {
    return runFinish(
        d, targets,
        [&](const std::string &fileName, Build build) {
            GeneratedFile file(fileName);
            UnitBuffer text([&file](std::string_view piece) { file.write(piece); });
            build(text, d);
            text.finish();
            file.commit();
        },
        onWritten);
}

FinishResult finish(const PluginDescription &d, std::string &buffer,
                    const std::function<void(const std::string &)> &onWritten) {
    return finish(d, targetsAsTyped(d), buffer, onWritten);
}

} // namespace halvex
