/*
 * Turns a plug-in description into files on disk, as a Pascal unit set or as a C++ source with its
 * CMake project. A list of targets becomes a list of files, each carrying a callback that builds
 * its text, and one shared loop checks the unit file name and then writes them in list order. The
 * two ways of writing differ only in the function handed to that loop: one holds each text whole,
 * the other streams it. The callbacks keep a reference to the description, so it must stay alive
 * until the last file is built.
 */
#include "generator/Finish.h"

#include "generator/Checks.h"
#include "generator/CppAddin.h"

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace halvex {

namespace {

bool sameFile(const std::string &a, const std::string &b) {
    if (a.empty() || b.empty())
        return false; // an empty name fails to be written; it replaces nothing
    struct stat first {
    }, second{};
    // Device and inode together identify a file, so links to one file match whatever their names.
    // If either file is missing, the names decide: "gen/../A.pas" and "A.pas" come out equal.
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    // Not there yet: compare the names with the links of their folders followed.
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path left = fs::weakly_canonical(fs::absolute(a, error), error);
    const fs::path right = fs::weakly_canonical(fs::absolute(b, error), error);
    return !error && left == right;
}

// The steps of Finish, whatever carries the texts to their files.
template <class WriteFile>
FinishResult runFinish(const PluginDescription &d, const std::vector<FinishFile> &files,
                       const WriteFile &write,
                       const std::function<void(const std::string &)> &onWritten) {
    FinishResult result;
    if (std::optional<std::string> message = checkUnitFileName(d)) {
        result.checkMessage = std::move(*message);
        return result;
    }
    result.checked = true;
    for (const FinishFile &file : files) {
        // A throw from here leaves the loop at once: the caller gets the exception instead of a
        // result, and only onWritten has told it which files landed.
        write(file);
        result.written.push_back(file.fileName);
        // Calling an empty std::function would throw, and the callback is optional.
        if (onWritten)
            onWritten(file.fileName);
    }
    return result;
}

} // namespace

FinishTargets targetsAsTyped(const PluginDescription &d) {
    return {d.edtFileName, d.edtProjName, d.edtSharedUnit};
}

std::vector<FinishFile> finishFiles(const PluginDescription &d, const FinishTargets &targets) {
    std::vector<FinishFile> files = {
        {"plug-in unit", targets.unitFile, [&d](UnitBuffer &b) { buildUnit(b, d); }},
        {"library project", targets.projectFile, [&d](UnitBuffer &b) { buildProject(b, d); }}};
    // Last in the list, so if its name matches an earlier target, the shared unit's text is what
    // remains.
    if (d.cbCreateShare)
        files.push_back({"shared unit", targets.sharedUnitFile,
                         [&d](UnitBuffer &b) { buildSharedUnit(b, d); }});
    return files;
}

FinishTargets cppTargetsAsTyped(const PluginDescription &d) {
    return {cppSourceFileName(d.edtFileName), cppProjectFileName(d.edtProjName), {}};
}

std::vector<FinishFile> cppFinishFiles(const PluginDescription &d, const FinishTargets &targets) {
    // Worked out from the targets, not the typed names, so redirected output still gets a project
    // that finds its source. The callback below owns the string, as this local is gone when it
    // runs.
    std::string source = cppSourceReference(targets.unitFile, targets.projectFile);
    return {{"add-in source", targets.unitFile, [&d](UnitBuffer &b) { buildCppSource(b, d); }},
            {"CMake project", targets.projectFile,
             [&d, source = std::move(source)](UnitBuffer &b) { buildCppProject(b, d, source); }}};
}

std::vector<std::string> sameFileWarnings(const std::vector<FinishFile> &files) {
    std::vector<std::string> warnings;
    // Each pair is compared once, so three names for one file give three messages.
    for (std::size_t later = 1; later < files.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            const FinishFile &a = files[earlier], &b = files[later];
            if (sameFile(a.fileName, b.fileName))
                warnings.push_back("the " + b.what + " and the " + a.what + " both go to " +
                                   b.fileName + "; the " + b.what +
                                   ", written later, is what it keeps");
        }
    }
    return warnings;
}

FinishResult finish(const PluginDescription &d, const std::vector<FinishFile> &files,
                    std::string &buffer,
                    const std::function<void(const std::string &)> &onWritten) {
    return runFinish(
        d, files,
        [&](const FinishFile &file) {
            UnitBuffer whole;
            file.build(whole);
            // Stored before writing, so a failed write leaves its text with the caller.
            buffer = whole.take();
            writeGeneratedFile(file.fileName, buffer);
        },
        onWritten);
}

FinishResult finish(const PluginDescription &d, std::string &buffer,
                    const std::function<void(const std::string &)> &onWritten) {
    return finish(d, finishFiles(d, targetsAsTyped(d)), buffer, onWritten);
}

FinishResult finishStreaming(const PluginDescription &d, const std::vector<FinishFile> &files,
                             const std::function<void(const std::string &)> &onWritten) {
    return runFinish(
        d, files,
        [](const FinishFile &file) {
            GeneratedFile out(file.fileName);
            // Declared after the file its sink writes to, and so destroyed before it.
            UnitBuffer text([&out](std::string_view piece) { out.write(piece); });
            file.build(text);
            // Must precede commit, which closes the file; a later write would throw.
            text.finish();
            out.commit();
        },
        onWritten);
}

} // namespace halvex
