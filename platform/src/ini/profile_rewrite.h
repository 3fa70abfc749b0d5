// Whole-file reads and locked, atomic rewrites of host files (internal).
// A rewrite goes to a temporary file in the same folder, is flushed, then
// renamed over the old one, so a crash or a failure never leaves half a file
// behind and a reader sees the old file or the new one.
#pragma once
#include "wintypes.h"
#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace zolp {

// Reads a whole host file into bytes. Returns 0, or the Windows error:
// 2 missing file, 3 missing folder, 5 access denied. opened, when given,
// receives the file's status from the descriptor the bytes were read through.
DWORD ReadWholeHostFile(const std::string& hostPath, std::string& bytes, struct stat* opened = nullptr);

// The Windows error that an errno of an open or create on hostPath means.
DWORD WindowsErrorFromErrno(int error, const std::string& hostPath);

// An exclusive lock named by a host path, held from construction to
// destruction. It excludes other processes and other threads alike: each
// lock opens its own descriptor of a lock file under "<root>/locks", keyed
// by the path without regard to case (names match that way in the root).
// The holder removes the lock file when it lets go, so that lock files do not
// outlive their use; a waiter that then gets a removed file takes a new one.
// The lock every writer of a temporary file beside hostPath holds, from
// making it to renaming it: a cleaner takes it before it removes one.
constexpr std::string_view kWriterLockKind = "write";

class PathLock {
 public:
  PathLock(std::string_view kind, const std::string& hostPath);
  // The lock of a lock file named as PathLockFile names it; without wait,
  // error() is ERROR_LOCK_VIOLATION at once when another holds it.
  PathLock(const std::string& lockFile, bool wait);
  ~PathLock();
  PathLock(const PathLock&) = delete;
  PathLock& operator=(const PathLock&) = delete;
  // 0 when the lock is held, else the Windows error of taking it.
  DWORD error() const { return error_; }

 private:
  std::string path_;
  int fd_ = -1;
  DWORD error_ = 0;
};

// The host paths of the lock file of a PathLock and of the temporary file
// that WriteFileBeside makes for hostPath; a lock file from the path's hash,
// which the temporary file's name ends in.
std::string PathLockFile(std::string_view kind, const std::string& hostPath);
std::string LockFileOfHash(std::string_view kind, std::string_view hash);
std::string TemporaryFileBeside(const std::string& hostPath);

// Opens, for a lock of its own kind, the lock file PathLockFile names: the
// folder of lock files made first, the file created when missing, a link
// under either name removed rather than followed. The descriptor (closed on
// exec), or -1 with the Windows error in *error.
int OpenPathLockFile(const std::string& lockFile, DWORD* error);

// Writes a new file beside hostPath by fill (given the descriptor of the
// temporary file; returns 0 or the Windows error), flushes it and renames it
// over hostPath: every file the stand-in rewrites (INI files, registry
// hives, printer data, attribute side files, copies) is written this way.
// Writers of one file take turns under a lock named by the path. The
// temporary file is created new, never opened through a link planted under
// its name; one that a killed writer left is removed first. A link at
// hostPath itself is replaced, not written through. The folder must exist
// (else 3). Returns 0 or the Windows error; on failure hostPath is as it was.
DWORD WriteFileBeside(const std::string& hostPath, mode_t mode, const std::function<DWORD(int fd)>& fill);

// For a writer that makes a file beside hostPath itself and renames it over
// hostPath (MoveFileExW, which drops the replaced file's security): the new
// file at besideHostPath takes hostPath's mode and a copy of its security
// entry before the rename, as WriteFileBeside's own file keeps them. Nothing
// is taken when hostPath is no regular file. 0, or the Windows error.
DWORD TakeModeAndSecurityOf(const std::string& hostPath, const std::string& besideHostPath);

// All the bytes to the descriptor, written again after a short write or an
// interrupt. False with errno set when a write failed.
bool WriteAll(int fd, std::string_view bytes);

// For the tests that count rewrites: when the environment names a log in
// ZOLP_WRITE_LOG, each file replaced adds its host path to it as a line.
// A file replaced is a persistent write (below).
void NoteReplacedFile(const std::string& hostPath);

// For the tests that stop a process at each moment of its work: with a
// number N in ZOLP_KILL_AFTER_WRITES, the process ends as kill -9 or a power
// cut would end it (SIGKILL) right after its Nth persistent write, which
// every write of the stand-in that outlives the process calls this after:
// a file replaced, made, written through a handle, cut, removed or renamed,
// a folder made or removed (a file's security, kept beside as the system
// keeps it with the file, goes with the write it belongs to). Without the
// variable it does nothing.
void NotePersistentWrite();

// Removes, in a folder and the folders under it, the temporary files of
// WriteFileBeside that killed writers left (a live writer holds its lock of
// the target, which keeps it). Returns how many were removed.
size_t RemoveLeftoverWrites(const std::string& hostFolder);

// Copies what is left of the file open as `in` to `out`: inside the system
// where it can (no pass through this process's memory), else read and write.
// 0, ERROR_READ_FAULT or ERROR_WRITE_FAULT.
DWORD CopyHostDescriptor(int in, int out);

// WriteFileBeside with bytes as the whole content. An existing target that
// is read-only or a folder is refused (5) and left as it was; the new file
// keeps the old one's permissions.
DWORD ReplaceHostFile(const std::string& hostPath, std::string_view bytes);

}  // namespace zolp
