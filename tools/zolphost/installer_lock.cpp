// The installer lock is a lock of the bytes of its lock file, of the kind
// the system keeps for an open file (not for a process): a command holds
// byte 0 and the bytes after it up to its work's number, so that one look
// at byte 0 finds the holder and, in the same answer, how far its lock
// reaches, which is its work. A look holds byte 0 shared. The holder
// removes the lock file as it lets go, as other path locks do; a command
// that then finds its file gone from the name takes the new one.
#include "installer_lock.h"
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "ini/profile_rewrite.h"
#include "spooler/printer_store.h"
#include "winerror.h"

namespace zolphost {

namespace {

// Whose lock it is: a printer's folder keys it, as it keyed the lock an add
// held before the lock told its work.
constexpr std::string_view kInstallerLockKind = "printer-install";

std::string InstallerLockFile(const std::u16string& printer) {
  return zolp::PathLockFile(kInstallerLockKind, zolp::PrinterFolderPath(printer));
}

// How far a command's lock reaches: byte 0 and those up to its work's number.
off_t InstallerLockReach(InstallerWork work) { return off_t(work); }

// One lock request of the open file's own kind: `wait`s for the bytes when
// another holds them. False with errno set.
bool LockInstallerBytes(int fd, short type, off_t from, off_t length, bool wait) {
  struct flock bytes {};
  bytes.l_type = type;
  bytes.l_whence = SEEK_SET;
  bytes.l_start = from;
  bytes.l_len = length;
  for (;;) {
    if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &bytes) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// Whether the descriptor is the file under the lock file's name still: the
// holder before may have removed it meanwhile.
bool InstallerLockStillNamed(int fd, const std::string& path) {
  struct stat held {}, named{};
  return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

DWORD InstallerLockError(int error) {
  return error == EAGAIN || error == EACCES ? ERROR_LOCK_VIOLATION : ERROR_ACCESS_DENIED;
}

}  // namespace

InstallerLock::InstallerLock(const std::u16string& printer, InstallerWork work) : path_(InstallerLockFile(printer)) {
  for (;;) {
    fd_ = zolp::OpenPathLockFile(path_, &error_);
    if (fd_ < 0) return;
    if (!LockInstallerBytes(fd_, F_WRLCK, 0, InstallerLockReach(work), true)) {
      error_ = InstallerLockError(errno);
      close(fd_);
      fd_ = -1;
      return;
    }
    if (InstallerLockStillNamed(fd_, path_)) break;
    close(fd_);
  }
  work_ = work;
}

InstallerLock::~InstallerLock() {
  if (fd_ < 0) return;
  // Removed while held: no other command holds it, and a waiter checks the name.
  unlink(path_.c_str());
  close(fd_);  // closing the descriptor drops the lock
}

void InstallerLock::Tell(InstallerWork work) {
  if (fd_ < 0 || work == work_ || work == InstallerWork::kNone) return;
  // One request each way, so that a look finds the one work or the other:
  // the lock reaches further, or gives back the bytes past the new reach.
  const off_t now = InstallerLockReach(work_), next = InstallerLockReach(work);
  const bool told = next > now ? LockInstallerBytes(fd_, F_WRLCK, 0, next, false)
                               : LockInstallerBytes(fd_, F_UNLCK, next, now - next, false);
  if (told) work_ = work;
}

InstallerLook::InstallerLook(const std::u16string& printer) {
  const std::string path = InstallerLockFile(printer);
  for (;;) {
    fd_ = zolp::OpenPathLockFile(path, &error_);
    if (fd_ < 0) return;
    struct flock holder {};
    holder.l_type = F_RDLCK;
    holder.l_whence = SEEK_SET;
    holder.l_len = 1;
    if (fcntl(fd_, F_OFD_GETLK, &holder) != 0) {
      error_ = InstallerLockError(errno);
      close(fd_);
      fd_ = -1;
      return;
    }
    if (holder.l_type != F_UNLCK) {
      // Held by a command: how far its lock reaches tells its work.
      atWork_ = holder.l_len >= InstallerLockReach(InstallerWork::kDelete)   ? InstallerWork::kDelete
                : holder.l_len == InstallerLockReach(InstallerWork::kRepair) ? InstallerWork::kRepair
                                                                             : InstallerWork::kAdd;
      close(fd_);
      fd_ = -1;
      return;
    }
    // Free as it was looked at: held shared from here, on the file that is
    // under the name still; a command that came meanwhile is looked at again.
    if (LockInstallerBytes(fd_, F_RDLCK, 0, 1, false)) {
      if (InstallerLockStillNamed(fd_, path)) return;
    } else if (errno != EAGAIN && errno != EACCES) {
      error_ = InstallerLockError(errno);
      close(fd_);
      fd_ = -1;
      return;
    }
    close(fd_);
  }
}

InstallerLook::~InstallerLook() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace zolphost
