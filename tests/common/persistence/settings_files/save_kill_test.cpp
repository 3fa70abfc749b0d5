// A save killed at any moment: a child process saves a favourites file over
// and over, alternating between two sets, and is killed after a random
// while; every file it writes is then one of the two whole versions (or the
// one that was there before it started), never a mix or a cut.
#include <random>
#include <set>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include "child_process.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "sample_printer_fixture.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_ids.h"

namespace {

using SaveKillTest = SamplePrinterTest;

TEST_F(SaveKillTest, AKilledSaveLeavesTheOldFileOrTheNewOneWhole) {
  ASSERT_NE(ctx, nullptr);
  WCHAR companionPath[MAX_PATH] = {};
  MakeSettingsDirPath(companionPath, MAX_PATH, u"KQ00C172.txt", ctx);
  std::u16string companion(companionPath);
  std::string companionHost = rootPath("c");
  for (size_t i = 2; i < companion.size(); ++i) companionHost += companion[i] == u'\\' ? '/' : char(companion[i]);

  // The two versions of each file, as whole saves write them.
  std::set<std::string> versions, companions;
  for (int copies : {2, 3}) {
    SetOptionValue(ctx, kField_dmCopies, uint64_t(copies));
    ASSERT_EQ(SaveSettingsToFile(ctx->printer, kFile, 0, ctx), 1);
    versions.insert(FileText());
    companions.insert(FileText(companionHost.substr(rootPath("c/").size())));
  }
  ASSERT_EQ(versions.size(), 2u);

  int n = 0;
  ASSERT_TRUE(KillWorkMidway(
      12, 56, 40000,
      [&] {
        SetOptionValue(ctx, kField_dmCopies, uint64_t(2 + n++ % 2));
        SaveSettingsToFile(ctx->printer, kFile, 0, ctx);
      },
      [&](int round) {
        EXPECT_EQ(versions.count(FileText()), 1u) << "round " << round;
        EXPECT_EQ(companions.count(FileText(companionHost.substr(rootPath("c/").size()))), 1u) << "round " << round;
      }));
}

}  // namespace
