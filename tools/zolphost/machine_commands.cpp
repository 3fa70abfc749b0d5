// zolphost machine init DIR: a machine root with its settings file, the
// Windows folders the driver expects and the lock files of its named objects.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include "commands.h"
#include "files/path_map.h"
#include "process/machine.h"
#include "spooler/printer_store.h"
#include "sync/mutex_store.h"

namespace zolphost {

namespace {

// Folders every machine root has.
const char16_t* const kWindowsFolders[] = {
    u"C:\\Windows",
    u"C:\\Windows\\System32",
    zolp::kDefaultDriverFolder,
};

// Named mutexes the system opens; their lock files are made ahead (see below).
const char16_t* const kMutexNames[] = {
    u"Global\\ZolpMutexTse",
};

}  // namespace

int MachineInit(const Args& args) {
  if (args.size() != 1) return Usage("machine init takes one folder");
  std::error_code ec;
  std::filesystem::create_directories(args[0], ec);
  char resolved[PATH_MAX];
  if (!std::filesystem::is_directory(args[0], ec) || !realpath(args[0].c_str(), resolved))
    return Fail("cannot create the folder '" + args[0] + "'");
  setenv("ZOLP_WINROOT", resolved, 1);

  if (!zolp::EnsureMachineSettingsFile()) return Fail("cannot write the machine settings file");
  for (const char16_t* folder : kWindowsFolders) {
    std::string host;
    if (!zolp::MapPath(folder, host)) return Fail("cannot map a Windows folder into the root");
    std::filesystem::create_directories(host, ec);
    if (!std::filesystem::is_directory(host, ec)) return Fail("cannot create " + host);
  }
  std::filesystem::create_directories(zolp::RootPath("printers"), ec);
  if (ec) return Fail("cannot create the printers folder");

  // Named objects: the folder belongs to the machine's owner (the
  // administrator) and only the owner may create or remove objects in it;
  // every user may open, lock and release the lock files made here.
  std::string objects = zolp::MutexObjectFolder();
  if (::mkdir(objects.c_str(), 0755) != 0 && errno != EEXIST) return Fail("cannot create " + objects);
  if (::chmod(objects.c_str(), 0755) != 0) return Fail("cannot set the permissions of " + objects);
  for (const char16_t* name : kMutexNames) {
    std::string file = zolp::MutexLockPath(name);
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return Fail("cannot create " + file);
    bool ok = ::fchmod(fd, 0666) == 0;
    ::close(fd);
    if (!ok) return Fail("cannot set the permissions of " + file);
  }

  std::printf("machine root ready: %s\n", resolved);
  std::printf("use it with: export ZOLP_WINROOT=%s\n", resolved);
  return 0;
}

}  // namespace zolphost
