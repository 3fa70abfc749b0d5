// Opening files and the calls on an open file handle.
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include "file_store.h"
#include "ini/profile_rewrite.h"
#include "process/fresh_pages.h"
#include "process/last_error.h"
#include "text/codepage.h"
#include "winbase.h"
#include "winfile.h"
#include "winnls.h"
#include "winsecurity.h"

namespace {

using zolp::FileObject;

// Opens files and serves the calls on their handles over POSIX descriptors. CreateFileW resolves
// the name, checks disposition, links and attributes, then keeps the descriptor and the rights
// asked for in a FileObject; the other calls fetch that object through OpenFile. The file position
// lives in the descriptor, so reads, writes, seeks and SetEndOfFile on a handle share it.
// CreateFileA, SetFilePointer and GetFileSize convert their arguments or results around the wide
// and 64-bit calls.
constexpr DWORD kReadRights = GENERIC_READ | GENERIC_ALL | FILE_READ_DATA;
// FILE_APPEND_DATA by itself is enough to make a handle writable; CreateFileW then opens it in
// append mode.
constexpr DWORD kWriteRights = GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA;
// The attributes a caller may give a file being made. Masking with this keeps the FILE_FLAG bits,
// which share the same argument, out of the stored attributes.
constexpr DWORD kNewFileAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_OFFLINE |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Sets the error itself, so callers just return their failure value. The shared_ptr they hold
// keeps the FileObject alive until the call ends, even if the handle is removed meanwhile.
std::shared_ptr<FileObject> OpenFile(HANDLE h) {
  auto file = zolp::LookupHandleAs<FileObject>(h);
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

// A large read into fresh memory: its pages are populated before the copy.
// Only the part the file can fill is populated.
void PopulateReadBuffer(int fd, void* buffer, size_t bytes) {
  if (bytes < zolp::kPopulateWorthIt) return;
  struct stat st {};
  off_t at = lseek(fd, 0, SEEK_CUR);
  // Anything that cannot seek, is no regular file or has nothing left to read is skipped; the read
  // itself goes on as usual.
  if (at < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= at) return;
  // With 10,000 bytes left in the file, a larger buffer has only its first 10,000 bytes populated.
  if (size_t(st.st_size - at) < bytes) bytes = size_t(st.st_size - at);
  zolp::PopulatePages(buffer, bytes);
}

// A time that is null, all ones or all zero means "leave it as it is"; SetFileTime then omits that
// time.
bool IsKeepTime(const FILETIME* t) {
  return !t || (t->dwLowDateTime == 0xFFFFFFFFu && t->dwHighDateTime == 0xFFFFFFFFu) ||
         (t->dwLowDateTime == 0 && t->dwHighDateTime == 0);
}

}  // namespace

// The share mode and the template handle are ignored, so two opens of one file never shut each
// other out here.
HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD, LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                          DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
  std::string host;
  if (!zolp::ResolveFilePath(lpFileName, host)) return INVALID_HANDLE_VALUE;
  // Relies on the dispositions being consecutive, from CREATE_NEW (1) to TRUNCATE_EXISTING (5).
  if (dwCreationDisposition < CREATE_NEW || dwCreationDisposition > TRUNCATE_EXISTING)
    return zolp::Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  bool wantRead = dwDesiredAccess & kReadRights;
  bool wantWrite = dwDesiredAccess & kWriteRights;
  bool truncates = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == TRUNCATE_EXISTING;
  if (dwCreationDisposition == TRUNCATE_EXISTING && !wantWrite)
    return zolp::Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);

  auto file = std::make_shared<FileObject>();
  // The path is kept beside the descriptor because attributes are looked up by path and
  // SetFileTime falls back on it.
  file->hostPath = host;
  file->readable = wantRead;
  file->writable = wantWrite;
  file->access = dwDesiredAccess;
  file->deleteOnClose = dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE;

  struct stat st {};
  // stat follows links, so a dangling link counts as not existing; the lstat below is what notices
  // the link itself.
  bool exists = stat(host.c_str(), &st) == 0;
  DWORD lastError = ERROR_SUCCESS;
  // A file written or made through a link planted at its name would land
  // wherever the link points, outside the root too: refused. Reading
  // through one is left alone.
  struct stat own {};
  bool creates = dwCreationDisposition != OPEN_EXISTING && dwCreationDisposition != TRUNCATE_EXISTING;
  if (lstat(host.c_str(), &own) == 0 && S_ISLNK(own.st_mode) && (wantWrite || truncates || (!exists && creates)))
    return zolp::Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
  // Repeats the link check inside open, for a link that appears at the name after the lstat above.
  const int noFollow = wantWrite || truncates ? O_NOFOLLOW : 0;
  if (exists && S_ISDIR(st.st_mode)) {
    // A folder opens only for its metadata, and only when asked that way.
    if (dwCreationDisposition == CREATE_NEW) return zolp::Fail(ERROR_FILE_EXISTS, INVALID_HANDLE_VALUE);
    if (!(dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) || truncates)
      return zolp::Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
    file->fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (file->fd < 0) return zolp::Fail(zolp::ErrorFromErrno(errno), INVALID_HANDLE_VALUE);
    file->directory = true;
    // With both flags off, ReadFile, WriteFile, SetEndOfFile and FlushFileBuffers refuse a folder
    // handle with ERROR_ACCESS_DENIED.
    file->readable = file->writable = false;
    file->deleteOnClose = false;
    return zolp::NewHandle(file);
  }

  // An open that asks for neither reading nor writing, for metadata alone, also ends up as
  // O_RDONLY.
  int mode = wantRead && wantWrite ? O_RDWR : (wantWrite ? O_WRONLY : O_RDONLY);
  // Append mode applies only when appending is the sole write right. O_APPEND sends each write to
  // the end of the file wherever the position was set, which would be wrong for a caller that also
  // holds GENERIC_WRITE or FILE_WRITE_DATA.
  if (wantWrite && (dwDesiredAccess & FILE_APPEND_DATA) &&
      !(dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA)))
    mode |= O_APPEND;
  DWORD newAttributes = (dwFlagsAndAttributes & kNewFileAttributes) | FILE_ATTRIBUTE_ARCHIVE;

  if (exists) {
    if (dwCreationDisposition == CREATE_NEW) return zolp::Fail(ERROR_FILE_EXISTS, INVALID_HANDLE_VALUE);
    DWORD attributes = zolp::ReadAttributes(host, st);
    // A read-only file may still be opened for reading, but asking for DELETE is refused just as
    // writing is.
    if ((attributes & FILE_ATTRIBUTE_READONLY) && (wantWrite || truncates || (dwDesiredAccess & DELETE)))
      return zolp::Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
    // Replacing a hidden or system file must say so again.
    if (dwCreationDisposition == CREATE_ALWAYS &&
        (((attributes & FILE_ATTRIBUTE_HIDDEN) && !(dwFlagsAndAttributes & FILE_ATTRIBUTE_HIDDEN)) ||
         ((attributes & FILE_ATTRIBUTE_SYSTEM) && !(dwFlagsAndAttributes & FILE_ATTRIBUTE_SYSTEM))))
      return zolp::Fail(ERROR_ACCESS_DENIED, INVALID_HANDLE_VALUE);
    // Truncation happens inside this open, after the attribute checks, so a refused call leaves
    // the old content in place.
    file->fd = open(host.c_str(), mode | O_CLOEXEC | noFollow | (truncates ? O_TRUNC : 0));
    // A caller that wants only metadata needs no read permission on the file: O_PATH yields a
    // descriptor that works for fstat but not for data.
    if (file->fd < 0 && errno == EACCES && !wantRead && !wantWrite) file->fd = open(host.c_str(), O_PATH | O_CLOEXEC);
    if (file->fd < 0) return zolp::Fail(zolp::ErrorFromErrno(errno), INVALID_HANDLE_VALUE);
    if (truncates) zolp::NotePersistentWrite();
    // CREATE_ALWAYS gives the file new attributes as well as new content, while OPEN_ALWAYS leaves
    // both. The two succeed on an existing file and report ERROR_ALREADY_EXISTS, which tells the
    // caller that the file was there before.
    if (dwCreationDisposition == CREATE_ALWAYS) zolp::WriteAttributes(host, newAttributes);
    if (dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS) lastError = ERROR_ALREADY_EXISTS;
  } else {
    if (dwCreationDisposition == OPEN_EXISTING || dwCreationDisposition == TRUNCATE_EXISTING)
      return zolp::Fail(zolp::MissingFileCode(host), INVALID_HANDLE_VALUE);
    // O_EXCL makes the open fail if something took the name since the stat, instead of opening a
    // file whose attributes were not checked.
    file->fd = open(host.c_str(), mode | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file->fd < 0) return zolp::Fail(zolp::ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND), INVALID_HANDLE_VALUE);
    zolp::NotePersistentWrite();
    // A file with just the archive mark gets no stored entry.
    if (newAttributes != FILE_ATTRIBUTE_ARCHIVE) zolp::WriteAttributes(host, newAttributes);
    else zolp::DropAttributes(host);  // a stale entry of an earlier file of that name
    // A new file takes the DACL it was made with (its owner is the caller).
    if (lpSecurityAttributes && lpSecurityAttributes->lpSecurityDescriptor &&
        !SetFileSecurityW(lpFileName, DACL_SECURITY_INFORMATION, lpSecurityAttributes->lpSecurityDescriptor)) {
      // Taken before the new file is unlinked, so the caller learns why the DACL could not be set.
      const DWORD error = GetLastError();
      close(file->fd);
      unlink(host.c_str());
      return zolp::Fail(error, INVALID_HANDLE_VALUE);
    }
  }
  HANDLE handle = zolp::NewHandle(file);
  // Set last, so that no code left by the calls above hides the result: ERROR_ALREADY_EXISTS for a
  // file that was there under CREATE_ALWAYS or OPEN_ALWAYS, otherwise ERROR_SUCCESS.
  SetLastError(lastError);
  return handle;
}

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                          LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                          DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
  if (!lpFileName) return zolp::Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
  std::u16string name;
  if (!zolp::AnsiToWide(lpFileName, CP_ACP, name)) return zolp::Fail(ERROR_INVALID_NAME, INVALID_HANDLE_VALUE);
  return CreateFileW(name.c_str(), dwDesiredAccess, dwShareMode, lpSecurityAttributes, dwCreationDisposition,
                     dwFlagsAndAttributes, hTemplateFile);
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPOVERLAPPED lpOverlapped) {
  // Cleared before any check, so a call that fails reports 0 bytes.
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  auto file = OpenFile(hFile);
  if (!file) return FALSE;
  // Overlapped reads are not offered. A null buffer passes only when 0 bytes are asked for.
  if (lpOverlapped || (!lpBuffer && nNumberOfBytesToRead)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!file->readable) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  PopulateReadBuffer(file->fd, lpBuffer, nNumberOfBytesToRead);
  DWORD done = 0;
  // One read may bring less than asked, so the loop runs until the buffer is full or the file
  // ends. Asking for 100 bytes with 60 left reads 60, then 0, and returns TRUE with a count of 60.
  // At the end of the file the result is TRUE with 0, not an error.
  while (done < nNumberOfBytesToRead) {
    ssize_t n = read(file->fd, static_cast<char*>(lpBuffer) + done, nNumberOfBytesToRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SetLastError(ERROR_READ_FAULT);
      return FALSE;
    }
    if (n == 0) break;
    done += DWORD(n);
  }
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
                      LPOVERLAPPED lpOverlapped) {
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  auto file = OpenFile(hFile);
  if (!file) return FALSE;
  if (lpOverlapped || (!lpBuffer && nNumberOfBytesToWrite)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!file->writable) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DWORD done = 0;
  while (done < nNumberOfBytesToWrite) {
    ssize_t n = write(file->fd, static_cast<const char*>(lpBuffer) + done, nNumberOfBytesToWrite - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      SetLastError(errno == ENOSPC ? 112 : ERROR_WRITE_FAULT);  // 112: the disk is full
      // Unlike ReadFile, a failed write reports the bytes that went out before the failure.
      if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
      return FALSE;
    }
    done += DWORD(n);
  }
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
  // A write of 0 bytes changes nothing and is not noted.
  if (done) zolp::NotePersistentWrite();
  return TRUE;
}

BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                             DWORD dwMoveMethod) {
  auto file = OpenFile(hFile);
  if (!file) return FALSE;
  if (dwMoveMethod > FILE_END || file->directory) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Indexed by FILE_BEGIN, FILE_CURRENT and FILE_END, which are 0, 1 and 2; the check above keeps
  // the index in range.
  static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  off_t base = lseek(file->fd, 0, whence[dwMoveMethod]);
  if (base < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The seek above gave the absolute offset of the starting point. On a 100-byte file, FILE_END
  // with a distance of -10 has base 100 and target 90.
  LONGLONG target = LONGLONG(base) + liDistanceToMove.QuadPart;
  if ((liDistanceToMove.QuadPart < 0 && target > base) || target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return FALSE;
  }
  // A target past the end is accepted and does not change the size; a later write or SetEndOfFile
  // there does.
  if (lseek(file->fd, off_t(target), SEEK_SET) < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (lpNewFilePointer) lpNewFilePointer->QuadPart = target;
  return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod) {
  LARGE_INTEGER distance, position;
  // With a high half, the two make one signed 64-bit distance: high -1 and low -10 give -10. The
  // casts through uint32_t stop a negative low half from filling the upper bits. Without a high
  // half the low one is signed by itself, which limits the move to about 2 GB either way.
  distance.QuadPart = lpDistanceToMoveHigh
                          ? LONGLONG((uint64_t(uint32_t(*lpDistanceToMoveHigh)) << 32) | uint32_t(lDistanceToMove))
                          : LONGLONG(lDistanceToMove);
  if (!SetFilePointerEx(hFile, distance, &position, dwMoveMethod)) return INVALID_SET_FILE_POINTER;
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = LONG(position.QuadPart >> 32);
  SetLastError(ERROR_SUCCESS);  // callers tell a position of 0xFFFFFFFF from a failure this way
  return DWORD(position.QuadPart & 0xFFFFFFFF);
}

BOOL WINAPI SetEndOfFile(HANDLE hFile) {
  auto file = OpenFile(hFile);
  if (!file) return FALSE;
  if (!file->writable) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  off_t position = lseek(file->fd, 0, SEEK_CUR);
  // Cuts the file at the current position, or extends it to there with zero bytes. The position
  // itself does not move.
  if (position < 0 || ftruncate(file->fd, position) != 0) {
    SetLastError(zolp::ErrorFromErrno(errno));
    return FALSE;
  }
  zolp::NotePersistentWrite();
  return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
  auto file = OpenFile(hFile);
  if (!file) return FALSE;
  // Write access is demanded here, although fsync would also take a read-only descriptor.
  if (!file->writable) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (fsync(file->fd) != 0) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
  auto file = OpenFile(hFile);
  if (!file) return FALSE;
  struct stat st {};
  if (!lpFileSize || fstat(file->fd, &st) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // A folder reports 0 rather than the size the host file system gives for it.
  lpFileSize->QuadPart = file->directory ? 0 : LONGLONG(st.st_size);
  return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(hFile, &size)) return INVALID_FILE_SIZE;
  if (lpFileSizeHigh) *lpFileSizeHigh = DWORD(uint64_t(size.QuadPart) >> 32);
  // A file whose low half is 0xFFFFFFFF returns the same value as INVALID_FILE_SIZE, and the
  // cleared error tells the two apart.
  SetLastError(ERROR_SUCCESS);
  return DWORD(size.QuadPart & 0xFFFFFFFF);
}

BOOL WINAPI GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                        LPFILETIME lpLastWriteTime) {
  auto file = OpenFile(hFile);
  if (!file) return FALSE;
  struct statx sx {};
  // An empty path with AT_EMPTY_PATH asks about the descriptor itself. statx is used because fstat
  // gives no creation time.
  if (statx(file->fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) {
    SetLastError(zolp::ErrorFromErrno(errno));
    return FALSE;
  }
  auto ts = [](const struct statx_timestamp& t) { return timespec{time_t(t.tv_sec), long(t.tv_nsec)}; };
  // Some file systems record no creation time and leave STATX_BTIME out of the mask; the time of
  // the last write is given instead.
  if (lpCreationTime)
    *lpCreationTime = zolp::FileTimeFromTimespec(ts((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_mtime));
  if (lpLastAccessTime) *lpLastAccessTime = zolp::FileTimeFromTimespec(ts(sx.stx_atime));
  if (lpLastWriteTime) *lpLastWriteTime = zolp::FileTimeFromTimespec(ts(sx.stx_mtime));
  return TRUE;
}

// The creation time is ignored, as futimens can set only the access and write times.
BOOL WINAPI SetFileTime(HANDLE hFile, const FILETIME*, const FILETIME* lpLastAccessTime,
                        const FILETIME* lpLastWriteTime) {
  auto file = OpenFile(hFile);
  if (!file) return FALSE;
  // The right to change attributes is enough, so a handle that cannot write data may still set
  // times.
  if (!file->writable && !(file->access & (FILE_WRITE_ATTRIBUTES | GENERIC_WRITE | GENERIC_ALL))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  struct timespec times[2];
  // Both times start as "do not change", and only those the caller really gave replace that.
  times[0].tv_nsec = times[1].tv_nsec = UTIME_OMIT;
  if (!IsKeepTime(lpLastAccessTime)) times[0] = zolp::TimespecFromFileTime(*lpLastAccessTime);
  if (!IsKeepTime(lpLastWriteTime)) times[1] = zolp::TimespecFromFileTime(*lpLastWriteTime);
  // futimens does not work on the O_PATH descriptor CreateFileW may have fallen back to, so the
  // path is tried next.
  if (futimens(file->fd, times) != 0 && utimensat(AT_FDCWD, file->hostPath.c_str(), times, 0) != 0) {
    SetLastError(zolp::ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

LONG WINAPI CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2) {
  // Joined into one unsigned number, the high halves decide first and the low halves only when
  // those are equal. Neither pointer may be null.
  uint64_t a = (uint64_t(lpFileTime1->dwHighDateTime) << 32) | lpFileTime1->dwLowDateTime;
  uint64_t b = (uint64_t(lpFileTime2->dwHighDateTime) << 32) | lpFileTime2->dwLowDateTime;
  return a < b ? -1 : (a > b ? 1 : 0);
}

BOOL WINAPI GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation) {
  if (!lpFileInformation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto file = OpenFile(hFile);
  if (!file) return FALSE;
  struct stat st {};
  if (fstat(file->fd, &st) != 0) {
    SetLastError(zolp::ErrorFromErrno(errno));
    return FALSE;
  }
  WIN32_FILE_ATTRIBUTE_DATA data = zolp::AttributeData(file->hostPath, st);
  BY_HANDLE_FILE_INFORMATION info{};
  info.dwFileAttributes = data.dwFileAttributes;
  info.ftCreationTime = data.ftCreationTime;
  info.ftLastAccessTime = data.ftLastAccessTime;
  info.ftLastWriteTime = data.ftLastWriteTime;
  info.dwVolumeSerialNumber = DWORD(st.st_dev);
  info.nFileSizeHigh = data.nFileSizeHigh;
  info.nFileSizeLow = data.nFileSizeLow;
  info.nNumberOfLinks = DWORD(st.st_nlink);
  // The inode number is split over two fields. Together with the device number in
  // dwVolumeSerialNumber it lets a caller see that two handles refer to the same file.
  info.nFileIndexHigh = DWORD(uint64_t(st.st_ino) >> 32);
  info.nFileIndexLow = DWORD(uint64_t(st.st_ino) & 0xFFFFFFFF);
  *lpFileInformation = info;
  return TRUE;
}
