// Machine root and machine settings. The settings file is a small
// "[section]" / "key=value" text; unknown keys are ignored.
#include "machine.h"
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include "files/host_files.h"
#include "files/host_watch.h"

namespace zolp {

std::string MachineRoot() {
  const char* root = std::getenv("ZOLP_WINROOT");
  return root ? std::string(root) : std::string();
}

std::string RootPath(const std::string& relative) { return MachineRoot() + "/" + relative; }

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

unsigned long Number(const std::string& v) { return std::strtoul(v.c_str(), nullptr, 0); }

// The names of a comma-separated list, trimmed, empty ones left out.
std::vector<std::string> NameList(const std::string& value) {
  std::vector<std::string> names;
  for (std::string_view piece : SplitHostText(value, ','))
    if (std::string name = Trim(std::string(piece)); !name.empty()) names.push_back(std::move(name));
  return names;
}

MachineSettings Parse(const std::string& text) {
  MachineSettings m;
  std::string section;
  for (std::string_view piece : SplitHostText(text, '\n')) {
    std::string line = Trim(std::string(piece));
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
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
      m.missingLibraries = NameList(value);
    } else if (is("display.BitsPerPixel")) m.displayBits = int(Number(value));
    else if (is("windows.CommonControls")) {
      size_t dot = value.find('.');
      m.commonControlsMajor = Number(value.substr(0, dot));
      m.commonControlsMinor = dot == std::string::npos ? 0 : Number(value.substr(dot + 1));
    } else if (is("display.ThemeActive")) m.themeActive = Number(value) != 0;
    else if (is("display.ScreenWidth")) m.screenWidth = int(Number(value));
    else if (is("display.ScreenHeight")) m.screenHeight = int(Number(value));
    else if (is("display.Taskbar")) {
      long edges[4] = {};
      int n = 0;
      for (std::string_view part : SplitHostText(value, ',')) {
        if (n == 4) break;
        edges[n++] = long(Number(Trim(std::string(part))));
      }
      m.hasTaskbar = n == 4 && edges[2] > edges[0] && edges[3] > edges[1];
      for (int i = 0; i < 4; ++i) m.taskbar[i] = m.hasTaskbar ? edges[i] : 0;
    } else if (is("user.Name")) m.userName = value;
    else if (is("user.Impersonating")) m.impersonating = Number(value) != 0;
    else if (is("user.Groups")) {
      m.groups = NameList(value);
    }
  }
  return m;
}

}  // namespace

namespace {

// The settings as last read, and the mark of the root folder from before
// that read: a write to the file, or the file made, replaced or removed,
// moves the mark and the file is read again. A file that is a link is read
// at every call (its target's writes do not move the root folder's mark).
struct MachineCache {
  std::mutex lock;
  std::string root;
  HostMark mark = 0;
  bool kept = false;
  MachineSettings settings;
};

MachineCache& Cache() {
  static MachineCache* cache = new MachineCache;  // used until the process ends
  return *cache;
}

// The current settings; the cache lock is held.
const MachineSettings& Current(MachineCache& cache, const std::string& root, HostMark mark) {
  if (!cache.kept || mark != cache.mark || root != cache.root) {
    std::string path = root + "/machine.ini";
    struct stat st {};
    std::string text;
    cache.settings = ReadHostText(path, text) == 0 ? Parse(text) : MachineSettings{};
    cache.root = root;
    cache.mark = mark;
    cache.kept = mark != 0 && (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode));
  }
  return cache.settings;
}

// Runs read on the current settings under the cache lock, so callers that
// need one member copy nothing else.
template <class Read>
auto WithMachine(Read read) {
  static const MachineSettings defaults;
  std::string root = MachineRoot();
  if (root.empty()) return read(defaults);
  HostMark mark = FolderMark(root);
  MachineCache& cache = Cache();
  std::lock_guard<std::mutex> guard(cache.lock);
  return read(Current(cache, root, mark));
}

}  // namespace

MachineSettings Machine() {
  return WithMachine([](const MachineSettings& m) { return m; });
}

UINT MachineAnsiCodePage() {
  return WithMachine([](const MachineSettings& m) { return m.ansiCodePage; });
}

bool CurrentUserIsAdministrator() {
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
  const std::string text =
      "[os]\nPlatformId=2\nMajor=10\nMinor=0\nBuild=19045\nSuiteMask=0x100\nProductType=1\n"
      "[locale]\nACP=1252\nCountry=1\nLanguage=0x0409\n"
      "[machine]\nComputerName=ZOLPHOST\n"
      "[display]\nBitsPerPixel=32\n"
      "[user]\nName=admin\nGroups=Administrators,Users\nImpersonating=0\n";
  bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
  return close(fd) == 0 && ok;
}

}  // namespace zolp
