// Settings contexts: creation from the catalogue, the two caches with their
// 500 ms rule, flags and kinds, eviction and threads.
#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <thread>
#include "persistence/ini/ini_access.h"
#include "printer_fixture.h"
#include "session/context_cache.h"
#include "session/contexts.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "sync/tick.h"

namespace {

// Exercises the life of a settings context: creation as a clone of the catalogue, parking on
// close, reuse by a later create, and destruction by age, eviction or request. The tests mark a
// context through its work area and read the mark after the next create: the old mark means a
// parked context came back, 0 means a new one was built. PurgeContextCache(1) empties the cache
// whatever the age, and its result tells how many contexts were parked. Time moves only through
// AdvanceTickCount, as the fixture holds the clock.
constexpr DWORD kKind = kKindConstraintSession;

// The tick clock is held: a context is parked for 500 ms of the clock, and a
// loaded machine may take longer than that between two steps of a test.
class ContextTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    zolp::HoldTickCount(true);
  }
  void TearDown() override {
    // The cache outlives a single test, so it is emptied here, while the printer fixture still
    // stands; a context left parked could otherwise turn up in the next test.
    PurgeContextCache(1);
    zolp::HoldTickCount(false);
    PrinterTest::TearDown();
  }
  // The same handle serves as printer and second handle, so a test that needs nothing special
  // names only what it varies.
  SettingsContext* Create(HANDLE h, DWORD flags = 0, DWORD kind = kKind, DWORD subKind = 0) {
    return CreateSettingsContext(h, h, nullptr, flags, kind, subKind, nullptr);
  }
  // A mark in a context's work area: a context keeps it while it is parked.
  static void Mark(SettingsContext* c, DWORD mark) { c->workArea->docPropertiesMode = mark; }
  static DWORD MarkOf(SettingsContext* c) { return c->workArea->docPropertiesMode; }
};

TEST_F(ContextTest, CreationClonesTheCatalogue) {
  HANDLE h = Open();
  SettingsContext* c = Create(h);
  ASSERT_NE(c, nullptr);
  const SettingsCatalogue* cat = GetSettingsCatalogue();
  EXPECT_EQ(c->printer, h);
  EXPECT_NE(c->fields, cat->fields);
  EXPECT_EQ(TableCount(c->fields), 2033);
  EXPECT_NE(c->pages->rows, cat->pages->rows);
  // Cloning the page rows alone would leave their control pointers aimed at the catalogue, and a
  // change to one context's controls would show in the others. The symbols are shared on purpose
  // of this check: the pointer is the catalogue's own.
  EXPECT_NE(FindPageById(c, 1001)->controls, static_cast<PageRecord*>(cat->pages->rows)[0].controls);
  EXPECT_EQ(c->symbols, cat->symbols);
  EXPECT_EQ(c->modelInfo->modelCode, 109u);
  ASSERT_NE(c->record, nullptr);
  EXPECT_EQ(std::memcmp(c->record->bytes + 220, "ZOLP", 4), 0);
  EXPECT_EQ(std::u16string(c->workArea->printerName), kPrinter);
  EXPECT_EQ(std::u16string(c->workArea->driverName), kModel);
  EXPECT_EQ(c->workArea->modelCapabilities, 1u);
  EXPECT_EQ(c->workArea->remote, 2u);
  EXPECT_EQ(c->workArea->useMutex, 1u);
  EXPECT_EQ(c->workArea->kind, kKind);
  ASSERT_NE(c->workArea->modules, nullptr);
  EXPECT_EQ(c->workArea->modules->count, 10);
  ASSERT_NE(c->workArea->initialCopy, nullptr);
  // The initial copy starts byte for byte equal to the record, which makes it the baseline for
  // later changes.
  EXPECT_EQ(std::memcmp(c->workArea->initialCopy, c->record, sizeof(SettingsRecord)), 0);
  // Entries start unchanged, with their groups and without update bits.
  FieldEntry* wm = FindFieldDescriptor(c, 118);  // zdmWmID: preset and watermark groups
  EXPECT_EQ(wm->state & 3, 0u);
  EXPECT_NE(wm->state & 0xC, 0u);
  EXPECT_NE(wm->state & 0xC0, 0u);
  DestroySettingsContext(c, kDestroyNow);
}

TEST_F(ContextTest, FlagsAndModesShapeTheContext) {
  HANDLE h = Open();
  SettingsContext* c = Create(h, 0x300 | 2);
  // The flags are 0x302: with the 0x300 bits the mutex is off, where flags 0 gave 1 in the test
  // above, and the low part becomes open mode 2.
  EXPECT_EQ(c->workArea->useMutex, 0u);
  EXPECT_EQ(c->workArea->checkAdministrator, 0u);
  EXPECT_EQ(c->workArea->openMode, 2);
  DestroySettingsContext(c, kDestroyNow);
  SettingsContext* bare = Create(h, 4);
  EXPECT_EQ(bare->record, nullptr);
  CloseSettingsContext(bare);  // no record: never parked
  EXPECT_EQ(PurgeContextCache(1), 0);
  SettingsContext* graphics = Create(h, 0, kKindGraphicsAsPassed);
  // The kind stored is not the kind passed: kKindGraphicsAsPassed is turned into kKindGraphics at
  // creation.
  EXPECT_EQ(graphics->workArea->kind, kKindGraphics);
  DestroySettingsContext(graphics, kDestroyNow);
}

TEST_F(ContextTest, UnknownDriverGetsNoModelCapabilities) {
  ASSERT_TRUE(Add(u"Other", u"Some Other Driver"));
  SettingsContext* c = Create(Open(u"Other"));
  EXPECT_EQ(c->workArea->modelCapabilities, 0u);
  EXPECT_EQ(FindModelEntry(c, u"zolp office 3570"), nullptr);  // exact comparison
  EXPECT_NE(FindModelEntry(c, kModel), nullptr);
  DestroySettingsContext(c, kDestroyNow);
}

TEST_F(ContextTest, WithoutPrinterInformationTheDriverNameIsTheModelDefault) {
  // Without a printer there is no description: the modes that need the
  // option model make no context.
  EXPECT_EQ(Create(nullptr), nullptr);
  EXPECT_EQ(Create(nullptr, 2), nullptr);
  // A bare context asks for no driver name at creation; asked later, it is
  // the model's default.
  SettingsContext* bare = Create(nullptr, 4);
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->workArea->driverName[0], 0);
  EXPECT_EQ(std::u16string(GetDriverName(bare)), u"US");
  DestroySettingsContext(bare, kDestroyNow);
}

TEST_F(ContextTest, ReopenWithin500msGivesTheParkedContext) {
  HANDLE h = Open();
  SettingsContext* first = Create(h);
  Mark(first, 41);
  CloseSettingsContext(first);
  SettingsContext* again = Create(h);
  EXPECT_EQ(again, first);
  // A new context could happen to get the same address, so the mark is the real proof that the
  // parked one came back.
  EXPECT_EQ(MarkOf(again), 41u);
  CloseSettingsContext(again);
}

TEST_F(ContextTest, ParkedLongerThan500msIsDestroyed) {
  HANDLE h = Open();
  SettingsContext* first = Create(h);
  Mark(first, 42);
  CloseSettingsContext(first);
  // With the clock held, the parked context is now exactly 600 ms old, past the limit of 500.
  zolp::AdvanceTickCount(600);
  SettingsContext* fresh = Create(h);  // the create purges first
  // The mark is compared and not the pointer, because the allocator may hand the freed address out
  // again.
  EXPECT_EQ(MarkOf(fresh), 0u);
  EXPECT_EQ(PurgeContextCache(1), 0);
  DestroySettingsContext(fresh, kDestroyNow);
}

TEST_F(ContextTest, OpenFlagsDecideReuse) {
  HANDLE h = Open();
  HANDLE other = Open();
  SettingsContext* first = Create(h);
  Mark(first, 43);
  CloseSettingsContext(first);
  // This create passes the parked context by and leaves it in the cache. Destroying the new one at
  // once, and not parking it, keeps the first as the only candidate for the steps below.
  SettingsContext* noReuse = Create(h, 0x300);
  EXPECT_EQ(MarkOf(noReuse), 0u);
  DestroySettingsContext(noReuse, kDestroyNow);
  SettingsContext* otherHandle = Create(other, 0x800);
  EXPECT_EQ(MarkOf(otherHandle), 0u) << "another handle without 0x1000";
  DestroySettingsContext(otherHandle, kDestroyNow);
  // 0x1B00 reuses and matches by name alone; the context takes the caller's handles.
  SettingsContext* byName = CreateSettingsContext(other, other, nullptr, 0x1B00, kKind, 0, nullptr);
  // 0x1B00 is 0x1000, 0x800 and 0x300 together. 0x300 alone gave a new context above, and so did
  // 0x800 with the other handle.
  EXPECT_EQ(byName, first);
  // Both handles are replaced on reuse; otherwise the context would go on using h, with which it
  // was created.
  EXPECT_EQ(byName->printer, other);
  EXPECT_EQ(byName->secondHandle, other);
  CloseSettingsContext(byName);
}

TEST_F(ContextTest, KindsAndCachesNeverMix) {
  HANDLE h = Open();
  SettingsContext* caps = Create(h, 0, kKindDeviceCapabilities);
  Mark(caps, 44);
  // This way of destroying parks the context for device capabilities only, so the create of
  // another kind that follows must not find it.
  DestroySettingsContext(caps, kDestroyParkCapabilities);
  SettingsContext* other = Create(h, 0, kKind);
  EXPECT_EQ(MarkOf(other), 0u);
  DestroySettingsContext(other, kDestroyNow);
  SettingsContext* again = Create(h, 0, kKindDeviceCapabilities);
  EXPECT_EQ(again, caps);
  DestroySettingsContext(again, kDestroyNow);
  // Document properties of sub-kind 2 take only a context whose mode word is 2.
  SettingsContext* doc = Create(h, 0, kKindDocumentProperties);
  // The mark is written to docPropertiesMode, which is the mode word itself; here it decides the
  // reuse and is not just a label.
  Mark(doc, 1);
  CloseSettingsContext(doc);
  SettingsContext* notDoc = Create(h, 0, kKindDocumentProperties, 2);
  EXPECT_NE(notDoc, doc);
  DestroySettingsContext(notDoc, kDestroyNow);
  // The first context is still parked and may be given back here; either way Mark sets the mode
  // word to 2 before the close.
  SettingsContext* doc2 = Create(h, 0, kKindDocumentProperties);
  Mark(doc2, 2);
  CloseSettingsContext(doc2);
  SettingsContext* doc2Again = Create(h, 0, kKindDocumentProperties, 2);
  EXPECT_EQ(doc2Again, doc2);
  DestroySettingsContext(doc2Again, kDestroyNow);
}

TEST_F(ContextTest, PassThroughBindingIsNeverParked) {
  HANDLE h = Open();
  // A purge result of 0 right after the close shows that nothing was parked. Values 1 and 3 keep a
  // context out of the cache, while 2 below lets it in.
  for (uint64_t liaset : {1u, 3u}) {
    SettingsContext* c = Create(h);
    SetOptionValue(c, kField_zdmLiaset, liaset);
    CloseSettingsContext(c);
    EXPECT_EQ(PurgeContextCache(1), 0) << liaset;
  }
  SettingsContext* c = Create(h);
  SetOptionValue(c, kField_zdmLiaset, 2);
  CloseSettingsContext(c);
  EXPECT_EQ(PurgeContextCache(1), 1);
}

TEST_F(ContextTest, AThirdParkPushesOutTheEarliest) {
  HANDLE h = Open();
  SettingsContext* c[3];
  for (int i = 0; i < 3; ++i) {
    c[i] = Create(h);
    Mark(c[i], 100 + i);
  }
  for (int i = 0; i < 3; ++i) {
    CloseSettingsContext(c[i]);
    // The step gives each park its own time, 0, 2 and 4 ms from the start, so the context marked
    // 100 is clearly the earliest. The 6 ms in all stay far below the age limit.
    zolp::AdvanceTickCount(2);
  }
  SettingsContext* a = Create(h);
  SettingsContext* b = Create(h);
  SettingsContext* fresh = Create(h);
  // The order in which the two parked contexts come back is left open, so the sum is compared: of
  // the possible marks 0, 100, 101 and 102, only 101 and 102 add up to 203.
  EXPECT_EQ(MarkOf(a) + MarkOf(b), 101u + 102u);
  EXPECT_EQ(MarkOf(fresh), 0u);
  for (SettingsContext* x : {a, b, fresh}) DestroySettingsContext(x, kDestroyNow);
}

TEST(ContextCacheAge, AgesAndEvictionSurviveTheTickWrap) {
  EXPECT_EQ(ContextCacheAge(0xFFFFFFF5u, 0xFFFFFFF0u), 5u);
  // The age is an unsigned 32-bit difference, so it stays right across the wrap: 0x10 - 0xFFFFFFF0
  // is 0x20.
  EXPECT_EQ(ContextCacheAge(0x10u, 0xFFFFFFF0u), 0x20u);
  const DWORD acrossWrap[] = {0x10u, 0xFFFFFFF0u};  // the second was parked earlier
  // At tick 0x20 the ages are 0x10 and 0x30, so slot 1 goes. Comparing the raw ticks would wrongly
  // pick slot 0, whose number is smaller.
  EXPECT_EQ(ChooseEvictedSlot(acrossWrap, 2, 0x20u), 1);
  const DWORD tie[] = {7u, 7u};
  // With equal ages the lower slot is chosen.
  EXPECT_EQ(ChooseEvictedSlot(tie, 2, 9u), 0);
}

TEST_F(ContextTest, ThreadsNeverShareAContext) {
  HANDLE h = Open();
  std::atomic<int> shared{0};
  auto worker = [&](DWORD mark) {
    for (int i = 0; i < 200; ++i) {
      SettingsContext* c = CreateSettingsContext(h, h, nullptr, 0, kKind, 0, nullptr);
      if (!c) continue;
      Mark(c, mark);
      // Yielding between the write and the read gives the other thread a chance to overwrite the
      // mark, which would happen if both held the same context.
      std::this_thread::yield();
      if (MarkOf(c) != mark) ++shared;
      CloseSettingsContext(c);
    }
  };
  std::thread t1(worker, 1), t2(worker, 2);
  t1.join();
  t2.join();
  EXPECT_EQ(shared.load(), 0);
}

}  // namespace
