#include "generator/Finish.h"

#include "generator/Checks.h"
#include "generator/Generator.h"

#include <exception>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <type_traits>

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

FinishTargets targetsAsTyped(const PluginSettings &d) {
    return {d.edtFileName, d.edtProjName, d.edtSharedUnit};
}

std::vector<std::string> sameFileWarnings(const PluginSettings &d, const FinishTargets &targets) {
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

enum class Text { Unit, Project, SharedUnit };

template <class Description> void build(Text text, UnitBuffer &buffer, const Description &d) {
    switch (text) {
    case Text::Unit:
        buildUnit(buffer, d);
        return;
    case Text::Project:
        buildProject(buffer, d);
        return;
    case Text::SharedUnit:
        buildSharedUnit(buffer, d);
        return;
    }
}

// The steps of Finish, whatever carries the texts to their files.
template <class Description, class WriteText>
FinishResult runFinish(const Description &d, const FinishTargets &targets, const WriteText &write,
                       const std::function<void(const std::string &)> &onWritten) {
    FinishResult result;
    if (std::optional<std::string> message = CheckUnitFileName(d)) {
        result.checkMessage = std::move(*message);
        return result;
    }
    result.checked = true;
    const auto save = [&](const std::string &fileName, Text text) {
        write(fileName, text);
        result.written.push_back(fileName);
        if (onWritten)
            onWritten(fileName);
    };
    save(targets.unitFile, Text::Unit);
    save(targets.projectFile, Text::Project);
    if (d.cbCreateShare)
        save(targets.sharedUnitFile, Text::SharedUnit);
    return result;
}

// A large unit on two threads: this one builds and writes the first part from the file's
// start, the other reckons the first part's size, then builds the second and writes it after.
// Writes to one file take turns in the system, but the building, most of the work, does not.
// False, with nothing written, when the system refuses a second thread.
bool writeUnitInTwo(GeneratedFile &file, const PackedDescription &d) {
    std::exception_ptr secondFailed;
    {
        std::jthread second;
        try {
            second = std::jthread([&] {
                try {
                    UnitBuffer first{UnitBuffer::Counting{}};
                    buildUnitFirstPart(first, d);
                    std::size_t at = first.counted();
                    UnitBuffer text([&](std::string_view piece) {
                        file.writeAt(piece, at);
                        at += piece.size();
                    });
                    buildUnitSecondPart(text, d);
                    text.finish();
                } catch (...) {
                    secondFailed = std::current_exception();
                }
            });
        } catch (const std::system_error &) {
            return false;
        }
        UnitBuffer text([&file](std::string_view piece) { file.write(piece); });
        buildUnitFirstPart(text, d);
        text.finish();
    }
    if (secondFailed)
        std::rethrow_exception(secondFailed);
    return true;
}

template <class Description>
FinishResult finishStreamingOf(const Description &d, const FinishTargets &targets,
                               const std::function<void(const std::string &)> &onWritten,
                               std::size_t unitInTwoFrom) {
    return runFinish(
        d, targets,
        [&](const std::string &fileName, Text text) {
            GeneratedFile file(fileName);
            if constexpr (std::is_same_v<Description, PackedDescription>) {
                if (text == Text::Unit &&
                    d.lstMenus.size() + d.lstButtons.size() >= unitInTwoFrom &&
                    writeUnitInTwo(file, d)) {
                    file.commit();
                    return;
                }
            }
            UnitBuffer buffer([&file](std::string_view piece) { file.write(piece); });
            build(text, buffer, d);
            buffer.finish();
            file.commit();
        },
        onWritten);
}

} // namespace

FinishResult finish(const PluginDescription &d, const FinishTargets &targets, std::string &buffer,
                    const std::function<void(const std::string &)> &onWritten) {
    return runFinish(
        d, targets,
        [&](const std::string &fileName, Text text) {
            UnitBuffer whole;
            build(text, whole, d);
            buffer = whole.take();
            writeGeneratedFile(fileName, buffer);
        },
        onWritten);
}

FinishResult finishStreaming(const PluginDescription &d, const FinishTargets &targets,
                             const std::function<void(const std::string &)> &onWritten) {
    return finishStreamingOf(d, targets, onWritten, 0);
}

FinishResult finishStreaming(const PackedDescription &d, const FinishTargets &targets,
                             const std::function<void(const std::string &)> &onWritten,
                             std::size_t unitInTwoFrom) {
    return finishStreamingOf(d, targets, onWritten, unitInTwoFrom);
}

FinishResult finish(const PluginDescription &d, std::string &buffer,
                    const std::function<void(const std::string &)> &onWritten) {
    return finish(d, targetsAsTyped(d), buffer, onWritten);
}

} // namespace halvex
