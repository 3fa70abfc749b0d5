// Files the machine root keeps for its printers and drivers.
#include "kept_files.h"
#include "windows.h"
#include <climits>
#include <cstdlib>
#include <strings.h>
#include <vector>
#include "files/path_map.h"
#include "persistence/locations/settings_locations.h"
#include "process/machine.h"
#include "text/utf.h"

namespace zolphost {

namespace {

// The places, by their path inside the machine root, and what they hold.
struct KeptPlace {
  const char* path;
  const char* holds;
};
constexpr KeptPlace kKeptPlaces[] = {
    {"printers", "the printers' records, printer data, DEVMODEs and jobs"},
    {"printers.generation", "the printer store's change count"},
    {"c/Windows", "the Windows folder, the driver folder and the spooler's files"},
    {"c/_zolp", "the settings folder's INIs, presets and caches"},
    {"companions", "the companions' job items, answers and logs"},
    {"zolphost", "the copies of the printers' descriptions"},
    {"spool", "the spool files"},
    {"registry", "the machine's registry"},
    {"security", "the security of the machine's files"},
    {"locks", "the machine's locks"},
    {"objects", "the machine's named objects"},
    {"machine.ini", "the machine's settings"},
};

// The host path with its links resolved; the path itself when it does not exist.
std::string Resolved(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// `path` relative to `folder` when it lies inside it or is it; else false.
// Inside the machine root names compare as its Windows paths do, without
// regard to case.
bool Inside(const std::string& path, const std::string& folder, std::string* relative, bool anyCase) {
  if (folder.empty() || path.size() < folder.size()) return false;
  const bool same = anyCase ? strncasecmp(path.c_str(), folder.c_str(), folder.size()) == 0
                            : path.compare(0, folder.size(), folder) == 0;
  if (!same || (path.size() > folder.size() && path[folder.size()] != '/')) return false;
  if (relative) *relative = path.size() > folder.size() ? path.substr(folder.size() + 1) : std::string();
  return true;
}

// The host form of a Windows folder that the printer's settings name.
std::string HostFolder(const WCHAR* windowsPath) {
  std::string host;
  if (!windowsPath || !*windowsPath || !zolp::MapPath(windowsPath, host)) return {};
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  return Resolved(host);
}

}  // namespace

std::string KeptByMachine(const std::string& hostPath, void* printer) {
  const std::string root = Resolved(zolp::MachineRoot());
  std::string relative;
  if (!Inside(hostPath, root, &relative, false) || relative.empty()) return {};
  auto named = [&](const std::string& holds) { return "'" + relative + "' of the machine root, which keeps " + holds + " there"; };
  for (const KeptPlace& place : kKeptPlaces)
    if (Inside(relative, place.path, nullptr, true)) return named(place.holds);
  // Settings and driver folders the printer's settings may place elsewhere.
  if (printer) {
    WCHAR folder[kSettingsPathCapacity] = {};
    std::vector<std::string> folders;
    if (GetSettingsDirectoryForPrinter(folder, kSettingsPathCapacity, printer)) folders.push_back(HostFolder(folder));
    if (GetSharedSettingsDirForPrinter(folder, kSettingsPathCapacity, printer)) folders.push_back(HostFolder(folder));
    if (ComputePerUserSettingsDir(folder, kSettingsPathCapacity)) folders.push_back(HostFolder(folder));
    folders.push_back(HostFolder(GetDriverDirectoryForPrinter(static_cast<HANDLE>(printer), folder)));
    for (const std::string& f : folders)
      if (Inside(hostPath, f, nullptr, true)) return named("the printer's settings and driver files");
  }
  return {};
}

}  // namespace zolphost
