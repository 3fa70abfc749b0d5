/*
 * Checks that thread-local slots hold one value per thread, lose their values when the index is
 * freed, and run out with a proper error.
 */
#include <windows.h>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(ThreadLocalSlots, ValuesArePerThreadAndGoWithTheIndex) {
  DWORD index = TlsAlloc();
  ASSERT_NE(index, TLS_OUT_OF_INDEXES);
  int mine = 0, theirs = 0;
  ASSERT_TRUE(TlsSetValue(index, &mine));
  void* seenThere = &mine;
  std::thread([&] {
    seenThere = TlsGetValue(index);
    TlsSetValue(index, &theirs);
  }).join();
  EXPECT_EQ(seenThere, nullptr);
  // A stale error is planted to show that a successful TlsGetValue clears it, which lets callers
  // tell a stored null from a failure.
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(TlsGetValue(index), &mine);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_SUCCESS);

  // A freed index is invalid; handed out again, it reads null where it was set.
  ASSERT_TRUE(TlsFree(index));
  EXPECT_EQ(TlsGetValue(index), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(TlsSetValue(index, &mine));
  EXPECT_FALSE(TlsFree(index));
  DWORD again = TlsAlloc();
  ASSERT_EQ(again, index);
  EXPECT_EQ(TlsGetValue(again), nullptr);
  TlsFree(again);
}

TEST(ThreadLocalSlots, RunOutAfterTheSystemCount) {
  std::vector<DWORD> taken;
  for (;;) {
    DWORD index = TlsAlloc();
    if (index == TLS_OUT_OF_INDEXES) break;
    taken.push_back(index);
    // Stops the loop if allocation never runs out.
    ASSERT_LT(taken.size(), 5000u);
  }
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_ITEMS);
  EXPECT_GE(taken.size(), size_t(TLS_MINIMUM_AVAILABLE));
  for (DWORD index : taken) TlsFree(index);
  DWORD index = TlsAlloc();
  EXPECT_NE(index, TLS_OUT_OF_INDEXES);
  TlsFree(index);
}
