#include "profile_rewrite.h"
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include "files/file_security_store.h"
#include "files/host_files.h"
#include "process/machine.h"
#include "text/name_hash.h"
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


// FNV-1a over a path folded to lower case, in hex: a stable file name part
// (names match without regard to case in the root).
std::string PathHash(const std::string& hostPath) {
  std::string folded = hostPath;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
  const uint64_t h = NameHash(folded);
  char hex[17];
  snprintf(hex, sizeof hex, "%016llx", (unsigned long long)h);
  return hex;
}

// A temporary file's name is this and the hash of the path it is written
// for, the hash its writer's lock is named by.
constexpr std::string_view kTemporaryPrefix = ".zolpattr.new-";

std::string LockNameOfHash(std::string_view kind, std::string_view hash) {
  return std::string(kind) + "-" + std::string(hash) + ".lock";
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

// Appended in one write, so that processes writing at once keep their lines whole.
void NoteReplacedFile(const std::string& hostPath) {
  if (const char* log = std::getenv("ZOLP_WRITE_LOG"); log && log[0]) {
    int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
      WriteAll(fd, hostPath + "\n");
      close(fd);
    }
  }
  NotePersistentWrite();
}

void NotePersistentWrite() {
  const char* limit = std::getenv("ZOLP_KILL_AFTER_WRITES");
  if (!limit || !limit[0]) return;
  static std::atomic<long long> written{0};
  char* end = nullptr;
  const long long n = std::strtoll(limit, &end, 10);
  if (*end == 0 && n > 0 && ++written == n) kill(getpid(), SIGKILL);
}

DWORD ReadWholeHostFile(const std::string& hostPath, std::string& bytes, struct stat* opened) {
  switch (int error = ReadHostText(hostPath, bytes, SIZE_MAX / 2, opened)) {
    case 0: return 0;
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EIO: return ERROR_READ_FAULT;
    default: return WindowsErrorFromErrno(error, hostPath);
  }
}

PathLock::PathLock(std::string_view kind, const std::string& hostPath)
    : PathLock(LockFileOfHash(kind, PathHash(hostPath)), true) {}

PathLock::PathLock(const std::string& lockFile, bool wait) {
  std::string folder = RootPath("locks");
  if (!MakeLockFolder(folder)) {
    error_ = WindowsErrorFromErrno(errno, folder);
    return;
  }
  path_ = lockFile;
  for (;;) {
    fd_ = OpenLockFile(path_);
    if (fd_ < 0) {
      error_ = WindowsErrorFromErrno(errno, path_);
      return;
    }
    while (flock(fd_, wait ? LOCK_EX : LOCK_EX | LOCK_NB) != 0) {
      if (errno != EINTR) {
        error_ = errno == EWOULDBLOCK ? ERROR_LOCK_VIOLATION : ERROR_ACCESS_DENIED;
        close(fd_);
        fd_ = -1;
        return;
      }
    }
    // The lock counts only on the file that is still under the name: the
    // holder before may have removed it while this one waited.
    struct stat held {
    }, named{};
    if (fstat(fd_, &held) == 0 && lstat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
      return;
    close(fd_);
    fd_ = -1;
  }
}

PathLock::~PathLock() {
  if (fd_ < 0) return;
  // Removed while held: no one else holds it, and a waiter checks the name.
  unlink(path_.c_str());
  close(fd_);  // closing the descriptor drops the lock
}

std::string LockFileOfHash(std::string_view kind, std::string_view hash) {
  return RootPath("locks") + "/" + LockNameOfHash(kind, hash);
}

std::string PathLockFile(std::string_view kind, const std::string& hostPath) {
  return LockFileOfHash(kind, PathHash(hostPath));
}

int OpenPathLockFile(const std::string& lockFile, DWORD* error) {
  const std::string folder = RootPath("locks");
  if (!MakeLockFolder(folder)) return *error = WindowsErrorFromErrno(errno, folder), -1;
  const int fd = OpenLockFile(lockFile);
  if (fd < 0) *error = WindowsErrorFromErrno(errno, lockFile);
  return fd;
}

std::string TemporaryFileBeside(const std::string& hostPath) {
  // A side-file name: no listing shows it and no Windows path can name it.
  return ParentOf(hostPath) + "/" + std::string(kTemporaryPrefix) + PathHash(hostPath);
}

DWORD WriteFileBeside(const std::string& hostPath, mode_t mode, const std::function<DWORD(int fd)>& fill) {
  std::string folder = ParentOf(hostPath);
  if (!IsFolder(folder)) return ERROR_PATH_NOT_FOUND;
  // Held until the new file has its name: a cleaner leaves the temporary
  // file alone while its writer's lock is held.
  PathLock lock(kWriterLockKind, hostPath);
  if (lock.error()) return lock.error();
  std::string temp = TemporaryFileBeside(hostPath);
  // Under the lock no other writer of this file is at work: what is there
  // was left by a killed writer, or planted.
  if (unlink(temp.c_str()) != 0 && errno != ENOENT) return WindowsErrorFromErrno(errno, temp);
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return WindowsErrorFromErrno(errno, temp);
  DWORD result = fill(fd);
  if (result == 0 && (fchmod(fd, mode) != 0 || fsync(fd) != 0)) result = WindowsErrorFromErrno(errno, temp);
  // The file the new one replaces, whose security the new one keeps.
  struct stat before {
  }, after{};
  const bool replaces = lstat(hostPath.c_str(), &before) == 0 && S_ISREG(before.st_mode);
  if (result == 0 && fstat(fd, &after) != 0) result = WindowsErrorFromErrno(errno, temp);
  // rename replaces a link at hostPath itself; it never writes through one.
  if (result == 0 && rename(temp.c_str(), hostPath.c_str()) != 0) result = WindowsErrorFromErrno(errno, hostPath);
  // The bytes were flushed above, so closing can lose nothing of them.
  close(fd);
  if (result != 0) {
    unlink(temp.c_str());
    return result;
  }
  if (replaces) CarryFileSecurity(before, after, before.st_nlink > 1);
  // Make the rename itself durable.
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  NoteReplacedFile(hostPath);
  return 0;
}

DWORD TakeModeAndSecurityOf(const std::string& hostPath, const std::string& besideHostPath) {
  struct stat kept {
  }, beside{};
  if (lstat(hostPath.c_str(), &kept) != 0 || !S_ISREG(kept.st_mode)) return 0;
  // Never through a link planted under the new file's name.
  if (lstat(besideHostPath.c_str(), &beside) != 0) return WindowsErrorFromErrno(errno, besideHostPath);
  if (!S_ISREG(beside.st_mode)) return ERROR_ACCESS_DENIED;
  if (chmod(besideHostPath.c_str(), kept.st_mode & 07777) != 0) return WindowsErrorFromErrno(errno, besideHostPath);
  // Copied: until the rename the file it replaces keeps its own.
  CarryFileSecurity(kept, beside, true);
  return 0;
}

size_t RemoveLeftoverWrites(const std::string& hostFolder) {
  size_t removed = 0;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(hostFolder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(kTemporaryPrefix, 0) != 0 || it->is_symlink(ec)) continue;
    // Its writer's lock, taken without waiting: held, the writer is alive
    // (it may not have made the file yet, or be linking it); free, whatever
    // is under the name was left by a killed one, and no writer can make a
    // new one while it is held here.
    PathLock writer(LockFileOfHash(kWriterLockKind, std::string_view(name).substr(kTemporaryPrefix.size())), false);
    if (!writer.error() && unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

DWORD CopyHostDescriptor(int in, int out) {
  // Tens of megabytes of a driver library: the system copies its pages
  // itself. Folders on file systems that refuse it take the plain way.
  for (;;) {
    ssize_t n = copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
    if (n > 0) continue;
    if (n == 0) return 0;
    if (errno == EINTR) continue;
    if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF) break;
    return ERROR_WRITE_FAULT;
  }
  std::vector<char> buffer(size_t(1) << 16);
  for (;;) {
    ssize_t n = read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ERROR_READ_FAULT;
    if (n == 0) return 0;
    if (!WriteAll(out, std::string_view(buffer.data(), size_t(n)))) return ERROR_WRITE_FAULT;
  }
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
