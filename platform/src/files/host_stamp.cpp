/*
 * Takes a file's identity, size and times from its stat and compares two such stamps field by
 * field, nanoseconds included.
 */
#include "host_stamp.h"

namespace zolp {

HostFileStamp StampOf(const struct stat& st) {
  HostFileStamp stamp;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modified = st.st_mtim;
  stamp.changed = st.st_ctim;
  return stamp;
}

// On failure stamp keeps its former value, so callers must go by the result.
bool StampHostPath(const std::string& path, HostFileStamp& stamp) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  stamp = StampOf(st);
  return true;
}

// The change time also shows a rewrite whose modification time was set back afterwards.
bool SameStamp(const HostFileStamp& a, const HostFileStamp& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified.tv_sec == b.modified.tv_sec &&
         a.modified.tv_nsec == b.modified.tv_nsec && a.changed.tv_sec == b.changed.tv_sec &&
         a.changed.tv_nsec == b.changed.tv_nsec;
}

}  // namespace zolp
