// Read-only files installed by link or by copy.
#include "installed_file.h"
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "files/file_store.h"
#include "ini/profile_rewrite.h"
#include "printer_store.h"
#include "process/machine.h"
#include "winerror.h"

namespace zolp {

namespace {

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/"
                                                       : path.substr(0, slash);
}

// True when hostPath names the very file `from` names.
bool SameFile(const struct stat& source, const std::string& hostPath) {
  struct stat target {};
  return lstat(hostPath.c_str(), &target) == 0 && S_ISREG(target.st_mode) && target.st_dev == source.st_dev &&
         target.st_ino == source.st_ino;
}

// The link made beside hostPath and renamed over it: 0, the Windows error,
// or -1 when the host makes no link here (another file system, a host that
// refuses links) and the bytes must be copied.
long LinkBeside(const std::string& from, const std::string& hostPath, const struct stat& source) {
  PathLock lock(kWriterLockKind, hostPath);
  if (lock.error()) return long(lock.error());
  if (SameFile(source, hostPath)) return 0;  // installed before from this very file
  const std::string temp = TemporaryFileBeside(hostPath);
  if (unlink(temp.c_str()) != 0 && errno != ENOENT) return long(WindowsErrorFromErrno(errno, temp));
  if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    if (errno == EXDEV || errno == EPERM || errno == EMLINK || errno == EOPNOTSUPP) return -1;
    return long(WindowsErrorFromErrno(errno, temp));
  }
  // rename replaces a link at hostPath itself; it never writes through one.
  if (rename(temp.c_str(), hostPath.c_str()) != 0) {
    DWORD error = WindowsErrorFromErrno(errno, hostPath);
    unlink(temp.c_str());
    return long(error);
  }
  int dir = open(FolderOf(hostPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  NoteReplacedFile(hostPath);
  return 0;
}

constexpr DWORD kInstalledAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE;

// The file put in place; *marked tells whether it is read-only already.
DWORD PlaceFile(const std::string& from, const std::string& hostPath, bool* marked) {
  struct stat source {};
  if (stat(from.c_str(), &source) != 0) return WindowsErrorFromErrno(errno, from);
  if (!S_ISREG(source.st_mode)) return ERROR_ACCESS_DENIED;
  struct stat folder {};
  if (stat(FolderOf(hostPath).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) return ERROR_PATH_NOT_FOUND;
  long linked = LinkBeside(from, hostPath, source);
  if (linked > 0) return DWORD(linked);
  if (linked < 0 && !CopyFileAtomically(from, hostPath)) return ERROR_ACCESS_DENIED;
  struct stat installed {};
  if (lstat(hostPath.c_str(), &installed) != 0) return WindowsErrorFromErrno(errno, hostPath);
  *marked = ReadAttributes(hostPath, installed) == kInstalledAttributes;
  return 0;
}

}  // namespace

DWORD InstallReadOnlyFile(const std::string& from, const std::string& hostPath) {
  return InstallReadOnlyFiles({{from, hostPath}});
}

DWORD InstallReadOnlyFiles(const std::vector<FileToInstall>& files, size_t* failed) {
  std::vector<std::string> unmarked;
  DWORD error = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    bool marked = false;
    error = PlaceFile(files[i].from, files[i].hostPath, &marked);
    if (error) {
      if (failed) *failed = i;
      break;
    }
    if (!marked) unmarked.push_back(files[i].hostPath);
  }
  // The files put in place are marked even when a later one failed.
  if (!unmarked.empty() && !WriteAttributes(unmarked, kInstalledAttributes) && !error) {
    if (failed) *failed = files.size() - 1;
    error = ERROR_ACCESS_DENIED;
  }
  return error;
}

}  // namespace zolp
