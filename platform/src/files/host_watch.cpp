// One inotify instance per process. Every call first takes in the reports
// the kernel queued, so a mark reflects every change finished before it.
#include "host_watch.h"
#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace zolp {

namespace {

constexpr uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t kSelfGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;
// One mask for every watch: a folder watched for both uses is one watch.
constexpr uint32_t kWatchMask =
    kEntryEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_ONLYDIR;
// Past this many folders the instance starts afresh, so the kernel's watch
// budget (shared by every process of the user) is never used up.
constexpr size_t kMaxWatches = 1024;

struct Watch {
  std::vector<std::string> paths;  // the names it was asked under
  HostMark mark = 0;
  bool entries = false;  // covered by the entries mark
};

struct State {
  std::mutex lock;
  int fd = -1;
  bool unavailable = false;  // inotify refused this process: nothing is cached
  HostMark sequence = 0;     // the last mark given out
  HostMark entriesMark = 0;
  std::map<std::string, int> byPath;
  std::map<int, Watch> byWatch;
};

State& Watches() {
  static State* state = new State;  // never destroyed: used until the process ends
  return *state;
}

void BeforeFork() { Watches().lock.lock(); }
void AfterForkInParent() { Watches().lock.unlock(); }
// The child shares the parent's queue through the inherited descriptor; each
// would take reports the other needs. The child starts an instance of its own.
void AfterForkInChild() {
  State& s = Watches();
  new (&s.lock) std::mutex();
  if (s.fd >= 0) close(s.fd);
  s.fd = -1;
  s.byPath.clear();
  s.byWatch.clear();
  s.entriesMark = ++s.sequence;
}

void Forget(State& s, int wd) {
  auto it = s.byWatch.find(wd);
  if (it == s.byWatch.end()) return;
  for (const std::string& path : it->second.paths) {
    auto p = s.byPath.find(path);
    if (p != s.byPath.end() && p->second == wd) s.byPath.erase(p);
  }
  s.byWatch.erase(it);
}

// An entry of a watched folder was made, removed or renamed: every folder
// asked for through it (the entry, when it was a folder or a folder's link,
// and the folders below it) may now be another folder. Its names are
// forgotten, so that the next call watches what they lead to now; a watch
// left with no name is dropped. Without this a folder above renamed away
// and made again, or a folder link pointed elsewhere, would keep reporting
// the old folder's changes under the name.
void ForgetThrough(State& s, const Watch& folder, const char* entry) {
  std::vector<int> emptied;
  const std::vector<std::string> paths = folder.paths;  // a name of its own may go
  for (const std::string& path : paths) {
    const std::string through = path + "/" + entry;
    for (auto p = s.byPath.lower_bound(through); p != s.byPath.end();) {
      const std::string& name = p->first;
      if (name.compare(0, through.size(), through) != 0) break;
      if (name.size() > through.size() && name[through.size()] != '/') {
        ++p;  // a sibling whose name only begins the same
        continue;
      }
      auto w = s.byWatch.find(p->second);
      if (w != s.byWatch.end()) {
        auto& names = w->second.paths;
        names.erase(std::remove(names.begin(), names.end(), name), names.end());
        if (names.empty()) emptied.push_back(p->second);
      }
      p = s.byPath.erase(p);
    }
  }
  for (int wd : emptied) {
    // A folder of the entries mark that is no longer reached moves it, as its removal would.
    auto w = s.byWatch.find(wd);
    if (w == s.byWatch.end()) continue;
    if (w->second.entries) s.entriesMark = ++s.sequence;
    inotify_rm_watch(s.fd, wd);
    s.byWatch.erase(w);
  }
}

void MarkAll(State& s) {
  for (auto& [wd, watch] : s.byWatch) watch.mark = ++s.sequence;
  s.entriesMark = ++s.sequence;
}

// Ready to watch: the instance exists (made at the first call).
bool Open(State& s) {
  if (s.fd >= 0) return true;
  if (s.unavailable) return false;
  static std::once_flag once;
  std::call_once(once, [] { pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild); });
  s.fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (s.fd < 0) {
    s.unavailable = true;
    return false;
  }
  s.entriesMark = ++s.sequence;
  return true;
}

void Restart(State& s) {
  close(s.fd);
  s.fd = -1;
  s.byPath.clear();
  s.byWatch.clear();
  Open(s);
}

// Takes in every report queued so far.
void Drain(State& s) {
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    ssize_t n = read(s.fd, buffer, sizeof buffer);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;  // EAGAIN: nothing more
    }
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      at += ssize_t(sizeof(inotify_event) + e->len);
      if (e->mask & IN_Q_OVERFLOW) {
        MarkAll(s);
        continue;
      }
      auto it = s.byWatch.find(e->wd);
      if (it == s.byWatch.end()) continue;
      it->second.mark = ++s.sequence;
      if (it->second.entries && (e->mask & (kEntryEvents | kSelfGone))) s.entriesMark = ++s.sequence;
      if ((e->mask & kEntryEvents) && e->len > 0) ForgetThrough(s, it->second, e->name);
      if (e->mask & kSelfGone) {
        // The name no longer leads to this folder: watch it anew when asked.
        if (!(e->mask & IN_IGNORED)) inotify_rm_watch(s.fd, e->wd);
        Forget(s, e->wd);
      }
    }
  }
}

Watch* WatchOf(State& s, const std::string& folder) {
  auto known = s.byPath.find(folder);
  if (known != s.byPath.end()) {
    auto it = s.byWatch.find(known->second);
    if (it != s.byWatch.end()) return &it->second;
    s.byPath.erase(known);
  }
  if (s.byWatch.size() >= kMaxWatches) Restart(s);
  if (s.fd < 0) return nullptr;
  int wd = inotify_add_watch(s.fd, folder.c_str(), kWatchMask);
  if (wd < 0) return nullptr;
  s.byPath[folder] = wd;
  Watch& watch = s.byWatch[wd];  // an existing one when the folder is known by another name
  watch.paths.push_back(folder);
  if (watch.mark == 0) watch.mark = ++s.sequence;
  return &watch;
}

}  // namespace

HostMark FolderMark(const std::string& folder) {
  State& s = Watches();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!Open(s)) return 0;
  Drain(s);
  Watch* watch = WatchOf(s, folder);
  return watch ? watch->mark : 0;
}

HostMark EntriesMark() {
  State& s = Watches();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!Open(s)) return 0;
  Drain(s);
  return s.entriesMark;
}

bool WatchFolderEntries(const std::string& folder) {
  State& s = Watches();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!Open(s)) return false;
  Watch* watch = WatchOf(s, folder);
  if (!watch) return false;
  watch->entries = true;
  return true;
}

}  // namespace zolp
