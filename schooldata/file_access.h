// What a workbook file carries besides its bytes on a folder the teachers
// share (owner, group, permission bits, access ACL), so that a save or a new
// file leaves everyone able to use it who could before.
#pragma once

#include <sys/types.h>

#include <string>

namespace dorv {

// The call that sets a file's permission bits: fchmod(2) where none is
// given; tests put one here that answers as a file system would.
using ModeCall = int (*)(int fd, mode_t mode);

// Gives the new file open at `newFd`, about to replace the one open at
// `oldFd`, what the old one carries: its owner and group where the system
// lets us give them (the group alone where the owner cannot be given away,
// which a member of the group may do), its permission bits whatever the
// umask would have taken, and its POSIX access ACL or none as it had. A group
// we are not a member of stays the one the new file got. A file system
// without extended attributes has no ACL to keep, and one that keeps no
// modes has none to give: a new file that shows the old one's bits already
// is not changed, and a change the file system does not support (ENOTSUP,
// EOPNOTSUPP) is left undone. Any other refusal of the change raises (a file
// system that keeps modes but will not let us set them would leave the new
// file less open than the old). Raises std::system_error.
void KeepAccessOf(int oldFd, int newFd, ModeCall setMode = nullptr);

// Makes the file just created at `fd` in `folder` as usable to the folder's
// group as the folder is: in a folder its group may write, the file gets the
// folder's group (which a setgid folder has given it already; otherwise
// where we belong to it) and read and write for that group. A folder with a
// default ACL has given the file its access already and is left to it.
// Never raises: a file it cannot share stays as it was made.
void ShareLikeFolder(int fd, const std::string &folder);

}  // namespace dorv
