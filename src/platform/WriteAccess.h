// Who besides a file's owner and root can change it: a library that others can change, or that
// sits in a folder they can write to, lets them run their code in whoever loads it.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace halvex {

// A file's or folder's access as the check reads it.
struct WriteAccess {
    mode_t Mode = 0;
    bool Folder = false;
    uid_t Owner = 0;
    // The users of its group (members and those whose primary group it is), by name.
    std::string GroupName;
    std::vector<std::string> GroupUsers;
    std::string OwnerName;
};

// Who other than the owner and root can change it, in words ("every user", "the group staff,
// with bob and carol"); empty when nobody. A folder that every user can write to but whose
// sticky bit keeps them from replacing what others own, owned by root (/tmp), counts as safe.
std::string otherWriters(const WriteAccess &access);

// The first of the file at `path` (after its symbolic links) and the folders it is reached
// through, that users other than its owner and root can change, and who they are: "the folder
// /srv/addins is writable by every user (mode 0777)". Empty when there is none, or when the
// file cannot be found (loading it says why).
std::string whoElseCanChange(const std::string &path);

} // namespace halvex
