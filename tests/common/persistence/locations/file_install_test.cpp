// File helpers and installing driver files by write time: a target is copied
// once, replaced only by a complete copy, and deletes report what happened.
#include <gtest/gtest.h>
#include <string>
#include "context_fixture.h"
#include "persistence/locations/settings_locations.h"
#include "test_root.h"
#include "win_files.h"

namespace {

constexpr ULONGLONG kT0 = 133000000000000000ull;

class FileInstall : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    // No printer: the driver directory is the fallback below the system directory.
    driverDir = GetDriverDirectory(ctx.get());
    ASSERT_EQ(driverDir.back(), u'\\');
    ASSERT_TRUE(MakeFolders(driverDir));
    ASSERT_TRUE(MakeFolders(u"C:\\_zolp\\"));
    source = driverDir + u"preset.zsd";
    ASSERT_TRUE(WriteWinFile(source.c_str(), "source"));
    ASSERT_TRUE(SetWinWriteTime(source.c_str(), kT0));
  }
  static bool MakeFolders(const std::u16string& folder) {
    for (size_t at = folder.find(u'\\', 3); at != std::u16string::npos; at = folder.find(u'\\', at + 1)) {
      std::u16string part = folder.substr(0, at);
      if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return true;
  }
  WorkAreaContext ctx;
  std::u16string driverDir, source;
  const WCHAR* target = u"C:\\_zolp\\preset.zsd";
};

}  // namespace

TEST_F(FileInstall, ByWriteTimeCopiesOnce) {
  EXPECT_EQ(InstallDriverFile(target, nullptr, 2, ctx.get()), 1);
  EXPECT_EQ(ReadWinFile(target), "source");
  EXPECT_EQ(CompareFileWriteTimes(source.c_str(), target, 0), 1);  // the copy keeps the time
  // Equal times: nothing is copied (the target's own content stays).
  ASSERT_TRUE(WriteWinFile(target, "edited"));
  ASSERT_TRUE(SetWinWriteTime(target, kT0));
  EXPECT_EQ(InstallDriverFile(target, nullptr, 2, ctx.get()), 0);
  EXPECT_EQ(ReadWinFile(target), "edited");
  // Time mode 0 replaces a target whose time differs in either direction.
  ASSERT_TRUE(SetWinWriteTime(target, kT0 + 10000000));
  EXPECT_EQ(InstallDriverFile(target, nullptr, 2, ctx.get()), 1);
  EXPECT_EQ(ReadWinFile(target), "source");
  ASSERT_TRUE(WriteWinFile(target, "older"));
  ASSERT_TRUE(SetWinWriteTime(target, kT0 - 10000000));
  EXPECT_EQ(InstallDriverFile(target, nullptr, 2, ctx.get()), 1);
  // Time mode 1 keeps a target that is as new or newer.
  ASSERT_TRUE(WriteWinFile(target, "newer"));
  ASSERT_TRUE(SetWinWriteTime(target, kT0 + 10000000));
  EXPECT_EQ(InstallDriverFileEx(target, nullptr, 2, ctx.get(), 1), 0);
  EXPECT_EQ(ReadWinFile(target), "newer");
}

TEST_F(FileInstall, FailedCopyKeepsTheOldTarget) {
  ASSERT_TRUE(WriteWinFile(target, "old"));
  ASSERT_TRUE(SetFileAttributesW(target, FILE_ATTRIBUTE_READONLY));
  // The copy cannot be made beside the target.
  ASSERT_TRUE(CreateDirectoryW(Concat(target, u".~new").c_str(), nullptr));
  EXPECT_EQ(InstallDriverFile(target, nullptr, 2, ctx.get()), 0);
  EXPECT_EQ(ReadWinFile(target), "old");
  // With room to copy, a read-only target is replaced and made plain.
  ASSERT_TRUE(RemoveDirectoryW(Concat(target, u".~new").c_str()));
  EXPECT_EQ(InstallDriverFile(target, nullptr, 2, ctx.get()), 1);
  EXPECT_EQ(ReadWinFile(target), "source");
  EXPECT_EQ(GetFileAttributesW(target) & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(FileInstall, CopyIfMissingAndNamedSources) {
  ASSERT_TRUE(WriteWinFile(target, "kept"));
  EXPECT_EQ(InstallDriverFile(target, nullptr, 1, ctx.get()), 1);
  EXPECT_EQ(ReadWinFile(target), "kept");
  EXPECT_EQ(InstallDriverFile(u"C:\\_zolp\\other.zsd", u"missing.zsd", 1, ctx.get()), 0);
  EXPECT_EQ(InstallDriverFile(u"C:\\_zolp\\other.zsd", u"preset.zsd", 1, ctx.get()), 1);
  EXPECT_EQ(ReadWinFile(u"C:\\_zolp\\other.zsd"), "source");
  // Source and target the same file: nothing to do.
  EXPECT_EQ(InstallDriverFile(source.c_str(), nullptr, 2, ctx.get()), 1);
}

TEST_F(FileInstall, SystemDirectoryKeepsANewerTarget) {
  WCHAR system[MAX_PATH];
  ASSERT_NE(MakeSystemDirPath(system, MAX_PATH, u"preset.zsd")[0], 0);
  EXPECT_EQ(InstallFileToSystemDir(u"preset.zsd", nullptr, 2, ctx.get()), 1);
  EXPECT_EQ(ReadWinFile(system), "source");
  ASSERT_TRUE(WriteWinFile(system, "newer"));
  ASSERT_TRUE(SetWinWriteTime(system, kT0 + 1));
  EXPECT_EQ(InstallFileToSystemDir(u"preset.zsd", nullptr, 2, ctx.get()), 0);
  EXPECT_EQ(ReadWinFile(system), "newer");
  ASSERT_TRUE(SetWinWriteTime(system, kT0 - 1));
  EXPECT_EQ(InstallDriverFile(u"preset.zsd", nullptr, 2, ctx.get()), 1);  // not drive-qualified
  EXPECT_EQ(ReadWinFile(system), "source");
}

TEST_F(FileInstall, DeleteAndCopyReportTheirRealResults) {
  ASSERT_TRUE(WriteWinFile(target, "x"));
  ASSERT_TRUE(SetFileAttributesW(target, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(DeleteFileForced(target), 1);
  EXPECT_EQ(IsFilePresent(target), 0);
  EXPECT_EQ(DeleteFileForced(target), 0);  // nothing was deleted
  EXPECT_EQ(CopyFileClearAttributes(source.c_str(), target, TRUE), 1);
  EXPECT_EQ(GetFileAttributesW(target) & ~DWORD(FILE_ATTRIBUTE_ARCHIVE), 0u);
  EXPECT_EQ(CopyFileClearAttributes(source.c_str(), target, TRUE), 0);  // exists
  EXPECT_EQ(CompareFileWriteTimes(source.c_str(), u"C:\\_zolp\\none", 0), 0);
  EXPECT_EQ(CompareFileWriteTimes(source.c_str(), target, 7), 0);
}
