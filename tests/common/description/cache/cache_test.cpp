// The compiled-description cache: the process list and its keys, the cache
// file's name, freshness and version rules, damaged and planted cache files,
// and several processes and threads opening one printer at once.
#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include "child_process.h"
#include "description/cache/cache.h"
#include "description_support.h"
#include "ini/profile_rewrite.h"
#include "session/contexts.h"
#include "settings/context/context.h"
#include "spooler/printer_store.h"
#include "test_root.h"

namespace {

namespace fs = std::filesystem;

std::vector<BYTE> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string WithVersion(const std::string& text, const std::string& version) {
  std::string copy = text;
  copy.replace(copy.find("7.72"), 4, version);
  return copy;
}

class DescriptionCache : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    std::ofstream(rootPath("machine.ini")) << "[user]\nName=admin\nGroups=Administrators,Users\n";
    sample_ = ReadTextFile(SmallPrinterDescriptionPath());
  }
  void TearDown() override {
    PurgeContextCache(1);
    if (printer_) ClosePrinter(printer_);
    FreeDescriptionCache();
    MachineRootTest::TearDown();
  }

  // Installs the printer "Office" with the text as its data file in C:\drv.
  void Install(const std::string& text, const std::u16string& folder = u"C:\\drv",
               const std::u16string& dataFile = u"KQ5CE1A0.dat") {
    fs::create_directories(rootPath("src"));
    std::ofstream(rootPath("src/description"), std::ios::binary) << text;
    zolp::PrinterRecord record;
    record.name = u"Office";
    record.driverName = u"ZOLP Office 3570";
    record.driverFolder = folder;
    record.dataFile = dataFile;
    std::string error;
    ASSERT_TRUE(zolp::AddPrinter(record, rootPath("src/description"), &error)) << error;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &printer_, nullptr));
  }
  std::string DataPath() const { return rootPath("c/drv/KQ5CE1A0.dat"); }
  std::string CachePath() const { return rootPath("c/drv/KQ5CE1A0.BCS"); }

  SettingsContext* Open(DWORD flags = 0) {
    return CreateSettingsContext(printer_, printer_, nullptr, flags, kKindConstraintSession, 0, nullptr);
  }
  // The option model a context of the printer gets, as text; empty when no
  // context could be made.
  std::string ModelOfANewContext(DWORD flags = 0) {
    SettingsContext* ctx = Open(flags);
    if (!ctx) return {};
    std::string dump = ctx->optionModel ? DumpDescriptionBlock(ctx->optionModel) : "<none>";
    DestroySettingsContext(ctx, kDestroyNow);
    return dump;
  }
  static std::string ModelOf(const std::string& text) { return DumpDescriptionBlock(CompileForTest(text).header()); }
  static std::vector<BYTE> StoredOf(const std::string& text) { return CompileForTest(text).stored; }
  // A cache file of the bytes: the bytes, then the tail that vouches for them.
  static std::vector<BYTE> CacheFile(std::vector<BYTE> bytes) {
    const DescriptionCacheTail tail{kStoredDescriptionFormat, 0, StoredBlockChecksum(bytes.data(), bytes.size())};
    const BYTE* at = reinterpret_cast<const BYTE*>(&tail);
    bytes.insert(bytes.end(), at, at + sizeof tail);
    return bytes;
  }

  static ino_t Inode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  }
  // Sets a file's modification time to the data file's plus the seconds.
  void SetTimeAfterData(const std::string& path, int seconds) {
    fs::last_write_time(path, fs::last_write_time(DataPath()) + std::chrono::seconds(seconds));
  }

  std::string sample_;
  HANDLE printer_ = nullptr;
};

// Runs body in a child process; its exit code (0 = success).
int InChild(const std::function<bool()>& body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body() ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(DescriptionCache, WrittenOnFirstOpenAndReusedByASecondProcess) {
  Install(sample_);
  ASSERT_FALSE(fs::exists(CachePath()));
  std::string expected = ModelOf(sample_);
  SettingsContext* first = Open();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(DumpDescriptionBlock(first->optionModel), expected);
  EXPECT_EQ(ReadBytes(CachePath()), CacheFile(StoredOf(sample_)));
  ino_t written = Inode(CachePath());

  // Another process loads the file (its records lie at odd offsets) and
  // does not write it again.
  EXPECT_EQ(InChild([&] {
              FreeDescriptionCache();
              return ModelOfANewContext() == expected;
            }),
            0);
  EXPECT_EQ(Inode(CachePath()), written);

  // A second context of this process takes the listed block without any file.
  fs::remove(CachePath());
  fs::remove(DataPath());
  SettingsContext* second = Open(0x800 | 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->optionModel, first->optionModel);
  DestroySettingsContext(second, kDestroyNow);
  DestroySettingsContext(first, kDestroyNow);
}

// A block too large for small pages is read into large ones, with the
// check's map behind it; it gives the model the compiler gives.
TEST_F(DescriptionCache, ALargeBlockLoadsAsTheCompilerMadeIt) {
#ifndef ZOLP_LARGE_DESCRIPTION
  GTEST_SKIP() << "no large description was written (no Python)";
#else
  std::string large = ReadTextFile(ZOLP_LARGE_DESCRIPTION);
  ASSERT_GT(StoredOf(large).size(), size_t(512 * 1024));
  Install(large);
  std::string expected = ModelOf(large);
  EXPECT_EQ(ModelOfANewContext(), expected);  // compiled, and the cache file written
  ASSERT_TRUE(fs::exists(CachePath()));
  EXPECT_EQ(InChild([&] {
              FreeDescriptionCache();
              if (ModelOfANewContext() != expected) return false;
              // Freed and loaded again: a new block, the same model.
              FreeDescriptionCache();
              return ModelOfANewContext() == expected;
            }),
            0);
#endif
}

TEST_F(DescriptionCache, FreshnessFollowsTheModificationTimes) {
  Install(sample_);
  ASSERT_EQ(ModelOfANewContext(), ModelOf(sample_));
  // A newer data file: recompiled and rewritten.
  std::string changed = sample_ +
                        "*OpenUI *ZPD_IDC_OPTION_CHOICE_PAPERMEDIA: PickOne\n"
                        "*ZPD_IDC_OPTION_CHOICE_PAPERMEDIA: IDList { IDS_PAPERSIZE_A4 }\n"
                        "*CloseUI: *ZPD_IDC_OPTION_CHOICE_PAPERMEDIA\n";
  std::ofstream(DataPath(), std::ios::binary | std::ios::trunc) << changed;
  fs::last_write_time(DataPath(), fs::last_write_time(CachePath()) + std::chrono::seconds(10));
  FreeDescriptionCache();
  EXPECT_EQ(ModelOfANewContext(), ModelOf(changed));
  EXPECT_EQ(ReadBytes(CachePath()), CacheFile(StoredOf(changed)));

  // A cache file exactly as old as its data file is fresh: it is used as it is.
  WriteBytes(CachePath(), CacheFile(StoredOf(sample_)));
  SetTimeAfterData(CachePath(), 0);
  FreeDescriptionCache();
  EXPECT_EQ(ModelOfANewContext(), ModelOf(sample_));
  // One second older is stale.
  SetTimeAfterData(CachePath(), -1);
  FreeDescriptionCache();
  EXPECT_EQ(ModelOfANewContext(), ModelOf(changed));
}

// The data file copied in again with the bytes it held, as each printer add
// of the model does: the one open that finds the cache file older compiles,
// finds the file holding its block already and leaves it unwritten but as
// new as the data file; each later process loads it again, even one whose
// data file has since taken other bytes under the same time.
TEST_F(DescriptionCache, ADataFileCopiedInAgainUnchangedIsCompiledOnce) {
  Install(sample_);
  ASSERT_EQ(ModelOfANewContext(), ModelOf(sample_));
  const ino_t written = Inode(CachePath());
  // A whole second: the system keeps file times in tenths of microseconds.
  const auto copiedAt =
      std::chrono::floor<std::chrono::seconds>(fs::last_write_time(CachePath())) + std::chrono::seconds(10);
  fs::last_write_time(DataPath(), copiedAt);
  FreeDescriptionCache();
  EXPECT_EQ(ModelOfANewContext(), ModelOf(sample_));
  EXPECT_EQ(Inode(CachePath()), written) << "written again";
  EXPECT_EQ(fs::last_write_time(CachePath()), copiedAt);

  const std::string changed = sample_ +
                              "*OpenUI *ZPD_IDC_OPTION_CHOICE_PAPERMEDIA: PickOne\n"
                              "*ZPD_IDC_OPTION_CHOICE_PAPERMEDIA: IDList { IDS_PAPERSIZE_A4 }\n"
                              "*CloseUI: *ZPD_IDC_OPTION_CHOICE_PAPERMEDIA\n";
  std::ofstream(DataPath(), std::ios::binary | std::ios::trunc) << changed;
  fs::last_write_time(DataPath(), copiedAt);
  FreeDescriptionCache();
  EXPECT_EQ(ModelOfANewContext(), ModelOf(sample_)) << "compiled again";
}

TEST_F(DescriptionCache, FileVersionRules) {
  std::string old = WithVersion(sample_, "7.71");
  struct Case {
    const char* what;
    std::string data;      // the data file
    std::string cache;     // text whose stored block is the cache file; empty: none
    bool cacheAfterwards;  // a cache file of the data file is there afterwards
  };
  const Case cases[] = {
      {"data 7.71 with its own cache: deleted, none written", old, old, false},
      {"data 7.71 without a cache: none written", old, "", false},
      {"data 7.72 with a 7.71 cache: deleted and rewritten", sample_, old, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (printer_) ClosePrinter(printer_);
    printer_ = nullptr;
    FreeDescriptionCache();
    fs::remove_all(rootPath("c/drv"));
    fs::remove_all(rootPath("printers"));
    Install(c.data);
    if (!c.cache.empty()) {
      WriteBytes(CachePath(), CacheFile(StoredOf(c.cache)));
      SetTimeAfterData(CachePath(), 10);
    }
    // The printer works whatever the versions say.
    EXPECT_EQ(ModelOfANewContext(), ModelOf(c.data));
    EXPECT_EQ(fs::exists(CachePath()), c.cacheAfterwards);
    if (c.cacheAfterwards) {
      EXPECT_EQ(ReadBytes(CachePath()), CacheFile(StoredOf(c.data)));
    }
  }
}

TEST_F(DescriptionCache, DamagedCachesGiveTheFreshModelAndAreRewritten) {
  Install(sample_);
  const std::vector<BYTE> good = StoredOf(sample_);
  const std::string expected = ModelOf(sample_);
  auto u64 = [&](uint64_t at) { return LoadRecord<uint64_t>(good.data() + at); };
  auto put = [](std::vector<BYTE>& b, uint64_t at, uint64_t v) { std::memcpy(b.data() + at, &v, 8); };
  uint64_t firstNode = u64(offsetof(DescriptionBlock, firstNode));
  uint64_t firstSet = u64(offsetof(DescriptionBlock, firstConstraintSet));
  struct Damage {
    const char* what;
    std::function<void(std::vector<BYTE>&)> apply;
  };
  const Damage damages[] = {
      {"truncated", [](auto& b) { b.resize(b.size() - 100); }},
      {"grown", [](auto& b) { b.resize(b.size() + 64); }},
      {"no more than a header", [](auto& b) { b.resize(kDescriptionHeaderSize); }},
      {"a size member 20 bytes too large",
       [](auto& b) {
         uint32_t size = LoadRecord<uint32_t>(b.data() + 32) + 20;
         std::memcpy(b.data() + 32, &size, 4);
       }},
      {"an offset past the end", [&](auto& b) { put(b, offsetof(DescriptionBlock, firstNode), b.size() + 8); }},
      {"a chain that loops", [&](auto& b) { put(b, u64(firstNode) + offsetof(OptionNode, next), firstNode); }},
      {"a condition without its tag bit",
       [&](auto& b) { put(b, firstSet + offsetof(ConstraintSet, disable), kDescriptionHeaderSize); }},
      {"a tag that names offset 0 (the header)", [&](auto& b) { put(b, firstSet + offsetof(ConstraintSet, rules), 1); }},
      {"a record at an odd offset",
       [&](auto& b) {
         uint64_t values = u64(firstSet + offsetof(ConstraintSet, values));
         put(b, firstSet + offsetof(ConstraintSet, values), values + 16);
       }},
      {"condition code that does not validate",
       [](auto& b) {
         ConstraintCell lone{kCellOperator, kOpAnd};  // the first cell of the first Judge
         std::memcpy(b.data() + kDescriptionHeaderSize, &lone, 4);
       }},
      {"a version without its terminator", [](auto& b) { std::memset(b.data(), 'x', 32); }},
      {"a library name running off the end",
       [&](auto& b) {
         b[b.size() - 2] = 'x';
         b[b.size() - 1] = 'x';
         put(b, offsetof(DescriptionBlock, uiResDllName), b.size() - 2);
       }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<BYTE> bytes = good;
    d.apply(bytes);
    WriteBytes(CachePath(), CacheFile(bytes));
    SetTimeAfterData(CachePath(), 10);
    FreeDescriptionCache();
    EXPECT_EQ(ModelOfANewContext(), expected);
    EXPECT_EQ(ReadBytes(CachePath()), CacheFile(good));
  }
}

// Damage that still leaves a sound block (a run of zeros where offsets and
// values were) must not change the model: the tail's checksum finds it. A
// cache file of the older format, without a tail, is rebuilt the same way.
TEST_F(DescriptionCache, ARunOfZerosOrAFileWithoutItsTailIsRebuilt) {
  Install(sample_);
  const std::vector<BYTE> good = StoredOf(sample_);
  const std::vector<BYTE> goodFile = CacheFile(good);
  const std::string expected = ModelOf(sample_);
  std::vector<std::vector<BYTE>> files;
  for (size_t at = kDescriptionHeaderSize; at + 64 <= good.size(); at += good.size() / 23) {
    std::vector<BYTE> bytes = goodFile;
    std::memset(bytes.data() + at, 0, 64);
    if (bytes != goodFile) files.push_back(bytes);
  }
  std::vector<BYTE> oldFormat = good;
  const uint32_t format = kStoredDescriptionFormat - 1;
  std::memcpy(oldFormat.data() + offsetof(DescriptionBlock, storedFormat), &format, 4);
  files.push_back(oldFormat);
  files.push_back(good);
  std::vector<BYTE> otherTail = goodFile;
  std::memcpy(otherTail.data() + good.size(), &format, 4);
  files.push_back(otherTail);
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    WriteBytes(CachePath(), files[i]);
    SetTimeAfterData(CachePath(), 10);
    FreeDescriptionCache();
    EXPECT_EQ(ModelOfANewContext(), expected);
    EXPECT_EQ(ReadBytes(CachePath()), goodFile) << "rewritten";
  }
}

// A cache file whose list loops back on itself is no cache: the open that
// meets it compiles instead of relocating for ever under the settings
// mutex, and a second process waiting on that mutex gets its turn.
TEST_F(DescriptionCache, ALoopingListIsNoCacheAndHoldsNoOneUp) {
  Install(sample_);
  const std::vector<BYTE> good = StoredOf(sample_);
  const std::string expected = ModelOf(sample_);
  for (size_t member : {offsetof(ConstraintSet, rules), offsetof(ConstraintSet, values)}) {
    SCOPED_TRACE(member);
    uint64_t record = FirstStoredListRecord(good, member);
    ASSERT_NE(record, 0u);
    std::vector<BYTE> bytes = good;
    const uint64_t self = record << 4 | 1;
    std::memcpy(bytes.data() + record, &self, 8);
    WriteBytes(CachePath(), CacheFile(bytes));
    SetTimeAfterData(CachePath(), 10);
    FreeDescriptionCache();
    std::vector<pid_t> children;
    for (int i = 0; i < 2; ++i) {
      pid_t pid = fork();
      if (pid == 0) _exit(ModelOfANewContext() == expected ? 0 : 1);
      children.push_back(pid);
    }
    for (pid_t pid : children) EXPECT_TRUE(WaitForCleanExitWithin(pid, 20));
    EXPECT_EQ(ReadBytes(CachePath()), CacheFile(good));
  }
}

TEST_F(DescriptionCache, APlantedLinkIsReplacedNotFollowed) {
  Install(sample_);
  std::ofstream(rootPath("victim")) << "keep";
  fs::create_symlink(rootPath("victim"), CachePath());
  fs::create_symlink(rootPath("victim"), zolp::TemporaryFileBeside(CachePath()));
  EXPECT_EQ(ModelOfANewContext(), ModelOf(sample_));
  EXPECT_FALSE(fs::is_symlink(CachePath()));
  EXPECT_EQ(ReadBytes(CachePath()), CacheFile(StoredOf(sample_)));
  std::ifstream victim(rootPath("victim"));
  std::string kept;
  victim >> kept;
  EXPECT_EQ(kept, "keep");
}

TEST_F(DescriptionCache, SeveralProcessesAtOnceLeaveOneValidCache) {
  Install(sample_);
  const std::string expected = ModelOf(sample_);
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < 6; ++i) {
    pid_t pid = fork();
    if (pid == 0) {
      close(gate[1]);
      char c;
      (void)!read(gate[0], &c, 1);  // all start when the gate closes
      _exit(ModelOfANewContext() == expected ? 0 : 1);
    }
    children.push_back(pid);
  }
  close(gate[0]);
  close(gate[1]);
  for (pid_t pid : children) EXPECT_TRUE(WaitForCleanExit(pid));
  EXPECT_EQ(ReadBytes(CachePath()), CacheFile(StoredOf(sample_)));
  // Nothing but the data file and its cache: no temporary file is left.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(rootPath("c/drv"))) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 2);
}

TEST_F(DescriptionCache, ThreadsWithoutTheMutexShareOneBlock) {
  Install(sample_);
  std::vector<std::thread> threads;
  std::vector<const DescriptionBlock*> blocks(8);
  for (size_t i = 0; i < blocks.size(); ++i)
    threads.emplace_back([&, i] {
      SettingsContext* ctx = Open(0x100 | 1);
      blocks[i] = ctx ? ctx->optionModel : nullptr;
      DestroySettingsContext(ctx, kDestroyNow);
    });
  for (auto& t : threads) t.join();
  ASSERT_NE(blocks[0], nullptr);
  for (const DescriptionBlock* b : blocks) EXPECT_EQ(b, blocks[0]);
}

TEST_F(DescriptionCache, AShortDataFilePathIsListedByAllOfIt) {
  Install(sample_, u"C:\\", u"A.dat");
  SettingsContext* first = Open(1);
  ASSERT_NE(first, nullptr);
  SettingsContext* second = Open(0x800 | 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->optionModel, first->optionModel);
  EXPECT_TRUE(fs::exists(rootPath("c/A.BCS")));
  DestroySettingsContext(first, kDestroyNow);
  DestroySettingsContext(second, kDestroyNow);
}

TEST(DescriptionCacheCheck, ASoundBlockIsTakenAndCodeThatDoesNotValidateIsNot) {
  std::vector<BYTE> stored = CompileForTest(ReadTextFile(SmallPrinterDescriptionPath())).stored;
  BYTE* copy = CopySoundStoredBlock(stored.data(), stored.size());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::memcmp(copy, stored.data(), stored.size()), 0);
  std::free(copy);
  // Structurally sound, but the first Judge's code (field, constant, "==",
  // end) gets an operator without operands, a value too many at its end, or
  // a cell of no known kind.
  struct Damage {
    uint32_t cell;
    ConstraintCell replacement;
  };
  const Damage damages[] = {
      {0, {kCellOperator, kOpOr}},
      {2, {kCellConstant, 1}},
      {1, {7, 1}},
  };
  for (const Damage& d : damages) {
    std::vector<BYTE> bytes = stored;
    std::memcpy(bytes.data() + kDescriptionHeaderSize + 4 * d.cell, &d.replacement, 4);
    EXPECT_TRUE(IsStoredDescriptionBlockSound(bytes.data(), bytes.size()));
    EXPECT_FALSE(IsStoredConstraintCodeSound(bytes.data(), bytes.size()));
    EXPECT_EQ(CopySoundStoredBlock(bytes.data(), bytes.size()), nullptr);
    EXPECT_EQ(CopyRelocatedSoundBlock(bytes.data(), bytes.size()), nullptr);
  }
}

// The loader relocates in the walk that checks; what it makes must be what
// relocation after the check makes, member for member (both at one address).
TEST(DescriptionCacheCheck, TheCheckingWalkRelocatesAsRelocationDoes) {
  std::vector<std::string> texts = {ReadTextFile(SmallPrinterDescriptionPath())};
  for (const auto& f : fs::directory_iterator(std::string(ZOLP_SOURCE_DIR) + "/tests/fixtures/description"))
    texts.push_back(ReadTextFile(f.path().string()));
  int compared = 0;
  for (const std::string& text : texts) {
    std::vector<BYTE> stored = CompileForTest(text).stored;
    if (stored.empty()) continue;
    BYTE* walked = CopyRelocatedSoundBlock(stored.data(), stored.size());
    ASSERT_NE(walked, nullptr);
    std::vector<BYTE> byWalk(walked, walked + stored.size());
    std::memcpy(walked, stored.data(), stored.size());
    ASSERT_TRUE(IsStoredDescriptionBlockSound(walked, stored.size()));
    RelocateDescriptionBlock(walked);
    EXPECT_EQ(std::memcmp(walked, byWalk.data(), stored.size()), 0) << text.substr(0, 200);
    std::free(walked);
    ++compared;
  }
  EXPECT_GT(compared, 20);
}

TEST(DescriptionCacheCheck, ValueDataIsReadAsWhatItIs) {
  CompiledDescription c = CompileForTest(ReadTextFile(SmallPrinterDescriptionPath()));
  const OptionNode* copies = c.header()->slots[DescriptionSlotIndex(FieldIdOf("ZPD_IDC_PRESET_EDIT_COPIES"))];
  ASSERT_NE(copies, nullptr);
  uint64_t at = uint64_t(reinterpret_cast<const BYTE*>(copies) - c.block.get());
  ASSERT_TRUE(IsStoredValueDataConsistent(c.stored.data(), c.stored.size()));
  // A type that has no value data holding some (readers would walk it as a
  // value list).
  for (uint16_t type : {uint16_t(0x103), kUiTypeUnknown, uint16_t(0)}) {
    std::vector<BYTE> bytes = c.stored;
    std::memcpy(bytes.data() + at + offsetof(OptionNode, type), &type, 2);
    EXPECT_FALSE(IsStoredValueDataConsistent(bytes.data(), bytes.size())) << type;
    EXPECT_EQ(CopySoundStoredBlock(bytes.data(), bytes.size()), nullptr) << type;
  }
}

TEST(DescriptionCacheList, KeysAndNames) {
  // The key is the 8 characters before the last 4: the 8.3 base name.
  auto* shared = static_cast<DescriptionBlock*>(std::calloc(1, 16));
  auto* small = static_cast<DescriptionBlock*>(std::calloc(1, 16));
  EXPECT_EQ(LookupDescriptionCache(u"C:\\one\\KQ5CE1A0.dat"), nullptr);
  ASSERT_EQ(AddDescriptionCacheEntry(shared, u"C:\\one\\KQ5CE1A0.dat"), 1);
  ASSERT_EQ(AddDescriptionCacheEntry(small, u"C:\\A.dat"), 1);
  EXPECT_EQ(LookupDescriptionCache(u"D:\\two\\KQ5CE1A0.xyz"), shared);
  EXPECT_EQ(LookupDescriptionCache(u"C:\\one\\KQ5CE1A1.dat"), nullptr);
  EXPECT_EQ(LookupDescriptionCache(u"C:\\A.dat"), small);
  EXPECT_EQ(LookupDescriptionCache(u"C:\\B.dat"), nullptr);
  EXPECT_EQ(LookupDescriptionCache(u"C:\\somewhere\\C:\\A.dat"), nullptr);
  FreeDescriptionCache();
  EXPECT_EQ(LookupDescriptionCache(u"C:\\A.dat"), nullptr);

  struct Name {
    std::u16string path, cache;
  };
  const Name names[] = {
      {u"C:\\drv\\KQ5CE1A0.dat", u"C:\\drv\\KQ5CE1A0.BCS"},
      {u"C:\\drv.x\\DATAFILE", u"C:\\drv.BCS"},
      {u"C:\\drv\\DATAFILE", u"C:\\drv\\DATAFILE.BCS"},
      {u"C:\\drv\\name.", u"C:\\drv\\name.BCS"},
  };
  for (const Name& n : names) {
    WCHAR out[kCacheFileNameChars] = {};
    ASSERT_TRUE(MakeDescriptionCacheFileName(out, n.path.c_str()));
    EXPECT_EQ(std::u16string(out), n.cache);
  }
  WCHAR out[kCacheFileNameChars];
  std::u16string longest(kCacheFileNameChars - 4, u'a');  // no room for ".BCS"
  EXPECT_TRUE(MakeDescriptionCacheFileName(out, (std::u16string(kCacheFileNameChars - 5, u'a') + u".dat").c_str()));
  EXPECT_FALSE(MakeDescriptionCacheFileName(out, longest.c_str()));
}

}  // namespace
