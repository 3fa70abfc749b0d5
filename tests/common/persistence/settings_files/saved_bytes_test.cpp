// The bytes a save leaves on disk: every kind of settings file, the stamp and
// free-size lists and the companion file of the printer-level fields, saved
// into new files and over files that hold other sections, compared whole with
// the files kept in fixtures/saved. Those files were written by the saves as
// they were before a save gathered its keys into one rewrite of each file; a
// difference is a change of the stored format that other machines read.
//
// ZOLP_WRITE_SAVED_FIXTURES=1 writes the fixtures anew instead of comparing.
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include "persistence/locations/settings_locations.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/user_lists/free_size_list.h"
#include "persistence/user_lists/user_lists.h"
#include "sample_printer_fixture.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

namespace {

// A file that already holds sets and lines of its own: a comment before the
// first section, a line without "=", blank lines, LF and CR LF line ends, an
// older set of the same section with a key the new set does not write, and a
// printer-level key of the set's section with another value.
const char kCrowdedFile[] =
    "; kept by hand\r\n"
    "[Other]\r\n"
    "Key=1\r\n"
    "no equals here\r\n"
    "\r\n"
    "[ZOLP Office 3570]\n"
    "ZstVersion=320\n"
    "OldKey=gone\n"
    "zdmPrnFuncAuthenticationMode=9\n"
    "\n"
    "[Sample 1]\r\n"
    "dmCopies=3\r\n"
    "[ZOLPZsdSection]\r\n"
    "ZstVersion=330\r\n"
    "[Last]\r\n"
    "Tail=x";

struct SaveCase {
  const char* name;    // fixture prefix
  DWORD flags;         // SaveSettingsToFile flags
  const char* before;  // content of C:\fav.zst before the save, or null for none
};

const SaveCase kSaves[] = {
    {"plain_new", 0, nullptr},
    {"plain_crowded", 0, kCrowdedFile},
    {"plain_quiet", kTransferQuiet, kCrowdedFile},
    {"preset", kTransferSettings, kCrowdedFile},
    {"quality", kTransferQuality, nullptr},
    {"stamp", kTransferStamp, kCrowdedFile},
    {"free_size", kTransferFreeSize, nullptr},
    {"source_free_size", kTransferSourceFreeSize, nullptr},
    {"printer_level", kTransferPrinterLevel, kCrowdedFile},
    {"configuration", kTransferConfiguration, nullptr},
    {"zsd_section", kTransferZsdSection | kTransferWrite, kCrowdedFile},
    {"shared", kTransferShared, kCrowdedFile},
    {"preset_restore_kind", kTransferSettings | kTransferDriverSection, nullptr},
};

class SavedBytesTest : public SamplePrinterTest {
 protected:
  void SetUp() override {
    SamplePrinterTest::SetUp();
    if (!ctx) return;
    // Values off their defaults, a text beyond ASCII among them.
    SetOptionValue(ctx, kField_dmOrientation, 2);
    SetOptionValue(ctx, kField_dmCopies, 7);
    SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmPresetName), u"Caf\u00e9 fav1");
    SetFieldString(ctx, FindFieldDescriptor(ctx, kField_wdmFreeSizeName), u"Card");
    SetOptionValue(ctx, kField_wdmFreeSizeWidth, 1000);
  }

  std::string HostText(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string SettingsDirFile(const WCHAR* name) {
    WCHAR path[MAX_PATH] = {};
    MakeSettingsDirPath(path, MAX_PATH, name, ctx);
    return WinText(path);
  }

  std::string WinText(const WCHAR* path) {
    std::u16string p(path);
    // C:\x\y -> <root>/c/x/y, the way the tests' files lie on drive C.
    std::string host = rootPath("c");
    for (size_t i = 2; i < p.size(); ++i) host += p[i] == u'\\' ? '/' : char(p[i]);
    return HostText(host);
  }

  // Compares text with the fixture, or writes the fixture.
  void ExpectFixture(const std::string& fixture, const std::string& text) {
    const std::string path = SourcePath("tests/common/persistence/settings_files/fixtures/saved/" + fixture);
    if (std::getenv("ZOLP_WRITE_SAVED_FIXTURES")) {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
      return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << "no fixture " << fixture;
    std::string expected = HostText(path);
    EXPECT_TRUE(expected == text) << fixture << " differs; now:\n"
                                  << text;
  }
};

TEST_F(SavedBytesTest, EveryKindOfSettingsFileKeepsItsBytes) {
  ASSERT_NE(ctx, nullptr);
  for (const SaveCase& c : kSaves) {
    SCOPED_TRACE(c.name);
    if (c.before) WriteFile(c.before);
    else DeleteFileW(kFile);
    WCHAR companion[MAX_PATH] = {};
    MakeSettingsDirPath(companion, MAX_PATH, u"KQ00C172.txt", ctx);
    DeleteFileW(companion);
    EXPECT_EQ(SaveSettingsToFile(ctx->printer, kFile, c.flags, ctx), 1);
    ExpectFixture(std::string(c.name) + ".zst", FileText());
    // Empty when the save writes no companion file.
    ExpectFixture(std::string(c.name) + ".companion", SettingsDirFile(u"KQ00C172.txt"));
  }
}

// Every kind of save writes each file it touches once (beside the old one,
// renamed over it), into a new file and over one that holds other sections.
TEST_F(SavedBytesTest, EveryKindOfSaveWritesEachFileOnce) {
  ASSERT_NE(ctx, nullptr);
  const std::string log = rootPath("writes.log");
  for (const SaveCase& c : kSaves) {
    SCOPED_TRACE(c.name);
    if (c.before) WriteFile(c.before);
    else DeleteFileW(kFile);
    std::remove(log.c_str());
    setenv("ZOLP_WRITE_LOG", log.c_str(), 1);
    const int saved = SaveSettingsToFile(ctx->printer, kFile, c.flags, ctx);
    unsetenv("ZOLP_WRITE_LOG");
    EXPECT_EQ(saved, 1);
    std::map<std::string, int> writes;
    std::istringstream lines(HostText(log));
    for (std::string line; std::getline(lines, line);) ++writes[line];
    EXPECT_EQ(writes.count(rootPath("c/fav.zst")), 1u);
    for (const auto& [file, count] : writes) EXPECT_EQ(count, 1) << file;
  }
}

// The second save finds the first one's set at the top of the file (with
// the lines that stood before the first section now inside it).
TEST_F(SavedBytesTest, ASecondSaveOverItsOwnFileKeepsItsBytes) {
  ASSERT_NE(ctx, nullptr);
  WriteFile(kCrowdedFile);
  ASSERT_EQ(SaveSettingsToFile(ctx->printer, kFile, 0, ctx), 1);
  SetOptionValue(ctx, kField_dmCopies, 9);
  ASSERT_EQ(SaveSettingsToFile(ctx->printer, kFile, 0, ctx), 1);
  ExpectFixture("plain_twice.zst", FileText());
}

TEST_F(SavedBytesTest, StampsAndFreeSizesInTheUserSettingsKeepTheirBytes) {
  ASSERT_NE(ctx, nullptr);
  std::u16string ini = GetUserSettingsIniPath(ctx);
  // Sections of other printers around the ones the lists write.
  std::string around = "[Another printer]\r\nStampCount=4\r\n\r\n[Zz]\r\nx=1\r\n";
  std::string host = rootPath("c");
  for (size_t i = 2; i < ini.size(); ++i) host += ini[i] == u'\\' ? '/' : char(ini[i]);
  std::ofstream(host, std::ios::binary | std::ios::trunc) << around;
  EXPECT_EQ(SaveStampByIndex(ctx, 0), 1);
  EXPECT_EQ(SaveStampByIndex(ctx, 1), 1);
  EXPECT_EQ(SaveFreeSizeByIndex(ctx, 0), 1);
  SetOptionValue(ctx, kField_wdmFreeSizeWidth, 1200);
  EXPECT_EQ(SaveFreeSizeByIndex(ctx, 3), 1);
  ExpectFixture("user_lists.ini", HostText(host));
}

}  // namespace
