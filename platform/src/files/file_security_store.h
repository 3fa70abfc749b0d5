// The store of file security (internal): what SetFileSecurityW set on a file
// or folder is kept per host inode under <root>/security. A file that is
// rewritten whole (a new file renamed over it) keeps its security, and an
// entry goes with the last name of its file, so the store holds only what
// live files use and a new file that gets a reused inode finds none.
#pragma once
#include <string>
#include <sys/stat.h>

namespace zolp {

// The entry of the file that was `from` now belongs to `to`, the file that
// took its name; with keepFrom (the old file lives on under another name)
// it is copied, else moved.
void CarryFileSecurity(const struct stat& from, const struct stat& to, bool keepFrom);
// The entry of a file or folder that no name reaches any more goes.
void DropFileSecurity(const struct stat& st);
// The entries of a folder and of everything under it (links not followed),
// before the folder is removed whole.
void DropFolderSecurity(const std::string& hostFolder);

}  // namespace zolp
