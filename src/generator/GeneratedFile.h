#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace halvex {

// The error every failure of writing a generated file raises. what() is the message the user
// sees on its own, "Cannot create file %s" or "Stream write error"; reason() is the system's
// own account of why (empty when it gave none), shown on the line after it.
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(const std::string &message, std::string reason)
        : std::runtime_error(message), reason_(std::move(reason)) {}

    const std::string &reason() const { return reason_; }

private:
    std::string reason_;
};

// what() and, when there is one, the reason on the next line: the whole report of an error.
std::string errorReport(const std::exception &error);

// One generated file being written. The name is used as typed (relative names start in the
// current directory) and a symbolic link is followed to the file it names.
//
// The text normally goes to a temporary file beside the target that replaces it in one
// rename, so a failed write leaves the old file as it was; the new file takes the old one's
// owner, group and mode. Where that cannot be done, because the folder refuses new files, the
// owner cannot be kept, or the file has other names (hard links) that must see the new text,
// an existing writable file is written in place instead: then a failure is still reported,
// but the old text is already gone. A new file in a folder that refuses it is refused.
//
// The constructor throws "Cannot create file"; write() and commit() throw "Stream write
// error" (commit() also "Cannot create file" when the rename fails). Destroying an
// uncommitted file removes the temporary file.
class GeneratedFile {
public:
    explicit GeneratedFile(std::string fileName);
    ~GeneratedFile();
    GeneratedFile(const GeneratedFile &) = delete;
    GeneratedFile &operator=(const GeneratedFile &) = delete;

    void write(std::string_view bytes);
    void commit();

    // Whether the text goes straight into the existing file.
    bool inPlace() const { return temporary_.empty(); }

private:
    struct Owner {
        uid_t uid;
        gid_t gid;
        mode_t mode;
    };

    void openInPlace();
    // Creates the temporary file; with an existing file, gives it that file's owner and mode.
    // Returns false when that cannot be done and sets errno.
    bool openTemporary(const Owner *existing);
    void discard();

    std::string fileName_; // as typed, for messages
    std::string target_;   // after following symbolic links
    std::string temporary_;
    bool replacing_ = false; // an existing file is being replaced through the temporary one
    int fd_ = -1;
};

// Throws what GeneratedFile's constructor would throw for fileName, without creating or
// changing anything: a dry run's forecast. A file the system then refuses to take (a full
// disk) still fails only when it is written.
void checkGeneratedFile(const std::string &fileName);

// The file a name leads to: symbolic links followed, also one that points at nothing yet, so
// that a new file is created where the link says and the link stays.
std::string resolveLinks(std::string path);

// The folder part of a path with '/' between folders: "." for a bare name, "/" at the root.
std::string folderOf(const std::string &path);

// Writes text to fileName through a GeneratedFile.
void writeGeneratedFile(const std::string &fileName, std::string_view text);

} // namespace halvex
