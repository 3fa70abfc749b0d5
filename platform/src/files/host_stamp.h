// What a host file's bytes were read from (internal): the file the path led
// to and its size and times. A cache of a file's contents keeps it beside its
// folder's change mark: the mark misses a change made through another path
// (a folder above renamed away and made again, a folder link pointed
// elsewhere, a hard link in another folder), and the stamp of the file the
// path leads to now tells those apart.
#pragma once
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace zolp {

struct HostFileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
};

// The stamp of a file as fstat or stat gave it.
HostFileStamp StampOf(const struct stat& st);

// The stamp of the file the path leads to now (links followed); false when it
// cannot be taken (a missing file among others).
bool StampHostPath(const std::string& path, HostFileStamp& stamp);

bool SameStamp(const HostFileStamp& a, const HostFileStamp& b);

}  // namespace zolp
