#include "path_map.h"
#include <atomic>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <mutex>
#include <new>
#include <pthread.h>
#include <strings.h>
#include <unordered_map>
#include <vector>
#include "host_watch.h"
#include "process/machine.h"
#include "text/utf.h"

namespace zolp {

namespace {

std::mutex g_cwdLock;
// A process started by CreateProcessW begins in the folder its parent chose.
std::u16string InitialDirectory() {
  const char* given = std::getenv("ZOLP_CURRENT_DIRECTORY");
  return given && *given ? Utf8ToUtf16(given) : std::u16string(u"C:\\");
}
std::u16string g_cwd = InitialDirectory();
// Moves at every change of the current directory, against which paths map.
std::atomic<uint64_t> g_cwdChanges{0};

char16_t Upper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

bool BadNameChar(char16_t c) {
  return c < 32 || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?' || c == u'*' || c == u':';
}

// Splits into a prefix ("C:" or "\\server\share") and folded components.
bool Split(std::u16string_view in, std::u16string& prefix, std::vector<std::u16string>& parts) {
  std::u16string path(in);
  for (auto& c : path)
    if (c == u'/') c = u'\\';
  if (path.rfind(u"\\\\?\\", 0) == 0) path.erase(0, 4);
  if (path.empty()) return false;

  std::u16string rest;
  if (path.size() >= 2 && path[1] == u':') {
    char16_t d = Upper(path[0]);
    if (d < u'A' || d > u'Z') return false;
    prefix = std::u16string(1, d) + u":";
    rest = path.substr(2);
    if (rest.empty() || rest[0] != u'\\') {
      // drive-relative: only meaningful against the current directory's drive
      std::u16string cwd = CurrentDirectory();
      if (Upper(cwd[0]) != d) rest = u"\\" + rest;
      else rest = cwd.substr(2) + u"\\" + rest;
    }
  } else if (path.rfind(u"\\\\", 0) == 0) {
    size_t s1 = path.find(u'\\', 2);
    if (s1 == std::u16string::npos || s1 == 2) return false;
    size_t s2 = path.find(u'\\', s1 + 1);
    std::u16string server = path.substr(2, s1 - 2);
    std::u16string share = path.substr(s1 + 1, s2 == std::u16string::npos ? std::u16string::npos : s2 - s1 - 1);
    if (share.empty()) return false;
    for (char16_t c : server + share)
      if (BadNameChar(c)) return false;
    if (server == u"." || server == u".." || share == u"." || share == u"..") return false;
    prefix = u"\\\\" + server + u"\\" + share;
    rest = s2 == std::u16string::npos ? u"" : path.substr(s2);
  } else if (path[0] == u'\\') {
    prefix = CurrentDirectory().substr(0, 2);
    rest = path;
  } else {
    std::u16string cwd = CurrentDirectory();
    return Split(cwd + (cwd.back() == u'\\' ? u"" : u"\\") + path, prefix, parts);
  }

  size_t i = 0;
  while (i <= rest.size()) {
    size_t j = rest.find(u'\\', i);
    if (j == std::u16string::npos) j = rest.size();
    std::u16string part = rest.substr(i, j - i);
    i = j + 1;
    if (part.empty() || part == u".") continue;
    if (part == u"..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    for (char16_t c : part)
      if (BadNameChar(c)) return false;
    // Windows drops trailing dots and spaces of a name.
    while (!part.empty() && (part.back() == u'.' || part.back() == u' ')) part.pop_back();
    if (part.empty()) return false;
    parts.push_back(part);
  }
  return true;
}

// The names in a folder in listing order, kept while the entries mark of the
// watched folders stays where it was when they were listed.
class FolderListings {
 public:
  FolderListings() { pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild); }

  // The entry of dir whose name equals name case-insensitively (the exact
  // name when it is there, else the last such entry listed), else name.
  // *absent tells that dir was listed and held no such entry. mark is the
  // entries mark taken at the start of the caller's mapping. *kept: the
  // answer came from a listing kept under that mark (the same while it stands).
  std::string Match(const std::string& dir, const std::string& name, HostMark mark, bool* absent, bool* kept) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (mark != mark_) {
        listings_.clear();
        mark_ = mark;
      }
      auto it = listings_.find(dir);
      *kept = it != listings_.end();
      if (*kept) return Pick(it->second, name, absent);
    }
    // Watched before it is listed, so that a change during the listing moves the mark.
    bool keep = mark != 0 && WatchFolderEntries(dir) && WatchFolderEntries(Parent(dir));
    std::vector<std::string> names;
    if (!List(dir, names)) {
      *absent = false;  // not known: a folder that cannot be listed may still be passed through
      return name;
    }
    std::string found = Pick(names, name, absent);
    std::lock_guard<std::mutex> guard(lock_);
    if (keep && mark == mark_ && listings_.size() < kMaxListings) {
      listings_.emplace(dir, std::move(names));
      *kept = true;
    }
    return found;
  }

 private:
  static constexpr size_t kMaxListings = 512;

  static std::string Parent(const std::string& dir) {
    size_t slash = dir.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : dir.substr(0, slash);
  }

  static bool List(const std::string& dir, std::vector<std::string>& names) {
    DIR* d = opendir(dir.c_str());
    if (!d) return false;
    while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
    closedir(d);
    return true;
  }

  static std::string Pick(const std::vector<std::string>& names, const std::string& name, bool* absent) {
    const std::string* found = nullptr;
    for (const std::string& entry : names) {
      if (strcasecmp(entry.c_str(), name.c_str()) != 0) continue;
      found = &entry;
      if (entry == name) break;
    }
    *absent = found == nullptr;
    return found ? *found : name;
  }

  static void BeforeFork();
  static void AfterForkInParent();
  static void AfterForkInChild();

  std::mutex lock_;
  HostMark mark_ = 0;
  std::map<std::string, std::vector<std::string>> listings_;
};

FolderListings& Listings() {
  static FolderListings* listings = new FolderListings;  // used until the process ends
  return *listings;
}

void FolderListings::BeforeFork() { Listings().lock_.lock(); }
void FolderListings::AfterForkInParent() { Listings().lock_.unlock(); }
void FolderListings::AfterForkInChild() { new (&Listings().lock_) std::mutex(); }

// The components of one path matched against the folders they are in.
struct PathMatch {
  HostMark mark = EntriesMark();
  bool missing = false;
  bool kept = mark != 0;  // every listing it took was kept under the mark

  // The existing entry of dir whose name equals name case-insensitively, else
  // name. Once a component is missing, those below it cannot exist.
  std::string Entry(const std::string& dir, const std::string& name) {
    if (missing) return name;
    bool listed = false;
    std::string found = Listings().Match(dir, name, mark, &missing, &listed);
    kept = kept && listed;
    return found;
  }
};

// Paths as last mapped, each with what its mapping rested on: the machine
// root, the current directory and the entries mark under which every folder
// listing it matched its names in was kept. While all three stand, the path
// maps as it did: a process that reads a file key by key maps its path once,
// not at every key.
class MappedPaths {
 public:
  MappedPaths() { pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild); }

  bool Find(std::u16string_view windowsPath, const std::string& root, uint64_t cwd, std::string& hostPath) {
    const HostMark mark = EntriesMark();
    std::lock_guard<std::mutex> guard(lock_);
    auto it = paths_.find(windowsPath);
    if (mark == 0 || it == paths_.end() || it->second.mark != mark || it->second.cwd != cwd || it->second.root != root)
      return false;
    hostPath = it->second.host;
    return true;
  }
  void Keep(std::u16string_view windowsPath, const std::string& root, uint64_t cwd, HostMark mark,
            const std::string& hostPath) {
    std::lock_guard<std::mutex> guard(lock_);
    if (paths_.size() >= kMaxPaths) paths_.clear();
    paths_[std::u16string(windowsPath)] = Entry{root, cwd, mark, hostPath};
  }

 private:
  // Enough for the files one process works on; past it the table starts again.
  static constexpr size_t kMaxPaths = 256;
  struct Entry {
    std::string root;
    uint64_t cwd;
    HostMark mark;
    std::string host;
  };

  static void BeforeFork();
  static void AfterForkInParent();
  static void AfterForkInChild();

  // Looked up by the caller's text as it is, without a copy.
  struct PathHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view path) const { return std::hash<std::u16string_view>{}(path); }
  };

  std::mutex lock_;
  std::unordered_map<std::u16string, Entry, PathHash, std::equal_to<>> paths_;
};

MappedPaths& MappedPathTable() {
  static MappedPaths* paths = new MappedPaths;  // used until the process ends
  return *paths;
}

void MappedPaths::BeforeFork() { MappedPathTable().lock_.lock(); }
void MappedPaths::AfterForkInParent() { MappedPathTable().lock_.unlock(); }
void MappedPaths::AfterForkInChild() { new (&MappedPathTable().lock_) std::mutex(); }

}  // namespace

bool MapPath(std::u16string_view windowsPath, std::string& hostPath) {
  const std::string root = MachineRoot();
  if (root.empty()) return false;
  const uint64_t cwd = g_cwdChanges.load();
  if (MappedPathTable().Find(windowsPath, root, cwd, hostPath)) return true;
  std::u16string prefix;
  std::vector<std::u16string> parts;
  if (!Split(windowsPath, prefix, parts)) return false;
  std::string host = root;
  PathMatch match;
  if (prefix.size() == 2) {
    host += "/";
    host += char(prefix[0] - u'A' + 'a');
  } else {
    size_t s = prefix.find(u'\\', 2);
    std::string server = Utf16ToUtf8(prefix.substr(2, s - 2));
    std::string share = Utf16ToUtf8(prefix.substr(s + 1));
    host += "/unc";
    host += "/" + match.Entry(host, server);
    host += "/" + match.Entry(host, share);
  }
  for (const auto& p : parts) host += "/" + match.Entry(host, Utf16ToUtf8(p));
  if (match.kept && g_cwdChanges.load() == cwd) MappedPathTable().Keep(windowsPath, root, cwd, match.mark, host);
  hostPath = host;
  return true;
}

bool FullWindowsPath(std::u16string_view windowsPath, std::u16string& full) {
  std::u16string prefix;
  std::vector<std::u16string> parts;
  if (!Split(windowsPath, prefix, parts)) return false;
  full = prefix;
  for (const auto& p : parts) full += u"\\" + p;
  if (parts.empty()) full += u"\\";
  return true;
}

std::u16string CurrentDirectory() {
  std::lock_guard<std::mutex> guard(g_cwdLock);
  return g_cwd;
}

bool SetCurrentDirectoryPath(std::u16string_view windowsPath) {
  std::u16string full;
  if (!FullWindowsPath(windowsPath, full)) return false;
  std::lock_guard<std::mutex> guard(g_cwdLock);
  g_cwd = full;
  ++g_cwdChanges;
  return true;
}

}  // namespace zolp
