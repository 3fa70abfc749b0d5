// Machine root and machine settings. The settings file is a small
// "[section]" / "key=value" text; unknown keys are ignored.
#include "machine.h"
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zolp {

// Answers questions about the machine from machine.ini under the directory named by ZOLP_WINROOT.
// The variable is read on each call, and when it is unset the root is empty, which the settings
// readers take as having no file and answer with defaults. Parse turns the text into a
// MachineSettings, WithMachine keeps that result until the file's path, time or size changes, and
// the public getters read through it. EnsureMachineSettingsFile writes a starting file when none
// exists.
std::string MachineRoot() {
  const char* root = std::getenv("ZOLP_WINROOT");
  return root ? std::string(root) : std::string();
}

std::string RootPath(const std::string& relative) { return MachineRoot() + "/" + relative; }

namespace {

// Carriage return is in the set because getline takes off just the LF, so a CR LF file would
// otherwise leave a CR on every value.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Base 0 lets the prefix choose the radix: "0x0409" gives 1033, "1252" gives 1252 and "010" gives
// 8. Text that does not start with a number gives 0.
unsigned long Number(const std::string& v) { return std::strtoul(v.c_str(), nullptr, 0); }

MachineSettings Parse(std::istream& in) {
  MachineSettings m;
  std::string line, section;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // Section and key become one name, so "[os]" followed by "Build = 19045" gives "os.Build" and
    // "19045".
    std::string key = section + "." + Trim(line.substr(0, eq));
    std::string value = Trim(line.substr(eq + 1));
    auto is = [&](const char* k) { return strcasecmp(key.c_str(), k) == 0; };
    if (is("os.PlatformId")) m.platformId = Number(value);
    else if (is("os.Major")) m.majorVersion = Number(value);
    else if (is("os.Minor")) m.minorVersion = Number(value);
    else if (is("os.Build")) m.buildNumber = Number(value);
    else if (is("os.ServicePackMajor")) m.servicePackMajor = (WORD)Number(value);
    else if (is("os.ServicePackMinor")) m.servicePackMinor = (WORD)Number(value);
    else if (is("os.SuiteMask")) m.suiteMask = (WORD)Number(value);
    else if (is("os.ProductType")) m.productType = (BYTE)Number(value);
    else if (is("locale.ACP")) m.ansiCodePage = Number(value);
    else if (is("locale.Country")) m.country = Number(value);
    else if (is("locale.Language")) m.language = (LANGID)Number(value);
    else if (is("machine.ComputerName")) m.computerName = value;
    else if (is("machine.MissingLibraries")) {
      // A later line replaces the list instead of adding to it. Empty items are dropped, so
      // "a.dll, ,b.dll" gives two names.
      m.missingLibraries.clear();
      std::stringstream ss(value);
      std::string name;
      while (std::getline(ss, name, ',')) if (!Trim(name).empty()) m.missingLibraries.push_back(Trim(name));
    }
    else if (is("display.BitsPerPixel")) m.displayBits = int(Number(value));
    else if (is("display.ThemeActive")) m.themeActive = Number(value) != 0;
    else if (is("display.CommonControls")) m.commonControlsVersion = int(Number(value));
    else if (is("user.Name")) m.userName = value;
    else if (is("user.Impersonating")) m.impersonating = Number(value) != 0;
    else if (is("user.Groups")) {
      m.groups.clear();
      std::stringstream ss(value);
      std::string g;
      while (std::getline(ss, g, ',')) if (!Trim(g).empty()) m.groups.push_back(Trim(g));
    }
  }
  return m;
}

}  // namespace

namespace {

// Runs read on the current settings (the file read anew when it changed)
// under the cache lock, so callers that need one member copy nothing else.
template <class Read>
auto WithMachine(Read read) {
  // These statics exist once per instantiation, so each lambda type passed in has its own lock and
  // cache. The lock is not recursive: read must not call back into the same instantiation.
  static std::mutex lock;
  static std::string cachedPath;
  static struct timespec cachedTime {};
  static off_t cachedSize = -1;
  static MachineSettings cached;
  static const MachineSettings defaults;
  std::string path = RootPath("machine.ini");
  struct stat st {};
  std::lock_guard<std::mutex> guard(lock);
  if (MachineRoot().empty() || stat(path.c_str(), &st) != 0) return read(defaults);
  // The size is compared as well as the time, to catch a rewrite that lands on the same timestamp.
  if (path != cachedPath || st.st_mtim.tv_sec != cachedTime.tv_sec ||
      st.st_mtim.tv_nsec != cachedTime.tv_nsec || st.st_size != cachedSize) {
    std::ifstream in(path);
    cached = Parse(in);
    cachedPath = path;
    cachedTime = st.st_mtim;
    cachedSize = st.st_size;
  }
  // The plain auto return type makes the result a copy, finished before the guard unlocks.
  return read(cached);
}

}  // namespace

MachineSettings Machine() {
  return WithMachine([](const MachineSettings& m) { return m; });
}

UINT MachineAnsiCodePage() {
  return WithMachine([](const MachineSettings& m) { return m.ansiCodePage; });
}

bool CurrentUserIsAdministrator() {
  // The loop binds to a member of the returned copy, which keeps that copy alive to the end
  // without holding the lock.
  for (const auto& g : Machine().groups)
    if (strcasecmp(g.c_str(), "Administrators") == 0) return true;
  return false;
}

bool EnsureMachineSettingsFile() {
  if (MachineRoot().empty()) return false;
  std::string path = RootPath("machine.ini");
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return true;
  // Made new, never through a link planted at the name.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return errno == EEXIST && stat(path.c_str(), &st) == 0;  // another process made it
  const std::string text = "[os]\nPlatformId=2\nMajor=10\nMinor=0\nBuild=19045\nSuiteMask=0x100\nProductType=1\n"
         "[locale]\nACP=1252\nCountry=1\nLanguage=0x0409\n"
         "[machine]\nComputerName=ZOLPHOST\n"
         "[display]\nBitsPerPixel=32\n"
         "[user]\nName=admin\nGroups=Administrators,Users\nImpersonating=0\n";
  // A short write counts as failure; close stands first in the return below so that it runs either
  // way.
  bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
  return close(fd) == 0 && ok;
}

}  // namespace zolp
