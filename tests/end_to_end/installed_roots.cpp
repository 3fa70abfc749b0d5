// Machine roots with printers that zolphost installed, made once a build and
// copied for each test.
#include "installed_roots.h"
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include "host_run.h"
#include "test_root.h"

namespace fs = std::filesystem;

namespace {

// FNV-1a over what a kept root was made from.
struct Fingerprint {
  uint64_t value = 14695981039346656037ull;

  void Add(const void* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
      value ^= static_cast<const unsigned char*>(data)[i];
      value *= 1099511628211ull;
    }
  }
  void Add(const std::string& text) { Add(text.c_str(), text.size() + 1); }
  // A file by its name, size and modification time: a rebuild or an edit
  // moves them.
  void AddFile(const std::string& path) {
    Add(path);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return Add(std::string("(none)"));
    const int64_t stamp[] = {int64_t(st.st_size), int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec)};
    Add(stamp, sizeof stamp);
  }
  void AddFolder(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      files.push_back(it->path().string());
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) AddFile(file);
  }
};

std::string Hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// What the commands make, whatever they are built from.
uint64_t WhatIsInstalled(const std::string& description, const std::vector<std::string>& names) {
  Fingerprint what;
  what.Add(description);
  for (const std::string& name : names) what.Add(name);
  return what.value;
}

// What they are built from: zolphost, the libraries and companions it
// installs (driver_files.txt), and the description with the files beside it.
uint64_t WhatItIsMadeFrom(const std::string& description) {
  Fingerprint from;
  from.AddFile(BinaryPath("bin/zolphost"));
  for (const char* folder : {"lib", "companions", "resources"}) from.AddFolder(BinaryPath(folder));
  const std::string source = SourcePath(description);
  from.AddFile(source);
  from.AddFolder(fs::path(source).parent_path().string());
  return from.value;
}

// The commands a test's set-up ran, run into `root`; empty, else what failed.
std::string RunInstallation(const std::string& root, const std::string& description,
                            const std::vector<std::string>& names) {
  const std::string env = "ZOLP_WINROOT=" + Quote(root);
  HostRun init = Host({"machine", "init", root}, env);
  if (init.code != 0) return "machine init: " + init.output;
  for (const std::string& name : names) {
    HostRun add = Host({"printer", "add", name, "--description", SourcePath(description)}, env);
    if (add.code != 0) return "printer add " + name + ": " + add.output;
  }
  return {};
}

bool KeepModeAndTimes(const std::string& path, const struct stat& st) {
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  return chmod(path.c_str(), st.st_mode & 07777) == 0 && utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// Copies what the folder `from` holds into the folder `to`, each file's mode
// and times kept (a driver compares file times) and a file of several links
// linked again: those are the built files the installation linked, which a
// repair leaves alone only while they stay the very same file. False on
// anything else (a symbolic link, a device) or a step that failed.
bool CopyTree(const std::string& from, const std::string& to) {
  std::error_code ec;
  for (fs::directory_iterator it(from, ec), end; it != end; it.increment(ec)) {
    if (ec) return false;
    const std::string source = it->path().string(), target = to + "/" + it->path().filename().string();
    struct stat st {};
    if (lstat(source.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
      if (mkdir(target.c_str(), 0700) != 0 || !CopyTree(source, target) || !KeepModeAndTimes(target, st)) return false;
    } else if (S_ISREG(st.st_mode) && st.st_nlink > 1) {
      if (link(source.c_str(), target.c_str()) != 0) return false;
    } else if (S_ISREG(st.st_mode)) {
      if (!fs::copy_file(source, target, ec) || !KeepModeAndTimes(target, st)) return false;
    } else {
      return false;
    }
  }
  return !ec;
}

bool IsEmptyFolder(const std::string& folder) {
  std::error_code ec;
  return fs::is_empty(folder, ec) && !ec;
}

// A ZOLP_ variable of the test's environment other than the root's (a write
// log, a kill after the Nth write) acts on the installation itself.
bool InstallationIsWatched() {
  for (char** variable = environ; *variable; ++variable)
    if (std::string_view(*variable).starts_with("ZOLP_") && !std::string_view(*variable).starts_with("ZOLP_WINROOT="))
      return true;
  return false;
}

bool SameFileSystem(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

// The kept root for these printers, made when this build has none; empty
// when it cannot be made (`failed` says why when a command failed).
std::string KeptRoot(const std::string& description, const std::vector<std::string>& names, std::string& failed) {
  const std::string folder = BinaryPath("installed-roots");
  const std::string what = Hex(WhatIsInstalled(description, names));
  const std::string kept = folder + "/" + what + "-" + Hex(WhatItIsMadeFrom(description));
  std::error_code ec;
  if (fs::is_directory(kept, ec)) return kept;
  fs::create_directories(folder, ec);
  std::string making = folder + "/.making-XXXXXX";
  if (!mkdtemp(making.data())) return {};
  failed = RunInstallation(making, description, names);
  if (!failed.empty()) {
    fs::remove_all(making, ec);
    return {};
  }
  // Made whole before it is shown: another test that made it first wins.
  if (rename(making.c_str(), kept.c_str()) != 0) {
    fs::remove_all(making, ec);
    return fs::is_directory(kept, ec) ? kept : std::string();
  }
  // Roots made from an earlier build of the same printers go.
  std::vector<fs::path> earlier;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().rfind(what + "-", 0) == 0 && it->path().string() != kept)
      earlier.push_back(it->path());
  for (const fs::path& path : earlier) fs::remove_all(path, ec);
  return kept;
}

}  // namespace

std::string InstallOrCopyPrinters(const std::string& root, const std::string& description,
                                  const std::vector<std::string>& names) {
  if (!IsEmptyFolder(root) || InstallationIsWatched() || !SameFileSystem(root, BinaryPath("lib")))
    return RunInstallation(root, description, names);
  std::string failed;
  const std::string kept = KeptRoot(description, names, failed);
  if (!failed.empty()) return failed;
  struct stat st {};
  if (!kept.empty() && stat(kept.c_str(), &st) == 0 && CopyTree(kept, root) && KeepModeAndTimes(root, st)) return {};
  // Copied in part: what is there goes, and the commands run here.
  std::vector<fs::path> copied;
  std::error_code ec;
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) copied.push_back(it->path());
  for (const fs::path& path : copied) fs::remove_all(path, ec);
  return RunInstallation(root, description, names);
}
