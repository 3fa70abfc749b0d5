#include "profile_rewrite.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include "machine.h"
#include "winerror.h"

#ifndef ERROR_DISK_FULL
#define ERROR_DISK_FULL 112L
#endif

namespace zolp {

namespace {

std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(size_t(n));
  }
  return true;
}

// FNV-1a over the path folded to lower case: a stable lock-file name.
std::string LockName(std::string_view kind, const std::string& hostPath) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : hostPath) {
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
    h = (h ^ c) * 1099511628211ull;
  }
  char hex[17];
  snprintf(hex, sizeof hex, "%016llx", (unsigned long long)h);
  return std::string(kind) + "-" + hex + ".lock";
}

}  // namespace

DWORD WindowsErrorFromErrno(int error, const std::string& hostPath) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return IsFolder(ParentOf(hostPath)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_BAD_PATHNAME;
    default:
      return ERROR_WRITE_FAULT;
  }
}

DWORD ReadWholeHostFile(const std::string& hostPath, std::string& bytes) {
  bytes.clear();
  int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return WindowsErrorFromErrno(errno, hostPath);
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return ERROR_ACCESS_DENIED;
  }
  char chunk[65536];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      bytes.clear();
      return ERROR_READ_FAULT;
    }
    if (n == 0) break;
    bytes.append(chunk, size_t(n));
  }
  close(fd);
  return 0;
}

PathLock::PathLock(std::string_view kind, const std::string& hostPath) {
  std::string folder = RootPath("locks");
  if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
    error_ = WindowsErrorFromErrno(errno, folder);
    return;
  }
  std::string path = folder + "/" + LockName(kind, hostPath);
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    error_ = WindowsErrorFromErrno(errno, path);
    return;
  }
  while (flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      error_ = ERROR_ACCESS_DENIED;
      close(fd_);
      fd_ = -1;
      return;
    }
  }
}

PathLock::~PathLock() {
  if (fd_ >= 0) close(fd_);  // closing the descriptor drops the lock
}

DWORD ReplaceHostFile(const std::string& hostPath, std::string_view bytes) {
  std::string folder = ParentOf(hostPath);
  if (!IsFolder(folder)) return ERROR_PATH_NOT_FOUND;
  mode_t mode = 0644;
  struct stat st {};
  if (stat(hostPath.c_str(), &st) == 0) {
    // The read-only attribute is a file without its owner's write bit.
    if (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)) return ERROR_ACCESS_DENIED;
    mode = st.st_mode & 07777;
  }
  std::string base = hostPath.substr(folder.size() + 1);
  std::string temp = folder + "/." + base + ".tmp-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return WindowsErrorFromErrno(errno, temp);
  DWORD result = 0;
  if (!WriteAll(fd, bytes) || fchmod(fd, mode) != 0 || fsync(fd) != 0) result = WindowsErrorFromErrno(errno, temp);
  if (close(fd) != 0 && result == 0) result = WindowsErrorFromErrno(errno, temp);
  if (result == 0 && rename(temp.c_str(), hostPath.c_str()) != 0) result = WindowsErrorFromErrno(errno, hostPath);
  if (result != 0) {
    unlink(temp.c_str());
    return result;
  }
  // Make the rename itself durable.
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return 0;
}

}  // namespace zolp
