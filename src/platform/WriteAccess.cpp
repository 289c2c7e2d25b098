#include "platform/WriteAccess.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>

namespace halvex {

namespace {

std::string userName(uid_t user) {
    if (const passwd *entry = ::getpwuid(user))
        return entry->pw_name;
    return std::to_string(user);
}

// The members a group lists and the users whose primary group it is.
std::vector<std::string> usersOfGroup(gid_t group, std::string &groupName) {
    std::vector<std::string> users;
    groupName = std::to_string(group);
    if (const struct group *entry = ::getgrgid(group)) {
        groupName = entry->gr_name;
        for (char **member = entry->gr_mem; member && *member; ++member)
            users.emplace_back(*member);
    }
    ::setpwent();
    while (const passwd *entry = ::getpwent()) {
        if (entry->pw_gid == group)
            users.emplace_back(entry->pw_name);
    }
    ::endpwent();
    std::sort(users.begin(), users.end());
    users.erase(std::unique(users.begin(), users.end()), users.end());
    return users;
}

std::string octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

std::string listOf(const std::vector<std::string> &names) {
    std::string text;
    const std::size_t shown = std::min<std::size_t>(names.size(), 3);
    for (std::size_t i = 0; i < shown; ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    if (names.size() > shown)
        text += " and " + std::to_string(names.size() - shown) + " more";
    return text;
}

} // namespace

std::string otherWriters(const WriteAccess &access) {
    // Where the sticky bit stands, only an entry's owner may rename or remove it; with root as
    // the folder's owner nobody else can take the place of the library or of a folder above it.
    if (access.Folder && (access.Mode & S_ISVTX) && access.Owner == 0)
        return {};
    if (access.Mode & S_IWOTH)
        return "every user";
    if (!(access.Mode & S_IWGRP))
        return {};
    std::vector<std::string> others;
    for (const std::string &user : access.GroupUsers) {
        if (user != access.OwnerName && user != "root")
            others.push_back(user);
    }
    if (others.empty())
        return {};
    return "the group " + access.GroupName + ", with " + listOf(others);
}

std::string whoElseCanChange(const std::string &path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path real = fs::canonical(path, error);
    if (error)
        return {};
    // The folders of the name as given as well as those of the file it leads to: a link's own
    // folder decides where the link leads.
    std::vector<fs::path> places{real};
    for (fs::path folder = real.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        places.push_back(folder);
        if (folder == folder.root_path())
            break;
    }
    const fs::path given = fs::absolute(path, error).lexically_normal();
    for (fs::path folder = given.parent_path(); !error && !folder.empty();
         folder = folder.parent_path()) {
        if (std::find(places.begin(), places.end(), folder) == places.end())
            places.push_back(folder);
        if (folder == folder.root_path())
            break;
    }
    for (const fs::path &place : places) {
        struct stat status {};
        if (::stat(place.c_str(), &status) != 0)
            continue;
        WriteAccess access;
        access.Mode = status.st_mode;
        access.Folder = S_ISDIR(status.st_mode);
        access.Owner = status.st_uid;
        if (status.st_mode & S_IWGRP) {
            access.OwnerName = userName(status.st_uid);
            access.GroupUsers = usersOfGroup(status.st_gid, access.GroupName);
        }
        const std::string who = otherWriters(access);
        if (!who.empty())
            return std::string(access.Folder ? "the folder " : "the file ") + place.string() +
                   " is writable by " + who + " (mode " + octal(status.st_mode) + ")";
    }
    return {};
}

} // namespace halvex
