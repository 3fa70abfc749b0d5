// The lock a command holds on a printer from before its first change to its
// end: an add (with the undoing of an add cut short), a repair by printer
// add --replace, a delete. One holds it at a time; the others wait for it.
// The holder's lock itself tells what work it does, so that printer list,
// which only looks, can tell a command at work and which one it is: the
// system drops the lock of a process that ends, killed or not, and with it
// what the lock told, so a command killed is never taken for one at work.
// Nothing of it is written to a file.
#pragma once
#include "wintypes.h"
#include <string>

namespace zolphost {

enum class InstallerWork { kNone,
                           kAdd,
                           kRepair,
                           kDelete };

class InstallerLock {
 public:
  // Waits for the printer's lock, then holds it for `work`.
  InstallerLock(const std::u16string& printer, InstallerWork work);
  ~InstallerLock();
  InstallerLock(const InstallerLock&) = delete;
  InstallerLock& operator=(const InstallerLock&) = delete;
  // 0 when the lock is held, else the Windows error of taking it.
  DWORD error() const { return error_; }
  // The work the holder goes on with, told from now on: an add that finds
  // the printer damaged repairs it.
  void Tell(InstallerWork work);

 private:
  std::string path_;
  int fd_ = -1;
  InstallerWork work_ = InstallerWork::kNone;
  DWORD error_ = 0;
};

// The printer's lock looked at, never waited for: the work another process
// holds it for; or, when no command holds it, kNone, and then this look
// holds it, beside other looks, keeping every command out until it ends.
class InstallerLook {
 public:
  explicit InstallerLook(const std::u16string& printer);
  ~InstallerLook();
  InstallerLook(const InstallerLook&) = delete;
  InstallerLook& operator=(const InstallerLook&) = delete;
  InstallerWork atWork() const { return atWork_; }
  // 0, or the Windows error of looking: then nothing is known, nor held.
  DWORD error() const { return error_; }

 private:
  int fd_ = -1;
  InstallerWork atWork_ = InstallerWork::kNone;
  DWORD error_ = 0;
};

}  // namespace zolphost
