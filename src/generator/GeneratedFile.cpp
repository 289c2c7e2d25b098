#include "generator/GeneratedFile.h"

#include "generator/StringTable.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace halvex {

namespace {

std::string systemReason(int error) {
    return std::strerror(error);
}

[[noreturn]] void cannotCreate(const std::string &fileName, std::string reason) {
    throw FileWriteError(formatString<StringId::SCannotCreateFile>(fileName), std::move(reason));
}

[[noreturn]] void streamWriteError(std::string reason) {
    throw FileWriteError(std::string(loadString(StringId::SStreamWriteError)), std::move(reason));
}

std::string baseOf(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void closeQuietly(int &fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// What the target's own state refuses before anything is created: no name, a folder, a FIFO
// or a device, a file that may not be written. Fills `st` when the target exists; returns
// whether it does.
bool checkTarget(const std::string &fileName, const std::string &target, struct stat &st) {
    if (fileName.empty())
        cannotCreate(fileName, "no file name was given");
    if (::stat(target.c_str(), &st) != 0) {
        if (errno != ENOENT)
            cannotCreate(fileName, systemReason(errno));
        return false;
    }
    // Replacing a directory, a FIFO or a device by a regular file is not overwriting it.
    if (S_ISDIR(st.st_mode))
        cannotCreate(fileName, systemReason(EISDIR));
    if (!S_ISREG(st.st_mode))
        cannotCreate(fileName, "it is not a regular file");
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        cannotCreate(fileName, systemReason(errno));
    return true;
}

} // namespace

std::string folderOf(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string resolveLinks(std::string path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) > link.size())
            return path;
        link.resize(static_cast<std::size_t>(length));
        path = link.starts_with('/') || path.find('/') == std::string::npos
                   ? link
                   : folderOf(path) + "/" + link;
    }
    return path; // a loop: opening it reports the system's reason
}

std::string errorReport(const std::exception &error) {
    std::string report = error.what();
    if (const auto *write = dynamic_cast<const FileWriteError *>(&error);
        write && !write->reason().empty())
        report += "\n" + write->reason();
    return report;
}

void checkGeneratedFile(const std::string &fileName) {
    const std::string target = resolveLinks(fileName);
    struct stat st {};
    if (checkTarget(fileName, target, st))
        return; // written in place where no new file may be made beside it
    // A new file: its folder must be there and take it.
    if (::faccessat(AT_FDCWD, folderOf(target).c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        cannotCreate(fileName, systemReason(errno));
}

GeneratedFile::GeneratedFile(std::string fileName)
    : fileName_(std::move(fileName)), target_(resolveLinks(fileName_)) {
    struct stat st {};
    if (!checkTarget(fileName_, target_, st)) {
        if (!openTemporary(nullptr))
            cannotCreate(fileName_, systemReason(errno));
        return;
    }
    const Owner existing{st.st_uid, st.st_gid, static_cast<mode_t>(st.st_mode & 07777)};
    if (st.st_nlink > 1 || !openTemporary(&existing))
        openInPlace();
}

GeneratedFile::~GeneratedFile() {
    discard();
}

bool GeneratedFile::openTemporary(const Owner *existing) {
    // Hidden beside the target, on the same file system so the rename is one step. The name is
    // kept short enough for the longest file name the system allows.
    std::string base = baseOf(target_);
    if (base.size() > NAME_MAX - 16)
        base.resize(NAME_MAX - 16);
    const std::string prefix = folderOf(target_) + "/." + base + ".";
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::minstd_rand random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 8; ++i)
            name += kLetters[random() % (sizeof kLetters - 1)];
        // 0666 lets the umask decide a new file's mode, as it would for any new file.
        fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        temporary_ = std::move(name);
        if (!existing)
            return true;
        replacing_ = true;
        // The owner first: changing it may clear the set-user-ID bits that the mode restores.
        struct stat st {};
        if (::fstat(fd_, &st) == 0 && (st.st_uid != existing->uid || st.st_gid != existing->gid) &&
            ::fchown(fd_, existing->uid, existing->gid) != 0) {
            discard();
            return false;
        }
        if (::fchmod(fd_, existing->mode) != 0) {
            discard();
            return false;
        }
        return true;
    }
    errno = EEXIST;
    return false;
}

void GeneratedFile::openInPlace() {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0)
        cannotCreate(fileName_, systemReason(errno));
}

void GeneratedFile::write(std::string_view bytes) {
    if (fd_ < 0)
        streamWriteError("the file is closed");
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            streamWriteError(systemReason(errno));
        }
        if (written == 0)
            streamWriteError("the system took no bytes");
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void GeneratedFile::commit() {
    if (fd_ < 0)
        streamWriteError("the file is closed");
    // An old text that the rename is about to replace, or that is already gone in place, is
    // what a crash could lose: the new text reaches the disk first. A new file has nothing to
    // lose and does not wait.
    if ((replacing_ || inPlace()) && ::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
        streamWriteError(systemReason(errno));
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        const int error = errno;
        discard();
        streamWriteError(systemReason(error));
    }
    if (inPlace())
        return;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        discard();
        cannotCreate(fileName_, systemReason(error));
    }
    temporary_.clear();
}

void GeneratedFile::discard() {
    closeQuietly(fd_);
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
    replacing_ = false;
}

void writeGeneratedFile(const std::string &fileName, std::string_view text) {
    GeneratedFile file(fileName);
    file.write(text);
    file.commit();
}

} // namespace halvex
