/*
 * Short-lived threads, joined at once, probe state set by the main thread: the last error belongs
 * to one thread, and a critical section lets its owner enter twice while a second thread is kept
 * out until both entries are left.
 */
#include <windows.h>
#include <gtest/gtest.h>
#include <thread>

TEST(LastError, IsPerThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  // Starts at 1 so that the 0 expected from a new thread must come from its GetLastError call.
  DWORD other = 1;
  std::thread([&] { other = GetLastError(); SetLastError(ERROR_MORE_DATA); }).join();
  EXPECT_EQ(other, 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
  CRITICAL_SECTION cs;
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);
  BOOL taken = TRUE;
  std::thread([&] { taken = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(taken);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  std::thread([&] { taken = TryEnterCriticalSection(&cs); if (taken) LeaveCriticalSection(&cs); }).join();
  EXPECT_TRUE(taken);
  DeleteCriticalSection(&cs);
}
