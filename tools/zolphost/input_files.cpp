// Files a command reads from its arguments.
#include "input_files.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zolphost {

namespace {

// What a file that is no regular file is, for the message; null for a
// regular file.
const char* NotAFile(mode_t mode) {
  if (S_ISREG(mode)) return nullptr;
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe (FIFO)";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "no regular file";
}

}  // namespace

bool ReadInputFile(const std::string& option, const std::string& path, size_t limit, std::string& bytes,
                   std::string* error) {
  const std::string named = option + ": '" + path + "'";
  bytes.clear();
  // Its kind first, without opening it: the open of a pipe waits for a writer
  // and a device may never end, so either would hold the command for ever.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    const int code = errno;
    *error = code == ENOENT ? named + " not found" : "cannot read " + named + ": " + std::strerror(code);
    return false;
  }
  if (const char* kind = NotAFile(st.st_mode)) return *error = named + " is " + kind + ", not a file", false;
  // Opened without waiting, and its kind taken again from what was opened: a
  // pipe put in the file's place meanwhile is refused all the same.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return *error = "cannot read " + named + ": " + std::strerror(errno), false;
  int code = ::fstat(fd, &st) != 0 ? errno : 0;
  const char* kind = code ? nullptr : NotAFile(st.st_mode);
  if (!code && !kind && size_t(st.st_size) > limit) code = EFBIG;
  // Read to its end: a file that grows meanwhile is read whole while it stays
  // within the limit.
  size_t have = 0;
  if (!code && !kind) bytes.resize(size_t(st.st_size));
  while (!code && !kind) {
    if (have == bytes.size()) bytes.resize(std::min(limit, bytes.size() + 4096) + 1);
    const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) code = errno;
    if (n <= 0) break;
    have += size_t(n);
    if (have > limit) code = EFBIG;
  }
  ::close(fd);
  bytes.resize(code || kind ? 0 : have);
  if (kind) return *error = named + " is " + kind + ", not a file", false;
  if (code == EFBIG) return *error = named + " is larger than " + std::to_string(limit) + " bytes", false;
  if (code) return *error = "cannot read " + named + ": " + std::strerror(code), false;
  if (bytes.empty()) return *error = named + " is empty", false;
  return true;
}

}  // namespace zolphost
