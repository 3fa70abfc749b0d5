/*
 * Exercises Win32-style mutexes, events, clocks and thread ids on top of POSIX processes and
 * threads. The mutex tests fork a child or start a thread, line both sides up with pipes or joins,
 * and then check wait results together with GetLastError. A named mutex also shows up as a lock
 * file under the fixture's root, and several tests check that file's name, mode or presence. The
 * clock tests at the end use no fixture; one of them holds the shared tick count and must let it
 * go again.
 */
#include "windows.h"
#include <chrono>
#include <filesystem>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include "child_process.h"
#include "sync/tick.h"
#include "test_root.h"

using Mutex = MachineRootTest;

namespace {

// The backslash is part of the object name; in the lock file's name it appears as %5C, so this
// name gives Global%5CZolpMutexTse.lock.
const char16_t kSettingsMutex[] = u"Global\\ZolpMutexTse";

// The cast drops the fraction, so 149.9 ms is reported as 149; lower bounds checked against it
// need some slack.
long Elapsed(std::chrono::steady_clock::time_point since) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

}  // namespace

// The child takes the mutex and never lets go, so the parent can see the whole run: time-out,
// refused release, abandonment after the kill, and normal use afterwards.
TEST_F(Mutex, HolderInAnotherProcessTimesOutWaitersAndAbandonsWhenKilled) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  if (holder == 0) {
    HANDLE h = CreateMutexW(nullptr, FALSE, kSettingsMutex);
    // The child leaves through _exit, so it never returns into the test runner it copied from the
    // parent.
    if (!h || WaitForSingleObject(h, INFINITE) != WAIT_OBJECT_0) _exit(1);
    char one = 1;
    if (write(ready[1], &one, 1) != 1) _exit(1);
    // Keeps the process, and with it the ownership, alive until SIGKILL; no release code gets a
    // chance to run.
    for (;;) pause();
  }
  char byte = 0;
  // Blocks until the child has written its byte, which it does only once it owns the mutex.
  // Without this the parent could get there first.
  ASSERT_EQ(read(ready[0], &byte, 1), 1);

  HANDLE h = CreateMutexW(nullptr, FALSE, kSettingsMutex);
  ASSERT_NE(h, nullptr);
  // Creating a name that exists still returns a valid handle; only the last error tells the two
  // outcomes apart, so it must be read before another call changes it.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(std::filesystem::exists(rootPath("objects/Global%5CZolpMutexTse.lock")));

  EXPECT_EQ(WaitForSingleObject(h, 0), DWORD(WAIT_TIMEOUT));
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(WaitForSingleObject(h, 150), DWORD(WAIT_TIMEOUT));
  // The bound is 10 ms under the requested 150 to allow for rounding. There is no upper bound,
  // since a busy machine may wake the waiter late.
  EXPECT_GE(Elapsed(start), 140);
  // A valid handle is not enough to release: the owner is the child, so the error is about
  // ownership and not about the handle.
  EXPECT_FALSE(ReleaseMutex(h));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_OWNER));

  kill(holder, SIGKILL);
  // Reaping the child makes sure that it has ended before the next wait starts.
  waitpid(holder, nullptr, 0);
  // WAIT_ABANDONED also hands over ownership, which is why the release that follows must succeed.
  EXPECT_EQ(WaitForSingleObject(h, 5000), DWORD(WAIT_ABANDONED));
  EXPECT_TRUE(ReleaseMutex(h));
  // Released properly, it is an ordinary mutex again.
  EXPECT_EQ(WaitForSingleObject(h, 0), DWORD(WAIT_OBJECT_0));
  EXPECT_TRUE(ReleaseMutex(h));
  EXPECT_TRUE(CloseHandle(h));
  close(ready[0]);
  close(ready[1]);
}

TEST_F(Mutex, WaiterInAnotherProcessGetsTheMutexOnRelease) {
  // TRUE asks for ownership at creation. It counts only if this call makes the mutex, which the
  // ERROR_SUCCESS check below confirms.
  HANDLE h = CreateMutexW(nullptr, TRUE, u"Local\\handover");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
  int waiting[2];
  ASSERT_EQ(pipe(waiting), 0);
  // The child starts while this process owns the mutex.
  pid_t pid = fork();
  if (pid == 0) {
    // The child opens the mutex by name and does not use the h it inherited through fork, so the
    // lookup between processes is tested too.
    HANDLE c = OpenMutexW(SYNCHRONIZE, FALSE, u"Local\\handover");
    char one = 1;
    // The zero wait must time out before the byte is sent; this proves that the parent's ownership
    // is visible here.
    if (!c || WaitForSingleObject(c, 0) != WAIT_TIMEOUT || write(waiting[1], &one, 1) != 1) _exit(1);
    // Exit code 2 means that the handover failed, 1 that the preparation did.
    _exit(WaitForSingleObject(c, 10000) == WAIT_OBJECT_0 && ReleaseMutex(c) ? 0 : 2);
  }
  char byte = 0;
  ASSERT_EQ(read(waiting[0], &byte, 1), 1);
  // Gives the child time to enter its long wait, so the release has a waiter to wake. If the child
  // is slower, it finds the mutex free and the test still passes.
  Sleep(50);
  EXPECT_TRUE(ReleaseMutex(h));
  // The child's end must come before the parent's next wait, so that this wait sees the state the
  // child left behind.
  EXPECT_TRUE(WaitForCleanExit(pid));
  // The child released it: no abandonment is reported.
  EXPECT_EQ(WaitForSingleObject(h, 1000), DWORD(WAIT_OBJECT_0));
  EXPECT_TRUE(ReleaseMutex(h));
  CloseHandle(h);
  close(waiting[0]);
  close(waiting[1]);
}

TEST_F(Mutex, ExistenceFollowsOpenHandlesNotTheLockFile) {
  // A lock file made ahead (as machine set-up does) is not an open mutex.
  std::filesystem::create_directories(rootPath("objects"));
  std::FILE* f = std::fopen(rootPath("objects/Global%5CZolpMutexTse.lock").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, kSettingsMutex), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, u"Global\\Unknown"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

  // Another process that has it open makes it exist for this one.
  int ready[2], done[2];
  // The ready pipe tells the parent that the child has its handle; the done pipe keeps the child
  // alive until the parent has opened its own.
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t pid = fork();
  if (pid == 0) {
    HANDLE c = CreateMutexW(nullptr, FALSE, kSettingsMutex);
    // Sends 1 only if the mutex was new to the child: the lock file made above must not lead to
    // ERROR_ALREADY_EXISTS.
    char b = c && GetLastError() == ERROR_SUCCESS ? 1 : 0;
    if (write(ready[1], &b, 1) != 1 || read(done[0], &b, 1) != 1) _exit(1);
    _exit(0);
  }
  char b = 0;
  ASSERT_EQ(read(ready[0], &b, 1), 1);
  EXPECT_EQ(b, 1);
  HANDLE h = OpenMutexW(SYNCHRONIZE, FALSE, kSettingsMutex);
  EXPECT_NE(h, nullptr);
  // The narrow name must reach the same object as the UTF-16 one, hence ERROR_ALREADY_EXISTS.
  HANDLE h2 = CreateMutexA(nullptr, FALSE, "Global\\ZolpMutexTse");
  EXPECT_NE(h2, nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  // Sent only after both handles are open, because the child's handle is what lets OpenMutexW
  // succeed.
  ASSERT_EQ(write(done[1], &b, 1), 1);
  waitpid(pid, nullptr, 0);
  CloseHandle(h);
  CloseHandle(h2);
}

// Compares a descriptor whose DACL is present but null, one with no DACL set, and no attributes at
// all. Only the first may widen the file mode.
TEST_F(Mutex, NullDaclMakesTheLockFileOpenToEveryUser) {
  SECURITY_DESCRIPTOR open{}, plain{};
  ASSERT_TRUE(InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION));
  // TRUE with a null pointer means a DACL that is present and grants access to everyone, which
  // differs from never setting one.
  ASSERT_TRUE(SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE));
  ASSERT_TRUE(InitializeSecurityDescriptor(&plain, SECURITY_DESCRIPTOR_REVISION));
  struct Case {
    const char16_t* name;
    SECURITY_DESCRIPTOR* sd;
    const char* file;
    mode_t mode;
  } cases[] = {
      {kSettingsMutex, &open, "Global%5CZolpMutexTse.lock", 0666},
      {u"Global\\Plain", &plain, "Global%5CPlain.lock", 0644},
      {u"Global\\NoAttributes", nullptr, "Global%5CNoAttributes.lock", 0644},
  };
  for (const auto& c : cases) {
    SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), c.sd, FALSE};
    // A fixed umask makes the modes predictable: 0666 with 022 masked out gives 0644, so the 0666
    // case passes only if the mask does not limit it.
    mode_t old = umask(022);
    HANDLE h = CreateMutexW(c.sd ? &sa : nullptr, FALSE, c.name);
    // Restored before the assertion, which could leave the test early and let the changed mask
    // reach later tests.
    umask(old);
    ASSERT_NE(h, nullptr);
    struct stat st {};
    ASSERT_EQ(stat(rootPath(std::string("objects/") + c.file).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode) << c.file;
    CloseHandle(h);
  }
}

// Runs the same steps on an unnamed and a named mutex, since both must count ownership per thread.
TEST_F(Mutex, OwnerThreadMayTakeItAgainAndOthersCannotRelease) {
  for (const char16_t* name : {static_cast<const char16_t*>(nullptr), u"Global\\Recursive"}) {
    HANDLE h = CreateMutexW(nullptr, FALSE, name);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(WaitForSingleObject(h, 0), DWORD(WAIT_OBJECT_0));
    // The second wait by the owner returns at once and raises the hold count to 2, so two releases
    // are needed.
    ASSERT_EQ(WaitForSingleObject(h, INFINITE), DWORD(WAIT_OBJECT_0));
    // The error is read on the thread that made the call, because the last error belongs to each
    // thread.
    auto other = [&] {
      DWORD wait = WaitForSingleObject(h, 20);
      BOOL released = ReleaseMutex(h);
      DWORD error = GetLastError();
      return std::make_tuple(wait, released, error);
    };
    // Every probe runs on a fresh thread, as a wait on the owning thread would succeed and add
    // another hold.
    auto probe = [&] {
      std::tuple<DWORD, BOOL, DWORD> r;
      std::thread t([&] { r = other(); });
      t.join();
      return r;
    };
    EXPECT_EQ(probe(), std::make_tuple(DWORD(WAIT_TIMEOUT), FALSE, DWORD(ERROR_NOT_OWNER)));
    EXPECT_TRUE(ReleaseMutex(h));
    EXPECT_EQ(std::get<0>(probe()), DWORD(WAIT_TIMEOUT));  // still held once
    EXPECT_TRUE(ReleaseMutex(h));
    // The count went from 2 to 1 to 0; a third release finds no owner and must fail instead of
    // going below zero.
    EXPECT_FALSE(ReleaseMutex(h));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_OWNER));
    DWORD got = WAIT_FAILED;
    std::thread t([&] {
      got = WaitForSingleObject(h, 20);
      // Released before the thread ends, otherwise the mutex would be left abandoned.
      ReleaseMutex(h);
    });
    t.join();
    EXPECT_EQ(got, DWORD(WAIT_OBJECT_0));
    CloseHandle(h);
  }
}

TEST_F(Mutex, ThreadEndingWhileOwningAbandonsIt) {
  for (const char16_t* name : {static_cast<const char16_t*>(nullptr), u"Global\\Abandoned"}) {
    HANDLE h = CreateMutexW(nullptr, FALSE, name);
    ASSERT_NE(h, nullptr);
    // The join guarantees that the owner has ended without a release before the main thread waits.
    std::thread([&] { WaitForSingleObject(h, INFINITE); }).join();
    EXPECT_EQ(WaitForSingleObject(h, 1000), DWORD(WAIT_ABANDONED));
    EXPECT_TRUE(ReleaseMutex(h));
    EXPECT_EQ(WaitForSingleObject(h, 0), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(ReleaseMutex(h));
    CloseHandle(h);
  }
}

TEST_F(Mutex, BadHandlesAndNamesFail) {
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  HANDLE h = CreateMutexW(nullptr, FALSE, nullptr);
  // Closing the handle first gives the checks below a value that was once valid, next to the null
  // handle above.
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
  EXPECT_FALSE(ReleaseMutex(h));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  // Names become one file inside the objects folder, whatever they hold.
  HANDLE odd = CreateMutexW(nullptr, FALSE, u"..\\..\\x/y");
  ASSERT_NE(odd, nullptr);
  // Both kinds of slash are escaped (%5C and %2F) while the dots stay, so the name cannot climb
  // out of the folder.
  EXPECT_TRUE(std::filesystem::exists(rootPath("objects/..%5C..%5Cx%2Fy.lock")));
  CloseHandle(odd);
  // Escaped at three characters each, 300 backslashes would need 900 characters before the .lock
  // ending.
  std::u16string longName(300, u'\\');
  EXPECT_EQ(CreateMutexW(nullptr, FALSE, longName.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILENAME_EXCED_RANGE));
}

TEST_F(Mutex, EventsSignalAndReset) {
  HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE automatic = CreateEventW(nullptr, FALSE, TRUE, u"auto");
  ASSERT_TRUE(manual && automatic);
  // Asks for a manual-reset event, but the name exists; the waits on automatic below show that the
  // first event's auto-reset kind stays.
  EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, u"auto") != nullptr, true);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(WaitForSingleObject(manual, 10), DWORD(WAIT_TIMEOUT));
  EXPECT_TRUE(SetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), DWORD(WAIT_OBJECT_0));
  // A manual-reset event stays signalled after a successful wait, so a second wait succeeds until
  // ResetEvent.
  EXPECT_EQ(WaitForSingleObject(manual, 0), DWORD(WAIT_OBJECT_0));
  EXPECT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), DWORD(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(automatic, 0), DWORD(WAIT_OBJECT_0));
  // The wait before this one used up the signal, as an auto-reset event lets one waiter through
  // for each signal.
  EXPECT_EQ(WaitForSingleObject(automatic, 0), DWORD(WAIT_TIMEOUT));
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    SetEvent(automatic);
  });
  EXPECT_EQ(WaitForSingleObject(automatic, INFINITE), DWORD(WAIT_OBJECT_0));
  setter.join();
  EXPECT_FALSE(SetEvent(nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

// The clock is held while it is read, so no millisecond passes between two
// reads that are compared: a loaded machine may stop the test anywhere.
TEST(Clock, TickCountWrapsAt32Bits) {
  zolp::HoldTickCount(true);
  ULONGLONG now = GetTickCount64();
  // Example: if the low 32 bits are 0x1000, the step is 0xFFFFF000 - 50 and they end at
  // 0xFFFFFFCE.
  zolp::AdvanceTickCount(0x100000000ULL - (now & 0xFFFFFFFFULL) - 50);  // 50 ms before the wrap
  const DWORD before = GetTickCount();
  const ULONGLONG before64 = GetTickCount64();
  zolp::AdvanceTickCount(120);
  const DWORD after = GetTickCount();
  const ULONGLONG after64 = GetTickCount64();
  zolp::HoldTickCount(false);
  EXPECT_EQ(before, 0xFFFFFFFFu - 49);
  // From 50 ms before the wrap, a step of 120 ends 70 ms past it.
  EXPECT_EQ(after, 70u);
  // Unsigned subtraction also works modulo 2^32, so 70 - 0xFFFFFFCE still gives the 120 ms that
  // passed.
  EXPECT_EQ(DWORD(after - before), 120u);
  EXPECT_EQ(DWORD(before64), before);
  EXPECT_EQ(DWORD(after64), after);
  EXPECT_EQ(after64 - before64, 120u);
  EXPECT_GE(after64, 0x100000000ULL);
  // Running again, the 64-bit count goes on from where it was held.
  Sleep(5);
  EXPECT_GE(GetTickCount64(), after64);
}

TEST(Clock, SystemTimeAndFileTimeAgree) {
  // The wall clock runs on between two reads: the calendar read between two
  // file-time reads of one day is that day (a read across midnight is tried again).
  auto day = [](const FILETIME& ft) {
    // The two halves form one count of 100 ns units, hence ten million to the second.
    ULONGLONG ticks = (ULONGLONG(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    // Seconds since 1601 of the wall clock, against the calendar fields.
    time_t unixSeconds = time_t(ticks / 10000000ULL - 11644473600ULL);
    struct tm t {};
    gmtime_r(&unixSeconds, &t);
    return t;
  };
  SYSTEMTIME st{};
  struct tm t {};
  for (int tries = 0; tries < 3; ++tries) {
    FILETIME first{}, last{};
    GetSystemTimeAsFileTime(&first);
    GetSystemTime(&st);
    GetSystemTimeAsFileTime(&last);
    t = day(first);
    // With the same day on both sides, the calendar read in between must belong to that day too.
    if (t.tm_mday == day(last).tm_mday) break;
  }
  // struct tm counts years from 1900 and months from 0, SYSTEMTIME has the plain year and months
  // from 1.
  EXPECT_EQ(st.wYear, t.tm_year + 1900);
  EXPECT_EQ(st.wMonth, t.tm_mon + 1);
  EXPECT_EQ(st.wDay, t.tm_mday);
  EXPECT_EQ(GetCurrentProcessId(), DWORD(getpid()));
  DWORD other = 0;
  std::thread([&] { other = GetCurrentThreadId(); }).join();
  EXPECT_NE(other, GetCurrentThreadId());
}

TEST(Clock, AForkedChildHasItsOwnThreadId) {
  const DWORD parent = GetCurrentThreadId();  // asked before the fork, so the child inherits an answer
  pid_t pid = fork();
  if (pid == 0) {
    // The child's only thread has the process's id as its own.
    const DWORD child = GetCurrentThreadId();
    _exit(child == DWORD(getpid()) && child != parent ? 0 : 1);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // The exit status means something only after a normal exit, so WIFEXITED is asked first.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(GetCurrentThreadId(), parent);
}
