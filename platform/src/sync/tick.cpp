// Clocks, sleeping and the caller's identity.
#include "tick.h"
#include <atomic>
#include <cerrno>
#include <ctime>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>
#include "winsync.h"

namespace zolp {

namespace {
std::atomic<ULONGLONG> g_tickOffset{0};
std::atomic<bool> g_tickHeld{false};
std::atomic<ULONGLONG> g_heldBootTicks{0};

ULONGLONG BootMilliseconds() {
  struct timespec ts {};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return ULONGLONG(ts.tv_sec) * 1000 + ULONGLONG(ts.tv_nsec) / 1000000;
}

// Seconds between 1601-01-01 and 1970-01-01.
constexpr ULONGLONG kEpochDifference = 11644473600ULL;

void ToSystemTime(const struct tm& t, long nanoseconds, LPSYSTEMTIME out) {
  out->wYear = WORD(t.tm_year + 1900);
  out->wMonth = WORD(t.tm_mon + 1);
  out->wDayOfWeek = WORD(t.tm_wday);
  out->wDay = WORD(t.tm_mday);
  out->wHour = WORD(t.tm_hour);
  out->wMinute = WORD(t.tm_min);
  out->wSecond = WORD(t.tm_sec > 59 ? 59 : t.tm_sec);  // no leap second on Windows
  out->wMilliseconds = WORD(nanoseconds / 1000000);
}
}  // namespace

void AdvanceTickCount(ULONGLONG milliseconds) { g_tickOffset += milliseconds; }

void HoldTickCount(bool hold) {
  if (hold == g_tickHeld.load()) return;
  if (hold) {
    g_heldBootTicks = BootMilliseconds();
  } else {
    // Runs on from the held count: the time held is taken off (modulo 2^64,
    // so the sum stays right whatever the offset was).
    g_tickOffset -= BootMilliseconds() - g_heldBootTicks.load();
  }
  g_tickHeld = hold;
}

}  // namespace zolp

ULONGLONG WINAPI GetTickCount64(void) {
  ULONGLONG base = zolp::g_tickHeld.load() ? zolp::g_heldBootTicks.load() : zolp::BootMilliseconds();
  return base + zolp::g_tickOffset.load();
}

DWORD WINAPI GetTickCount(void) { return DWORD(GetTickCount64()); }

void WINAPI Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == INFINITE) {
    for (;;) pause();
  }
  struct timespec left {
    time_t(dwMilliseconds / 1000), long(dwMilliseconds % 1000) * 1000000
  };
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

DWORD WINAPI GetCurrentProcessId(void) { return DWORD(getpid()); }
namespace {

// The thread's id, asked of the system once per thread: every gathered INI
// write and every mutex wait asks for it. A forked child's thread has a new
// id, so the child forgets the one it inherited.
thread_local DWORD t_threadId = 0;

void ForgetThreadIdInChild() { t_threadId = 0; }

}  // namespace

DWORD WINAPI GetCurrentThreadId(void) {
  static const int registered = pthread_atfork(nullptr, nullptr, ForgetThreadIdInChild);
  (void)registered;
  if (t_threadId == 0) t_threadId = DWORD(syscall(SYS_gettid));
  return t_threadId;
}

void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime) {
  if (!lpSystemTime) return;
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm t {};
  gmtime_r(&ts.tv_sec, &t);
  zolp::ToSystemTime(t, ts.tv_nsec, lpSystemTime);
}

void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  if (!lpSystemTime) return;
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm t {};
  localtime_r(&ts.tv_sec, &t);
  zolp::ToSystemTime(t, ts.tv_nsec, lpSystemTime);
}

void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
  if (!lpSystemTimeAsFileTime) return;
  struct timespec ts {};
  clock_gettime(CLOCK_REALTIME, &ts);
  ULONGLONG ticks = (ULONGLONG(ts.tv_sec) + zolp::kEpochDifference) * 10000000ULL + ULONGLONG(ts.tv_nsec) / 100;
  lpSystemTimeAsFileTime->dwLowDateTime = DWORD(ticks);
  lpSystemTimeAsFileTime->dwHighDateTime = DWORD(ticks >> 32);
}
