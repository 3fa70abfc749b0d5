// File and folder operations by name: attributes, folders, delete, copy, move.
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include "file_security_store.h"
#include "file_store.h"
#include "host_files.h"
#include "ini/profile_rewrite.h"
#include "process/last_error.h"
#include "winbase.h"
#include "winfile.h"
#include "zolp_file_replace.h"

using zolp::Fail;

namespace {

// Resolves a path and stats it; on failure sets the Windows code of a
// missing file or folder.
bool StatPath(LPCWSTR path, std::string& host, struct stat& st) {
  if (!zolp::ResolveFilePath(path, host)) return false;
  if (stat(host.c_str(), &st) != 0) {
    SetLastError(errno == ENOENT ? zolp::MissingFileCode(host) : zolp::ErrorFromErrno(errno));
    return false;
  }
  return true;
}

// True when a folder holds nothing but the stand-in's own side files.
bool FolderIsEmpty(const std::string& host) {
  DIR* d = opendir(host.c_str());
  // A folder that cannot be listed counts as not empty, so RemoveDirectoryW leaves it alone.
  if (!d) return false;
  bool empty = true;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == ".." || zolp::IsAttributeStoreName(name)) continue;
    empty = false;
    break;
  }
  closedir(d);
  return empty;
}

// Copies the bytes and the times of a file to a new file written beside the
// target and renamed over it, so a failed copy leaves the old target whole.
DWORD CopyContents(const std::string& from, const std::string& to, const struct stat& st) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return zolp::ErrorFromErrno(errno);
  DWORD error = zolp::WriteFileBeside(to, 0644, [&](int out) -> DWORD {
    if (DWORD copied = zolp::CopyHostDescriptor(in, out)) return copied;
    // The times are set after the bytes are copied, since writing would change the modification
    // time again.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    return futimens(out, times) == 0 ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
  });
  close(in);
  return error;
}

}  // namespace

DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName) {
  std::string host;
  struct stat st {};
  if (!StatPath(lpFileName, host, st)) return INVALID_FILE_ATTRIBUTES;
  return zolp::ReadAttributes(host, st);
}

BOOL WINAPI SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
  std::string host;
  struct stat st {};
  if (!StatPath(lpFileName, host, st)) return FALSE;
  if (!zolp::WriteAttributes(host, dwFileAttributes)) return Fail(ERROR_ACCESS_DENIED);
  return TRUE;
}

BOOL WINAPI GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation) {
  if (fInfoLevelId != GetFileExInfoStandard || !lpFileInformation) return Fail(ERROR_INVALID_PARAMETER);
  std::string host;
  struct stat st {};
  if (!StatPath(lpFileName, host, st)) return FALSE;
  WIN32_FILE_ATTRIBUTE_DATA data = zolp::AttributeData(host, st);
  std::memcpy(lpFileInformation, &data, sizeof data);
  return TRUE;
}

BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  std::string host;
  if (!zolp::ResolveFilePath(lpPathName, host)) return FALSE;
  if (mkdir(host.c_str(), 0777) != 0) {
    // EEXIST also arises when a plain file has the name.
    return Fail(errno == EEXIST ? ERROR_ALREADY_EXISTS : zolp::ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND));
  }
  zolp::NotePersistentWrite();
  // Clears attributes still stored for this path from something that had the name earlier.
  zolp::DropAttributes(host);
  return TRUE;
}

BOOL WINAPI RemoveDirectoryW(LPCWSTR lpPathName) {
  std::string host;
  struct stat st {};
  if (!StatPath(lpPathName, host, st)) return FALSE;
  // A link to a folder goes as a link; the folder it names stays.
  struct stat link {};
  // lstat tells that the name itself is a link, stat that it leads to a folder; both must hold. A
  // link to a file fails the folder test below instead.
  if (lstat(host.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && S_ISDIR(st.st_mode)) {
    if (unlink(host.c_str()) != 0) return Fail(zolp::ErrorFromErrno(errno));
    zolp::NotePersistentWrite();
    zolp::DropAttributes(host);
    return TRUE;
  }
  if (!S_ISDIR(st.st_mode)) return Fail(ERROR_DIRECTORY);
  if (zolp::ReadAttributes(host, st) & FILE_ATTRIBUTE_READONLY) return Fail(ERROR_ACCESS_DENIED);
  if (!FolderIsEmpty(host)) return Fail(ERROR_DIR_NOT_EMPTY);
  // rmdir takes only a folder that is really empty, so the side files FolderIsEmpty passed over
  // are deleted first. This waits until the checks above are done, so that a refused call does not
  // cost the files inside their attributes.
  DIR* d = opendir(host.c_str());
  if (d) {
    while (dirent* e = readdir(d))
      if (zolp::IsAttributeStoreName(e->d_name)) unlink((host + "/" + e->d_name).c_str());
    closedir(d);
  }
  if (rmdir(host.c_str()) != 0) return Fail(zolp::ErrorFromErrno(errno));
  zolp::NotePersistentWrite();
  zolp::DropAttributes(host);
  // Works from the stat taken before the removal, because the folder can no longer be asked.
  zolp::DropFileSecurity(st);
  return TRUE;
}

BOOL WINAPI DeleteFileW(LPCWSTR lpFileName) {
  std::string host;
  struct stat st {};
  if (!StatPath(lpFileName, host, st)) return FALSE;
  // Folders are left to RemoveDirectoryW.
  if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (zolp::ReadAttributes(host, st) & FILE_ATTRIBUTE_READONLY) return Fail(ERROR_ACCESS_DENIED);
  if (unlink(host.c_str()) != 0) return Fail(zolp::ErrorFromErrno(errno));
  zolp::NotePersistentWrite();
  zolp::DropAttributes(host);
  // The link count dates from before the unlink: 1 means the last name is gone, while 2 means
  // another hard link still uses the same file and its security.
  if (st.st_nlink <= 1) zolp::DropFileSecurity(st);
  return TRUE;
}

BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  std::string from, to;
  struct stat st {};
  if (!StatPath(lpExistingFileName, from, st)) return FALSE;
  if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (!zolp::ResolveFilePath(lpNewFileName, to)) return FALSE;
  struct stat target {};
  if (stat(to.c_str(), &target) == 0) {
    if (bFailIfExists) return Fail(ERROR_FILE_EXISTS);
    if (S_ISDIR(target.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    DWORD attributes = zolp::ReadAttributes(to, target);
    // A hidden target is refused as well as a read-only one, even when overwriting is allowed.
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)) return Fail(ERROR_ACCESS_DENIED);
    // Equal device and inode numbers mean both names lead to one file, through a link or another
    // spelling, and a file is not copied over itself.
    if (target.st_dev == st.st_dev && target.st_ino == st.st_ino) return Fail(ERROR_SHARING_VIOLATION);
  }
  if (DWORD error = CopyContents(from, to, st)) return Fail(error);
  // The copy keeps the source's attributes and gains the archive mark.
  zolp::WriteAttributes(to, zolp::ReadAttributes(from, st) | FILE_ATTRIBUTE_ARCHIVE);
  return TRUE;
}

BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
  std::string from, to;
  struct stat st {};
  if (!StatPath(lpExistingFileName, from, st)) return FALSE;
  if (!lpNewFileName) return Fail(ERROR_INVALID_PARAMETER);  // deletion at restart is not offered
  if (!zolp::ResolveFilePath(lpNewFileName, to)) return FALSE;
  struct stat target {};
  bool sameFile = false;
  const bool replacing = stat(to.c_str(), &target) == 0;
  if (replacing) {
    // When the target is the source under another name, nothing is being replaced: no
    // MOVEFILE_REPLACE_EXISTING is needed, and the security of the file must not be dropped after
    // the rename.
    sameFile = target.st_dev == st.st_dev && target.st_ino == st.st_ino;
    if (!sameFile) {
      if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS);
      // The replace flag covers files only; a folder neither replaces something nor is replaced.
      if (S_ISDIR(target.st_mode) || S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
      if (zolp::ReadAttributes(to, target) & FILE_ATTRIBUTE_READONLY) return Fail(ERROR_ACCESS_DENIED);
    }
  }
  // rename works within one file system. A move to another one fails here, and no copy is tried in
  // its place.
  if (rename(from.c_str(), to.c_str()) != 0) return Fail(zolp::ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND));
  zolp::NotePersistentWrite();
  // The file replaced goes with its security, unless another name keeps it.
  if (replacing && !sameFile && target.st_nlink <= 1) zolp::DropFileSecurity(target);
  // Attributes go by path, so they are carried to the new name before the old entry is dropped.
  // With equal paths the drop would erase the entry the file still needs.
  if (from != to) {
    zolp::CarryAttributes(from, to);
    zolp::DropAttributes(from);
  }
  return TRUE;
}

BOOL WINAPI MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
  // Without flags, a target that is another file makes the move fail with ERROR_ALREADY_EXISTS.
  return MoveFileExW(lpExistingFileName, lpNewFileName, 0);
}

BOOL WINAPI ZolpReplaceFileContentW(LPCWSTR lpFileName, LPCVOID lpBuffer, DWORD nNumberOfBytes) {
  if (!lpBuffer && nNumberOfBytes) return Fail(ERROR_INVALID_PARAMETER);
  std::string host;
  if (!zolp::ResolveFilePath(lpFileName, host)) return FALSE;
  struct stat st {};
  if (lstat(host.c_str(), &st) == 0 && !S_ISLNK(st.st_mode) &&
      (S_ISDIR(st.st_mode) || (zolp::ReadAttributes(host, st) & FILE_ATTRIBUTE_READONLY)))
    return Fail(ERROR_ACCESS_DENIED);
  // A null buffer with 0 bytes is valid and stands for empty content.
  std::string_view bytes(static_cast<const char*>(lpBuffer), lpBuffer ? nNumberOfBytes : 0);
  // A file that already holds these bytes is left alone, as a rewrite of an
  // INI file that changes nothing is: no write, no flush, no new time.
  std::string held;
  // For an unused name st is still all zero, and for a link it describes the link, so S_ISREG
  // turns both away and ReplaceHostFile runs. Comparing sizes first avoids reading a file that
  // cannot match.
  if (S_ISREG(st.st_mode) && uint64_t(st.st_size) == bytes.size() && zolp::ReadHostText(host, held) == 0 &&
      held == bytes)
    return TRUE;
  if (DWORD error = zolp::ReplaceHostFile(host, bytes)) return Fail(error);
  return TRUE;
}

namespace {

// Whether the open file holds exactly the bytes, no more.
bool HoldsExactly(int fd, std::string_view bytes) {
  std::string held(bytes.size(), '\0');
  size_t got = 0;
  while (got < held.size()) {
    // pread takes its own offset and may return less than asked, so the loop continues from got. A
    // file that ends early gives false.
    const ssize_t n = pread(fd, held.data() + got, held.size() - got, off_t(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += size_t(n);
  }
  char more = 0;
  // Asks for one byte beyond the expected end. Against "abc", a file holding "abcd" returns 1 here
  // instead of 0 and does not match.
  return pread(fd, &more, 1, off_t(got)) == 0 && held == bytes;
}

// Makes one number of the two halves, so that times can be compared with <.
uint64_t FileTimeUnits(const FILETIME& t) { return uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime; }

}  // namespace

BOOL WINAPI ZolpReplaceFileContentFromW(LPCWSTR lpFileName, LPCVOID lpBuffer, DWORD nNumberOfBytes,
                                        const FILETIME* lpSourceTime) {
  // With no source time there is nothing to carry over, and a null buffer with a length gets its
  // error from the plain call.
  if (!lpSourceTime || (!lpBuffer && nNumberOfBytes)) return ZolpReplaceFileContentW(lpFileName, lpBuffer, nNumberOfBytes);
  std::string host;
  if (!zolp::ResolveFilePath(lpFileName, host)) return FALSE;
  // Opened once, not through a link: the file compared is the one whose time is set.
  const int fd = open(host.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    const std::string_view bytes(static_cast<const char*>(lpBuffer), nNumberOfBytes);
    // Any failed test sends the call on to ZolpReplaceFileContentW. That includes a read-only file
    // with equal content, which is refused there instead of having its time changed. The cheap
    // tests come first and the full read last.
    const bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) == bytes.size() &&
                      !(zolp::ReadAttributes(host, st) & FILE_ATTRIBUTE_READONLY) && HoldsExactly(fd, bytes);
    // The write time only moves forward: a file as new as the source, or newer, keeps its own.
    // UTIME_OMIT leaves the access time alone.
    if (same && FileTimeUnits(zolp::FileTimeFromTimespec(st.st_mtim)) < FileTimeUnits(*lpSourceTime)) {
      const struct timespec times[2] = {{0, UTIME_OMIT}, zolp::TimespecFromFileTime(*lpSourceTime)};
      futimens(fd, times);
    }
    close(fd);
    if (same) return TRUE;
  }
  return ZolpReplaceFileContentW(lpFileName, lpBuffer, nNumberOfBytes);
}
