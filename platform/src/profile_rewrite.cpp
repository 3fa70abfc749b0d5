#include "profile_rewrite.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include "host_files.h"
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

// FNV-1a over a path folded to lower case, in hex: a stable file name part
// (names match without regard to case in the root).
std::string PathHash(const std::string& hostPath) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : hostPath) {
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
    h = (h ^ c) * 1099511628211ull;
  }
  char hex[17];
  snprintf(hex, sizeof hex, "%016llx", (unsigned long long)h);
  return hex;
}

std::string LockName(std::string_view kind, const std::string& hostPath) {
  return std::string(kind) + "-" + PathHash(hostPath) + ".lock";
}

// The folder of lock files, a real folder: a link planted under its name is
// removed rather than followed.
bool MakeLockFolder(const std::string& folder) {
  struct stat st {};
  if (lstat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    if (!S_ISLNK(st.st_mode)) {
      errno = EACCES;
      return false;
    }
    if (unlink(folder.c_str()) != 0) return false;
  }
  return mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST;
}

// Opens (creating when missing) a lock file without following a link; a
// link under the name is removed and the file made anew.
int OpenLockFile(const std::string& path) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != ELOOP) return fd;
    unlink(path.c_str());
  }
  return -1;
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
  switch (int error = ReadHostText(hostPath, bytes)) {
    case 0: return 0;
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EIO: return ERROR_READ_FAULT;
    default: return WindowsErrorFromErrno(error, hostPath);
  }
}

PathLock::PathLock(std::string_view kind, const std::string& hostPath) {
  std::string folder = RootPath("locks");
  if (!MakeLockFolder(folder)) {
    error_ = WindowsErrorFromErrno(errno, folder);
    return;
  }
  std::string path = PathLockFile(kind, hostPath);
  fd_ = OpenLockFile(path);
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

std::string PathLockFile(std::string_view kind, const std::string& hostPath) {
  return RootPath("locks") + "/" + LockName(kind, hostPath);
}

std::string TemporaryFileBeside(const std::string& hostPath) {
  // A side-file name: no listing shows it and no Windows path can name it.
  std::string folder = ParentOf(hostPath);
  return folder + "/.zolpattr.new-" + PathHash(hostPath.substr(folder.size() + 1));
}

DWORD WriteFileBeside(const std::string& hostPath, mode_t mode, const std::function<DWORD(int fd)>& fill) {
  std::string folder = ParentOf(hostPath);
  if (!IsFolder(folder)) return ERROR_PATH_NOT_FOUND;
  PathLock lock("write", hostPath);
  if (lock.error()) return lock.error();
  std::string temp = TemporaryFileBeside(hostPath);
  // Under the lock no other writer of this file is at work: what is there
  // was left by a killed writer, or planted.
  if (unlink(temp.c_str()) != 0 && errno != ENOENT) return WindowsErrorFromErrno(errno, temp);
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return WindowsErrorFromErrno(errno, temp);
  DWORD result = fill(fd);
  if (result == 0 && (fchmod(fd, mode) != 0 || fsync(fd) != 0)) result = WindowsErrorFromErrno(errno, temp);
  if (close(fd) != 0 && result == 0) result = WindowsErrorFromErrno(errno, temp);
  // rename replaces a link at hostPath itself; it never writes through one.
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

DWORD ReplaceHostFile(const std::string& hostPath, std::string_view bytes) {
  mode_t mode = 0644;
  struct stat st {};
  if (lstat(hostPath.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    // The read-only attribute is a file without its owner's write bit.
    if (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)) return ERROR_ACCESS_DENIED;
    mode = st.st_mode & 07777;
  }
  return WriteFileBeside(hostPath, mode, [&](int fd) -> DWORD {
    return WriteAll(fd, bytes) ? 0 : WindowsErrorFromErrno(errno, hostPath);
  });
}

}  // namespace zolp
