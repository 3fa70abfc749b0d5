/*
 * Exercises the global, local, heap and page allocators through their Windows calls, covering both
 * what they hand out and what they refuse. Blocks are filled with known bytes or checked for
 * zeros, then resized, unlocked or freed, and the last error tells apart failures that return the
 * same value. Several tests reuse a block after a refused call, so a refusal must leave the block
 * intact. The order matters where a second free is tried, because the first one must already have
 * ended the block's life.
 */
#include "windows.h"
#include <gtest/gtest.h>
#include <cstring>

TEST(Memory, ZeroInitFillsAndFixedBlocksAreTheirOwnAddress) {
  struct Case {
    UINT flags;
    bool zero;
    bool moveable;
  } cases[] = {
      {GMEM_FIXED, false, false}, {GPTR, true, false}, {GMEM_MOVEABLE, false, true}, {GHND, true, true}};
  for (const auto& c : cases) {
    HGLOBAL h = GlobalAlloc(c.flags, 4096);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 4096u);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    // For a fixed block the handle is the address, so locking returns h itself; a moveable handle
    // must differ from the memory it names.
    EXPECT_EQ(p == h, !c.moveable) << c.flags;
    if (c.zero) {
      size_t nonZero = 0;
      // Counts the bytes that are not zero, so a bad block gives one failure with a total instead
      // of thousands.
      for (int i = 0; i < 4096; ++i) nonZero += p[i] != 0;
      EXPECT_EQ(nonZero, 0u);
    }
    std::memset(p, 0xAB, 4096);
    if (c.moveable) {
      // GlobalUnlock returns FALSE both when the last lock is released and when there was none.
      // The one GlobalLock above brings the count to 1, so this call reaches 0 with NO_ERROR and
      // the next one fails with ERROR_NOT_LOCKED.
      EXPECT_FALSE(GlobalUnlock(h));
      EXPECT_EQ(GetLastError(), DWORD(NO_ERROR));
      EXPECT_FALSE(GlobalUnlock(h));
      EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_LOCKED));
    }
    EXPECT_EQ(GlobalFree(h), nullptr);
    // A freed block is no longer known.
    EXPECT_EQ(GlobalFree(h), h);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  }
}

TEST(Memory, ReAllocKeepsContentAndZeroFillsGrowth) {
  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 16);
  std::memset(fixed, 7, 16);
  // A fixed block grows only when it may move.
  EXPECT_EQ(GlobalReAlloc(fixed, 1 << 20, GMEM_ZEROINIT), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
  HGLOBAL grown = GlobalReAlloc(fixed, 1 << 20, GMEM_MOVEABLE | GMEM_ZEROINIT);
  ASSERT_NE(grown, nullptr);
  auto* p = static_cast<unsigned char*>(grown);
  // The old block held bytes 0 to 15, so index 15 keeps its 7, while index 16 and the last byte
  // belong to the growth and must be zero.
  EXPECT_EQ(p[15], 7);
  EXPECT_EQ(p[16], 0);
  EXPECT_EQ(p[(1 << 20) - 1], 0);
  EXPECT_EQ(GlobalSize(grown), size_t(1 << 20));
  EXPECT_EQ(GlobalFree(grown), nullptr);

  HGLOBAL moveable = GlobalAlloc(GHND, 8);
  std::memset(GlobalLock(moveable), 9, 8);
  GlobalUnlock(moveable);
  // The handle stays the same when a moveable block grows, but its memory may move, so the pointer
  // is taken again by a new lock.
  EXPECT_EQ(GlobalReAlloc(moveable, 100000, GMEM_ZEROINIT), moveable);
  auto* q = static_cast<unsigned char*>(GlobalLock(moveable));
  EXPECT_EQ(q[7], 9);
  EXPECT_EQ(q[8], 0);
  GlobalUnlock(moveable);
  // A block from GlobalAlloc can be released by LocalFree, so both families must know the same
  // blocks.
  EXPECT_EQ(LocalFree(moveable), nullptr);
}

TEST(Memory, ForeignPointersAndHeapsAreRefused) {
  int onStack = 0;
  EXPECT_EQ(GlobalSize(&onStack), 0u);
  EXPECT_EQ(GlobalLock(&onStack), nullptr);
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
  void* h = HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, 32);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(static_cast<char*>(h)[31], 0);
  EXPECT_EQ(HeapSize(GetProcessHeap(), 0, h), 32u);
  // Heap blocks and global blocks do not mix.
  EXPECT_EQ(GlobalFree(h), h);
  EXPECT_EQ(HeapAlloc(&onStack, 0, 8), nullptr);
  // Resizing the block also shows that the refused GlobalFree above left it alive in its heap.
  void* r = HeapReAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, h, 64);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(static_cast<char*>(r)[63], 0);
  EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, r));
  EXPECT_FALSE(HeapFree(GetProcessHeap(), 0, r));
  // A request for zero bytes still yields a real block, with size 0, that has to be freed.
  HLOCAL l = LocalAlloc(LPTR, 0);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(LocalSize(l), 0u);
  EXPECT_EQ(LocalFree(l), nullptr);
}

TEST(Memory, PagesArePlacedWhereAskedOrNotAtAll) {
  BYTE* anywhere = static_cast<BYTE*>(VirtualAlloc(nullptr, 100, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_NE(anywhere, nullptr);
  EXPECT_EQ(anywhere[99], 0);
  // An address inside the first block is taken.
  BYTE* wanted = reinterpret_cast<BYTE*>(uintptr_t(0x30000000));
  // 0x30001234 is rounded down to 0x30000000, the nearest multiple of 0x10000 below it.
  BYTE* placed = static_cast<BYTE*>(VirtualAlloc(wanted + 0x1234, 5000, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  ASSERT_EQ(placed, wanted) << "rounded down to the 64 KB granularity";
  placed[4999] = 7;
  EXPECT_EQ(VirtualAlloc(wanted, 16, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_ADDRESS));
  EXPECT_EQ(VirtualAlloc(nullptr, 0, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE), nullptr);
  EXPECT_EQ(VirtualAlloc(nullptr, 16, MEM_COMMIT, PAGE_READWRITE), nullptr);

  EXPECT_TRUE(VirtualFree(placed, 0, MEM_RELEASE));
  EXPECT_FALSE(VirtualFree(placed, 0, MEM_RELEASE)) << "released once";
  // A stack address was never returned by VirtualAlloc, so releasing it must fail and leave the
  // stack alone.
  int local = 0;
  EXPECT_FALSE(VirtualFree(&local, 0, MEM_RELEASE));
  EXPECT_TRUE(VirtualFree(anywhere, 0, MEM_RELEASE));
}

TEST(Memory, LargePagesComeAlignedAndWholeOrNotAtAll) {
  // The sizes below are built from this value, so the test holds whatever the large page size is.
  const SIZE_T large = GetLargePageMinimum();
  ASSERT_GT(large, SIZE_T(0));
  const DWORD kLarge = MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES;
  auto* pages = static_cast<BYTE*>(VirtualAlloc(nullptr, 2 * large, kLarge, PAGE_READWRITE));
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(uintptr_t(pages) % large, 0u);
  EXPECT_EQ(pages[0], 0);
  EXPECT_EQ(pages[2 * large - 1], 0);
  // Writing the last byte shows that the second large page is usable memory too, not just
  // reserved.
  pages[2 * large - 1] = 7;
  // Not a whole number of large pages, or at an address: refused.
  EXPECT_EQ(VirtualAlloc(nullptr, large + 4096, kLarge, PAGE_READWRITE), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(VirtualAlloc(pages, large, kLarge, PAGE_READWRITE), nullptr);
  EXPECT_TRUE(VirtualFree(pages, 0, MEM_RELEASE));
  EXPECT_FALSE(VirtualFree(pages, 0, MEM_RELEASE)) << "released once";
}
