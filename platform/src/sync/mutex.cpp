// Mutexes. Within the process a mutex is a state record (owner thread,
// recursion count, condition variable) shared by all handles of one name.
// Between processes a named mutex is its lock file (mutex_store.h):
//   - flock(LOCK_EX) on the file is ownership; the kernel drops it when the
//     owning process dies, so a waiter is never blocked by a dead owner;
//   - while owned, the file holds an owner record, cleared on release; a
//     taker that finds a record knows the last owner ended without releasing
//     and reports WAIT_ABANDONED;
//   - a shared fcntl lock on byte 0 marks "some process has the mutex open",
//     which tells CreateMutexW whether the mutex already existed.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <pthread.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include "mutex_store.h"
#include "wait_object.h"
#include "winbase.h"
#include "winnls.h"
#include "winsecurity.h"

namespace zolp {

namespace {

using Clock = std::chrono::steady_clock;

struct MutexState {
  std::string path;  // lock file; empty for an unnamed mutex
  int fd = -1;
  bool canWrite = false;  // the owner record can be kept
  std::mutex lock;
  std::condition_variable cv;
  DWORD owner = 0;  // owning thread id, 0 when free in this process
  DWORD recursion = 0;
  bool claiming = false;   // a thread of this process is taking the file lock
  bool abandoned = false;  // unnamed mutex: last owner thread ended holding it

  ~MutexState() {
    if (fd >= 0) close(fd);
  }
};

std::mutex g_tableLock;
std::map<std::string, std::weak_ptr<MutexState>>& Table() {
  static auto* table = new std::map<std::string, std::weak_ptr<MutexState>>();
  return *table;
}

// Marks the file as open by this process (shared lock on byte 0).
bool MarkOpen(int fd) {
  struct flock fl {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  return fcntl(fd, F_SETLK, &fl) == 0;
}

// True when another process has the file open as a mutex.
bool OpenElsewhere(int fd) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  if (fcntl(fd, F_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

// Opens a lock file for reading and writing where allowed, else for reading
// (flock needs no write access; the owner record is then not kept).
int OpenLockFile(const std::string& path, bool create, bool openToAll, bool& canWrite) {
  if (create) {
    mkdir(MutexObjectFolder().c_str(), 0755);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // A descriptor with a null DACL lets every user open the mutex.
      if (openToAll) fchmod(fd, 0666);
      canWrite = true;
      return fd;
    }
  }
  // The owner record is written into the file: a link planted at its name
  // is never followed.
  int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  canWrite = fd >= 0;
  if (fd < 0 && errno == EACCES) fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  return fd;
}

void WriteOwnerRecord(MutexState& s, const char* what) {
  if (!s.canWrite) return;
  char record[64];
  int n = std::snprintf(record, sizeof record, "%s %u %u\n", what, unsigned(GetCurrentProcessId()), unsigned(s.owner));
  if (ftruncate(s.fd, 0) == 0 && n > 0) {
    ssize_t w = pwrite(s.fd, record, size_t(n), 0);
    (void)w;
  }
}

bool HasOwnerRecord(const MutexState& s) {
  struct stat st {};
  return fstat(s.fd, &st) == 0 && st.st_size > 0;
}

void ClearOwnerRecord(MutexState& s) {
  if (s.canWrite && ftruncate(s.fd, 0) != 0) {
  }
}

// The mutexes the calling thread owns; a thread that ends holding one
// abandons it, so that the next waiter gets it with WAIT_ABANDONED.
struct OwnedMutexes {
  std::vector<std::shared_ptr<MutexState>> held;
  ~OwnedMutexes();
};
thread_local OwnedMutexes t_owned;

void GiveUp(MutexState& s, bool abandon) {
  if (s.path.empty()) {
    s.abandoned = abandon;
  } else {
    if (abandon) WriteOwnerRecord(s, "abandoned");
    else ClearOwnerRecord(s);
    flock(s.fd, LOCK_UN);
  }
  s.owner = 0;
  s.recursion = 0;
  s.cv.notify_all();
}

OwnedMutexes::~OwnedMutexes() {
  DWORD self = GetCurrentThreadId();
  for (auto& s : held) {
    std::lock_guard<std::mutex> guard(s->lock);
    if (s->owner == self) GiveUp(*s, true);
  }
}

void Forget(const std::shared_ptr<MutexState>& s) {
  auto& held = t_owned.held;
  held.erase(std::remove(held.begin(), held.end(), s), held.end());
}

DWORD Acquire(const std::shared_ptr<MutexState>& sp, DWORD milliseconds) {
  MutexState& s = *sp;
  DWORD self = GetCurrentThreadId();
  bool forever = milliseconds == INFINITE;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : milliseconds);

  std::unique_lock<std::mutex> lk(s.lock);
  if (s.owner == self) {
    if (s.recursion == 0x7FFFFFFF) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return WAIT_FAILED;
    }
    ++s.recursion;
    return WAIT_OBJECT_0;
  }
  auto turn = [&] { return s.owner == 0 && !s.claiming; };
  if (forever) s.cv.wait(lk, turn);
  else if (!s.cv.wait_until(lk, deadline, turn)) return WAIT_TIMEOUT;

  bool abandoned = false;
  if (s.path.empty()) {
    abandoned = s.abandoned;
    s.abandoned = false;
  } else {
    // Take the file lock outside the state lock; other threads of the
    // process wait for the claim to end.
    s.claiming = true;
    lk.unlock();
    bool got = false;
    int error = 0;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
      if (flock(s.fd, LOCK_EX | LOCK_NB) == 0) {
        got = true;
        break;
      }
      error = errno;
      if (error == EINTR) continue;
      if (error != EWOULDBLOCK) break;
      auto now = Clock::now();
      if (!forever && now >= deadline) break;
      auto nap = forever ? pause : std::min<Clock::duration>(pause, deadline - now);
      std::this_thread::sleep_for(nap);
      pause = std::min(pause * 2, std::chrono::milliseconds(10));
    }
    lk.lock();
    s.claiming = false;
    if (!got) {
      s.cv.notify_all();
      if (error != EWOULDBLOCK) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
      }
      return WAIT_TIMEOUT;
    }
    abandoned = HasOwnerRecord(s);
  }
  s.owner = self;
  s.recursion = 1;
  if (!s.path.empty()) WriteOwnerRecord(s, "owner");
  t_owned.held.push_back(sp);
  return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
}

struct MutexHandle : WaitableObject {
  std::shared_ptr<MutexState> state;
  explicit MutexHandle(std::shared_ptr<MutexState> s) : state(std::move(s)) {}
  DWORD Wait(DWORD milliseconds) override { return Acquire(state, milliseconds); }
};

// A child made by fork() shares the parent's open file descriptions, and with
// them its flock ownership: give the child descriptions of its own and no
// ownership, as a new process.
void BeforeFork() { g_tableLock.lock(); }
void AfterForkInParent() { g_tableLock.unlock(); }
void AfterForkInChild() {
  new (&g_tableLock) std::mutex();
  t_owned.held.clear();
  for (auto& [path, weak] : Table()) {
    auto s = weak.lock();
    if (!s) continue;
    new (&s->lock) std::mutex();
    new (&s->cv) std::condition_variable();
    s->owner = 0;
    s->recursion = 0;
    s->claiming = false;
    if (s->fd >= 0) close(s->fd);
    s->fd = OpenLockFile(s->path, false, false, s->canWrite);
    if (s->fd >= 0) MarkOpen(s->fd);
  }
}

void RegisterForkHandlers() {
  static std::once_flag once;
  std::call_once(once, [] { pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild); });
}

// The state of a named mutex, opened or created. existed tells whether any
// process had it open before.
std::shared_ptr<MutexState> OpenNamed(std::u16string_view name, bool create, bool openToAll, bool& existed) {
  existed = false;
  std::string path = MutexLockPath(name);
  if (path.empty()) {
    SetLastError(MutexObjectFolder().empty() ? ERROR_PATH_NOT_FOUND : ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  RegisterForkHandlers();
  std::lock_guard<std::mutex> guard(g_tableLock);
  auto& slot = Table()[path];
  if (auto s = slot.lock()) {
    existed = true;
    return s;
  }
  auto s = std::make_shared<MutexState>();
  s->path = path;
  s->fd = OpenLockFile(path, create, openToAll, s->canWrite);
  if (s->fd < 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    Table().erase(path);
    return nullptr;
  }
  existed = OpenElsewhere(s->fd);
  if (!create && !existed) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    Table().erase(path);
    return nullptr;
  }
  MarkOpen(s->fd);
  // No process had it open: a record left by a process that died holding
  // it belongs to a mutex that no longer exists.
  if (!existed && flock(s->fd, LOCK_EX | LOCK_NB) == 0) {
    ClearOwnerRecord(*s);
    flock(s->fd, LOCK_UN);
  }
  slot = s;
  return s;
}

// True for a security descriptor whose DACL is present and null: every
// caller may open the object.
bool HasNullDacl(const SECURITY_ATTRIBUTES* sa) {
  if (!sa || !sa->lpSecurityDescriptor) return false;
  // The head first: a self-relative descriptor may be shorter than the
  // absolute layout.
  SECURITY_DESCRIPTOR sd{};
  std::memcpy(&sd, sa->lpSecurityDescriptor, offsetof(SECURITY_DESCRIPTOR, Owner));
  if (sd.Revision != SECURITY_DESCRIPTOR_REVISION || (sd.Control & SE_SELF_RELATIVE) || !(sd.Control & SE_DACL_PRESENT))
    return false;
  std::memcpy(&sd, sa->lpSecurityDescriptor, sizeof sd);
  return sd.Dacl == nullptr;
}

std::shared_ptr<MutexHandle> LookupMutex(HANDLE h) {
  auto m = LookupHandleAs<MutexHandle>(h);
  if (!m) SetLastError(ERROR_INVALID_HANDLE);
  return m;
}

}  // namespace

}  // namespace zolp

HANDLE WINAPI CreateMutexW(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCWSTR lpName) {
  using namespace zolp;
  std::shared_ptr<MutexState> state;
  bool existed = false;
  if (lpName && *lpName) {
    state = OpenNamed(lpName, true, HasNullDacl(lpMutexAttributes), existed);
    if (!state) return nullptr;
  } else {
    state = std::make_shared<MutexState>();
  }
  // The initial ownership is for the creator only, as on Windows.
  if (bInitialOwner && !existed) Acquire(state, INFINITE);
  HANDLE h = NewHandle(std::make_shared<MutexHandle>(state));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName) {
  if (!lpName) return CreateMutexW(lpMutexAttributes, bInitialOwner, nullptr);
  int n = MultiByteToWideChar(CP_ACP, 0, lpName, -1, nullptr, 0);
  if (n <= 0) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  std::u16string wide(size_t(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, lpName, -1, wide.data(), n);
  return CreateMutexW(lpMutexAttributes, bInitialOwner, wide.c_str());
}

HANDLE WINAPI OpenMutexW(DWORD, BOOL, LPCWSTR lpName) {
  if (!lpName || !*lpName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool existed = false;
  auto state = zolp::OpenNamed(lpName, false, false, existed);
  if (!state) return nullptr;
  HANDLE h = zolp::NewHandle(std::make_shared<zolp::MutexHandle>(state));
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL WINAPI ReleaseMutex(HANDLE hMutex) {
  using namespace zolp;
  auto m = LookupMutex(hMutex);
  if (!m) return FALSE;
  auto& s = *m->state;
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.owner != GetCurrentThreadId() || s.recursion == 0) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  if (--s.recursion == 0) {
    GiveUp(s, false);
    Forget(m->state);
  }
  return TRUE;
}
