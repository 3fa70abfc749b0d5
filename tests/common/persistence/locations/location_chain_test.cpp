// The settings-location chain and path-prefix expansion over a table of
// machines: which source answers, in which order, and what is appended.
#include <gtest/gtest.h>
#include <string>
#include "persistence/locations/location_chain.h"
#include "persistence/locations/settings_locations.h"

using persistence::LocationEnvironment;

namespace {

// One machine as the chain sees it. Empty texts mean "cannot be read".
struct Machine {
  int major = 10;
  bool terminalServer = false;
  bool remote = false;
  // Only 1 makes the callback fill the buffer from clientDir; with another value the buffer stays
  // untouched and just the number is returned.
  int clientResult = 0;  // what resolving "_ZOLPDirectoryClient" answers
  std::u16string clientDir;
  std::u16string registryDir;  // "_ZOLPDirectory"
  std::u16string systemDir = u"C:\\Windows\\system32";
  std::u16string windowsDir = u"C:\\Windows";
  std::u16string profileDir = u"C:\\Users\\ann";
  std::u16string appDataLowDir = u"C:\\Users\\ann\\AppData\\LocalLow";
  std::u16string driverDir = u"C:\\Windows\\System32\\spool\\DRIVERS\\x64\\3\\";
  // The counters are mutable because IniPath takes the machine as const, yet the callbacks must
  // still count their calls on it.
  mutable int clientReads = 0;
  mutable int registryReads = 0;
};

// The callbacks capture nothing and some take no argument that could carry a machine, so they all
// read this pointer. The latest Environment call decides which machine answers, and that machine
// must outlive the use of the returned environment.
const Machine* current = nullptr;

// Follows the Windows convention of returning the length without the terminator, and 0 for failure
// with nothing written. A text must leave room for its terminator: 259 units fit a capacity of
// 260, but 260 do not.
UINT Text(const std::u16string& s, WCHAR* dest, UINT capacity) {
  if (s.empty() || s.size() >= capacity) return 0;
  std::char_traits<char16_t>::copy(dest, s.c_str(), s.size() + 1);
  return UINT(s.size());
}

LocationEnvironment Environment(const Machine& m) {
  current = &m;
  LocationEnvironment env{};
  env.owner = const_cast<Machine*>(&m);
  // Together with the next callback this splits versions three ways: major 4 answers 0 and 0,
  // major 5 answers 1 and 0, major 10 answers 1 and 1.
  env.isNt5OrLater = [] { return int(current->major >= 5); };
  env.isVistaOrLater = [] { return int(current->major > 5); };
  // The answers are 1 for yes and 2 for no, so code using them must compare with 1; testing for
  // non-zero would take "no" as "yes".
  env.isTerminalServer = [](void*) { return current->terminalServer ? 1 : 2; };
  env.isRemotePrinter = [](void*) { return current->remote ? 1 : 2; };
  env.systemDirectory = [](WCHAR* d, UINT c) { return Text(current->systemDir, d, c); };
  env.windowsDirectory = [](WCHAR* d, UINT c) { return Text(current->windowsDir, d, c); };
  env.resolveClientDirectory = [](void*, WCHAR* d, DWORD c) {
    ++current->clientReads;
    if (current->clientResult == 1) Text(current->clientDir, d, c);
    return current->clientResult;
  };
  // The capacity arrives in bytes, as registry calls count it, and is halved for Text: 520 bytes
  // are 260 units.
  env.readDirectoryRegistryValue = [](WCHAR* d, DWORD bytes) {
    ++current->registryReads;
    return int(Text(current->registryDir, d, bytes / 2) != 0);
  };
  env.userProfileDirectory = [](WCHAR* d, DWORD c) { return int(Text(current->profileDir, d, c) != 0); };
  env.localAppDataLowDirectory = [](WCHAR* d, DWORD c) { return int(Text(current->appDataLowDir, d, c) != 0); };
  // No capacity is passed here, so the destination has to hold MAX_PATH units.
  env.printerDriverDirectory = [](void*, WCHAR* d) { return int(Text(current->driverDir, d, MAX_PATH) != 0); };
  return env;
}

// The path buffer is input as well as output: the chain looks at what it already holds, which is
// why a test can seed it through previous. The default leaves it empty, as for a first call.
std::u16string IniPath(const Machine& m, DWORD kind = 0, const char16_t* name = u"KQ5CE170.ini",
                       std::u16string previous = u"") {
  WCHAR path[MAX_PATH] = {};
  std::char_traits<char16_t>::copy(path, previous.c_str(), previous.size() + 1);
  persistence::ChainUserSettingsIniPath(Environment(m), name, kind, path);
  return path;
}

}  // namespace

TEST(LocationChain, UserSettingsIniPathFromTable) {
  struct Row {
    const char* what;
    Machine machine;
    DWORD kind;
    std::u16string expected;
  };
  Machine plain;
  Machine registry;
  registry.registryDir = u"D:\\Shared";
  Machine remote;
  remote.remote = true;
  remote.clientResult = 1;
  remote.clientDir = u"\\\\srv\\cfg\\_zolp";
  remote.registryDir = u"D:\\Shared";
  // Copied after remote is complete, so it keeps the remote flag and the registry folder and
  // differs only in the failed client read.
  Machine remoteWithoutValue = remote;
  remoteWithoutValue.clientResult = 0;
  // The client value stays readable here, so only the check for a remote printer can keep it out
  // of the result.
  Machine localWithClientValue = remote;
  localWithClientValue.remote = false;
  Machine tsNew;
  tsNew.terminalServer = true;
  Machine tsXp = tsNew;
  tsXp.major = 5;
  Machine tsNt4 = tsNew;
  tsNt4.major = 4;
  Machine nt4;
  nt4.major = 4;
  const Row rows[] = {
      {"no registry value: system drive root + _zolp", plain, 0, u"C:\\_zolp\\KQ5CE170.ini"},
      {"registry value used as stored", registry, 0, u"D:\\Shared\\KQ5CE170.ini"},
      {"remote printer: client value first", remote, 0, u"\\\\srv\\cfg\\_zolp\\KQ5CE170.ini"},
      {"remote printer without a client value", remoteWithoutValue, 0, u"D:\\Shared\\KQ5CE170.ini"},
      {"client value ignored on a local printer", localWithClientValue, 0, u"D:\\Shared\\KQ5CE170.ini"},
      {"terminal server, newer OS: LocalLow", tsNew, 0, u"C:\\Users\\ann\\AppData\\LocalLow\\_zolp\\KQ5CE170.ini"},
      {"terminal server, NT 5: profile", tsXp, 0, u"C:\\Users\\ann\\_zolp\\KQ5CE170.ini"},
      {"terminal server, older OS: kesto folder", tsNt4, 0,
       u"C:\\Windows\\system32\\kesto\\_zolp\\ann\\KQ5CE170.ini"},
      {"terminal server, shared-directory kind", tsNew, kKindSharedSettingsDirectory, u"C:\\_zolp\\KQ5CE170.ini"},
      {"before NT 5: the system directory", nt4, 0, u"C:\\Windows\\system32\\KQ5CE170.ini"},
  };
  for (const Row& row : rows) EXPECT_EQ(IniPath(row.machine, row.kind), row.expected) << row.what;
}

// Checks the order of the sources by counting reads: once the client value has answered, the
// registry must not be read at all.
TEST(LocationChain, OnlyTheNeededSourcesAreAsked) {
  Machine remote;
  remote.remote = true;
  remote.clientResult = 1;
  remote.clientDir = u"E:\\cfg\\_zolp";
  remote.registryDir = u"D:\\Shared";
  IniPath(remote);
  EXPECT_EQ(remote.clientReads, 1);
  EXPECT_EQ(remote.registryReads, 0);

  Machine local = remote;
  local.remote = false;
  // The copy was taken after remote had run and so carries its count of 1; without this reset the
  // check for 0 below would fail.
  local.clientReads = 0;
  IniPath(local);
  EXPECT_EQ(local.clientReads, 0);
  EXPECT_EQ(local.registryReads, 1);
}

TEST(LocationChain, AbsoluteNamesAndStablePerUserFolder) {
  Machine ts;
  ts.terminalServer = true;
  // An absolute settings INI name is used unchanged, terminal server or not.
  EXPECT_EQ(IniPath(ts, 0, u"E:\\conf\\x.ini"), u"E:\\conf\\x.ini");
  // Once the path is absolute, the per-user folder is that path's folder.
  EXPECT_EQ(IniPath(ts, 0, u"KQ5CE170.ini", u"F:\\kept\\old.ini"), u"F:\\kept\\KQ5CE170.ini");
  // A registry value that fills the whole buffer without a terminator is
  // a failed read: the default folder answers.
  Machine longValue;
  // At 260 units the value has no room for a terminator in a 260-unit buffer, so Text answers 0
  // and the read counts as failed.
  longValue.registryDir = std::u16string(MAX_PATH, u'x');
  EXPECT_EQ(IniPath(longValue), u"C:\\_zolp\\KQ5CE170.ini");
  // No folder at all: the path is empty rather than relative.
  Machine broken;
  // The default folder is built from the drive of the system directory, so without that directory
  // there is nothing to put before the file name.
  broken.systemDir.clear();
  EXPECT_EQ(IniPath(broken), u"");
}

TEST(LocationChain, DriverDirectoryAndFallback) {
  Machine m;
  WCHAR dir[MAX_PATH];
  EXPECT_EQ(std::u16string(persistence::ChainDriverDirectory(Environment(m), dir)), m.driverDir);
  // Emptying driverDir makes the callback answer 0, and the chain then appends a fixed subfolder
  // to the system directory. Both results end in a backslash, so a file name can be appended
  // directly.
  m.driverDir.clear();
  EXPECT_EQ(std::u16string(persistence::ChainDriverDirectory(Environment(m), dir)),
            u"C:\\Windows\\system32\\spool\\drivers\\w32x86\\2\\");
}

namespace {
// Returns "<0>" for a refused path so that a table row can state success and failure in one
// column. The buffer holds 600 units, well above MAX_PATH, so a long path is not refused for lack
// of room in it.
std::u16string Expand(const Machine& m, std::u16string path, int mode, int* result = nullptr) {
  WCHAR buffer[600] = {};
  std::char_traits<char16_t>::copy(buffer, path.c_str(), path.size() + 1);
  int r = persistence::ChainExpandPathPrefix(Environment(m), buffer, 600, mode);
  if (result) *result = r;
  return r ? std::u16string(buffer) : u"<0>";
}
}  // namespace

// The mode decides what a prefix stands for. In mode 1 %windir% gives the driver directory and
// %sysdir% the registry folder, while in mode 0 they give the real Windows and system directories.
// Prefixes match without regard to case.
TEST(PathPrefix, ModeOneAndOtherModesFromTable) {
  Machine m;
  m.registryDir = u"D:\\Shared";
  const std::u16string drv = m.driverDir;
  struct Row {
    std::u16string path;
    int mode;
    std::u16string expected;
  } rows[] = {
      {u"%windir%\\a.zsd", 1, drv + u"a.zsd"},
      {u"%WINDIR%\\a.zsd", 0, u"C:\\Windows\\a.zsd"},
      {u"%sysdir%\\q.zsq", 1, u"D:\\Shared\\q.zsq"},
      {u"%SysDir%\\q.zsq", 0, u"C:\\Windows\\system32\\q.zsq"},
      {u".\\p.zsd", 1, drv + u"p.zsd"},
      {u"p.zsd", 1, drv + u"p.zsd"},
      {u".\\p.zsd", 0, u"C:\\Windows\\system32\\p.zsd"},
      {u"p.zsd", 0, u"C:\\Windows\\system32\\p.zsd"},
      {u"..\\p.zsd", 1, u"C:\\Windows\\p.zsd"},
      {u"..\\..\\x\\p.zsd", 0, u"C:\\x\\p.zsd"},
      {u"..\\..\\..\\p.zsd", 0, u"<0>"},  // more groups than separators
      {u"Z:\\abs\\p.zsd", 1, u"Z:\\abs\\p.zsd"},
      {u"%windir%" + std::u16string(260, u'a'), 0, u"<0>"},
  };
  // Each "..\" removes one folder from the system directory in either mode. From
  // C:\Windows\system32 one group leaves C:\Windows and two leave C:, but a third finds no
  // separator and the path is refused. The last row expands to 270 units, which is over MAX_PATH.
  for (const Row& row : rows) EXPECT_EQ(Expand(m, row.path, row.mode), row.expected);
  // Before NT 5 mode 1 behaves like the other modes.
  Machine nt4 = m;
  nt4.major = 4;
  EXPECT_EQ(Expand(nt4, u"%windir%\\a.zsd", 1), u"C:\\Windows\\a.zsd");
}

// This expansion is stricter than the one above: a path must start with a known prefix or already
// be absolute, and a relative one is refused instead of being placed in a default folder.
TEST(PathPrefix, SystemPathPrefixes) {
  Machine m;
  auto expand = [&](std::u16string path) {
    WCHAR buffer[MAX_PATH] = {};
    std::char_traits<char16_t>::copy(buffer, path.c_str(), path.size() + 1);
    int r = persistence::ChainExpandSystemPathPrefix(Environment(m), buffer, MAX_PATH);
    return r ? std::u16string(buffer) : u"<0>";
  };
  EXPECT_EQ(expand(u"%SystemDrive%\\lock\\r.ini"), u"C:\\lock\\r.ini");
  EXPECT_EQ(expand(u"%systemroot%\\r.ini"), u"C:\\Windows\\r.ini");
  EXPECT_EQ(expand(u"E:\\r.ini"), u"E:\\r.ini");
  EXPECT_EQ(expand(u"relative\\r.ini"), u"<0>");
}
