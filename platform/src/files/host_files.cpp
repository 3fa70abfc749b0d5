/*
 * Reads whole host files, lists folders and splits text, reporting failure through return values.
 * The reader checks and sizes a file through the one descriptor it reads from, so a path replaced
 * meanwhile cannot mix two files.
 */
#include "host_files.h"
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zolp {

int ReadHostText(const std::string& path, std::string& out, size_t limit, struct stat* opened) {
  out.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  int error = fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode)      ? EISDIR
                                        : size_t(st.st_size) > limit ? EFBIG
                                                                     : 0;
  if (!error && opened) *opened = st;
  // Sized by the file, read to its end: a file that grows meanwhile is read
  // whole while it stays within the limit.
  size_t have = 0;
  if (!error) out.resize(size_t(st.st_size));
  while (!error) {
    // Also reached when exactly the expected size was read, since only a read of 0 proves the end.
    // The extra byte exposes an excess: with limit 10 the buffer stops at 11, and an eleventh byte
    // gives EFBIG.
    if (have == out.size()) out.resize(std::min(limit, out.size() + 4096) + 1);
    ssize_t n = read(fd, out.data() + have, out.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = EIO;
    if (n <= 0) break;
    have += size_t(n);
    if (have > limit) error = EFBIG;
  }
  close(fd);
  out.resize(error ? 0 : have);
  return error;
}

bool ListHostFolder(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  while (const dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.emplace_back(e->d_name);
  }
  closedir(dir);
  return true;
}

// The pieces point into text, which must outlive them. Splitting "a,,b," at commas gives "a", ""
// and "b": inner empty pieces stay, a trailing one does not.
std::vector<std::string_view> SplitHostText(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + 1)
    pieces.push_back(text.substr(start, at - start));
  if (start < text.size()) pieces.push_back(text.substr(start));
  return pieces;
}

}  // namespace zolp
