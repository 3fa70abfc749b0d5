// Job-user items exchanged with the job-control companion, present and absent:
// the order items are asked in, the cut to the field, cleared pushes, the
// fixed words sent, scripted interface versions, and the one-shot query; the
// companion's keeping of them: owner-only, logged without values, saved
// whole under a lock.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "child_process.h"
#include "companions.h"
#include "persistence/companions/job_control.h"
#include "persistence/locations/settings_locations.h"
#include "printer_context_fixture.h"
#include "process/machine.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "spooler/printer_store.h"
#include "text/utf.h"

namespace {

class JobControl : public PrinterContextTest {
 protected:
  void Place() { ASSERT_TRUE(PlaceCompanion("VIDUZ64.dll", zolp::kDefaultDriverFolder, "VIDUZ64.DLL")); }
  // The companion's item file of this printer.
  void Hold(const std::string& lines) {
    std::filesystem::create_directories(rootPath("companions/VIDUZ64"));
    std::ofstream(rootPath("companions/VIDUZ64/Office A4.txt"), std::ios::trunc) << lines;
  }
  std::string Held() {
    std::ifstream in(rootPath("companions/VIDUZ64/Office A4.txt"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The calls the companion saw since the last look.
  std::string Calls() {
    std::string path = rootPath("companions/VIDUZ64.log");
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    in.close();
    std::filesystem::remove(path);
    return s.str();
  }
  std::u16string Text(uint16_t id) {
    WCHAR buffer[260] = {};
    GetFieldString(ctx, FindFieldDescriptor(ctx, id), buffer);
    return buffer;
  }
  void SetText(uint16_t id, const char16_t* text) { SetFieldString(ctx, FindFieldDescriptor(ctx, id), text); }
};

}  // namespace

TEST_F(JobControl, AbsentCompanionChangesNothing) {
  SetText(kField_zdmUserCode, u"1234");
  EXPECT_EQ(RunJobControlCommand(ctx, kJobControlPullOnce, 0x3FFF), DWORD(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(PushJobControlItemsIfEnabled(ctx, 0x1), DWORD(ERROR_MOD_NOT_FOUND));
  EXPECT_EQ(Text(kField_zdmUserCode), u"1234");
  EXPECT_EQ(ctx->workArea->jobControl.module, nullptr);
  // Without a session the single-item calls do nothing.
  EXPECT_EQ(PullJobControlItem(ctx, 1), 0u);
  WCHAR out[4] = u"abc";
  EXPECT_EQ(QueryJobControlItem(printer, 1, 1, out), 0);
  EXPECT_EQ(std::u16string(out), u"abc");
}

TEST_F(JobControl, PullAsksTheMaskedItemsInOrderAndCutsToTheField) {
  Place();
  Hold("9=alice\n11=net-key\n2=Owner name of forty characters, far too long\n7=3\n");
  SetOptionValue(ctx, kField_zdmUserCodeGet, 1);
  SetOptionValue(ctx, kField_zdmUserCodeDLL, 1);
  Calls();
  EXPECT_EQ(PullJobControlItemsIfEnabled(ctx, kJobControlAuthenticationItems), 0u);
  std::string calls = Calls();
  size_t q9 = calls.find("query 9"), q10 = calls.find("query 10"), q11 = calls.find("query 11");
  ASSERT_NE(q9, std::string::npos);
  EXPECT_LT(q9, q10);
  EXPECT_LT(q10, q11);
  EXPECT_EQ(calls.find("query 1\n"), std::string::npos);
  EXPECT_NE(calls.find("dispose"), std::string::npos);
  EXPECT_EQ(Text(kField_wdmAuthenticationUserName), u"alice");
  EXPECT_EQ(Text(kField_wdmAuthenticationNetworkKey), u"net-key");
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmUserCodeGet), 0u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmUserCodeDLL), 0u);

  EXPECT_EQ(PullJobControlItemsIfEnabled(ctx, 0x42), 0u);
  EXPECT_EQ(Text(kField_zdmOwnerName), u"Owner name of fo");  // 16 characters
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmTelLine), 3u);
  EXPECT_EQ(ctx->workArea->jobControl.module, nullptr);  // released within the call
}

TEST_F(JobControl, PushSendsFieldsClearedItemsAndFixedWords) {
  Place();
  Hold("");
  SetText(kField_zdmUserCode, u"5678");
  SetText(kField_zdmOwnerName, u"Ann");
  SetOptionValue(ctx, kField_zdmLanguageID, 17);  // Windows language 0x04, sublanguage 1
  ASSERT_EQ(RunJobControlCommand(ctx, kJobControlBindOpen, 0), 0u);
  EXPECT_EQ(RunJobControlCommand(ctx, kJobControlPush, 0x502), 0u);  // items 2, 256, 258
  EXPECT_EQ(RunJobControlCommand(ctx, kJobControlPushCleared, 0x1), 0u);
  EXPECT_EQ(RunJobControlCommand(ctx, kJobControlCloseUnbind, 0), 0u);
  EXPECT_EQ(Text(kField_zdmUserCode), u"");
  std::string held = Held();
  EXPECT_NE(held.find("1=\n"), std::string::npos);
  EXPECT_NE(held.find("2=Ann\n"), std::string::npos);
  EXPECT_NE(held.find("256=ZOLP\n"), std::string::npos);
  EXPECT_NE(held.find("258=" + std::to_string((1 << 10) | 0x04) + "\n"), std::string::npos);
  // Unknown items are refused without a call.
  ASSERT_EQ(RunJobControlCommand(ctx, kJobControlBindOpen, 0), 0u);
  EXPECT_EQ(PushJobControlItem(ctx, 99, 0), kJobControlMoreData);
  EXPECT_EQ(PullJobControlItem(ctx, 256), kJobControlMoreData);
  EXPECT_EQ(RunJobControlCommand(ctx, kJobControlCloseUnbind, 0), 0u);
}

TEST_F(JobControl, VersionsCapabilitiesAndTheOneShotQuery) {
  Place();
  Hold("6=0123-4567\nproperty9=0x100\n");
  ASSERT_EQ(RunJobControlCommand(ctx, kJobControlBindOpen, 0), 0u);
  JobControlBinding& binding = ctx->workArea->jobControl;
  EXPECT_EQ(binding.version, 517);
  EXPECT_EQ(GetJobControlCapabilities(binding.operations, binding.session), 0x100u);
  EXPECT_NE(Calls().find("state 2 0\nproperty 9\nstate 0 2\n"), std::string::npos);
  RunJobControlCommand(ctx, kJobControlCloseUnbind, 0);

  WCHAR out[65] = u"untouched";
  EXPECT_EQ(QueryJobControlItem(printer, 6, 1, out), 1);
  EXPECT_EQ(std::u16string(out), u"0123-4567");
  WCHAR none[65] = u"untouched";
  EXPECT_EQ(QueryJobControlItem(printer, 5, 1, none), 0);  // the companion answers 13
  EXPECT_EQ(std::u16string(none), u"untouched");

  // A companion that takes only other versions: its last answer comes back.
  ASSERT_TRUE(ScriptCompanionAnswer("VIDUZ64", "257 642"));
  EXPECT_EQ(RunJobControlCommand(ctx, kJobControlPullOnce, 0x1), DWORD(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(binding.module, nullptr);
}

TEST_F(JobControl, CompanionAnswersTheQueryAndAuthenticationVersions) {
  Place();
  WCHAR path[MAX_PATH] = {};
  GetDriverDirectoryForPrinter(printer, path);
  std::u16string file = std::u16string(path) + u"VIDUZ64.DLL";
  HMODULE module = LoadLibraryW(file.c_str());
  ASSERT_NE(module, nullptr);
  typedef DWORD (*GetInterface)(WORD, void* const**);
  auto get = reinterpret_cast<GetInterface>(GetProcAddress(module, "JCGetInterface"));
  ASSERT_NE(get, nullptr);
  void* const* table = nullptr;
  EXPECT_EQ(get(257, &table), 0u);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(get(642, &table), 0u);
  // The authentication table: create, destroy, set parameter, transform.
  typedef DWORD (*Create)(DWORD, void**);
  typedef DWORD (*Destroy)(void*);
  typedef DWORD (*SetParameter)(void*, DWORD, const void*, DWORD);
  typedef DWORD (*Transform)(void*, const void*, DWORD, void*, DWORD, DWORD*);
  void* transform = nullptr;
  ASSERT_EQ(reinterpret_cast<Create>(table[0])(1, &transform), 0u);
  const char key = 0x20;
  reinterpret_cast<SetParameter>(table[2])(transform, 1, &key, 1);
  char out[4] = {};
  DWORD length = 0;
  EXPECT_EQ(reinterpret_cast<Transform>(table[3])(transform, "abc", 3, out, sizeof out, &length), 0u);
  EXPECT_EQ(std::string(out, length), "ABC");
  reinterpret_cast<Destroy>(table[1])(transform);
  ASSERT_TRUE(ScriptCompanionAnswer("VIDUZ64", "517"));
  EXPECT_NE(get(642, &table), 0u);
  FreeLibrary(module);
}

namespace {

// Sends the context's item of the mask to the companion, bound for the call.
void Push(SettingsContext* c, DWORD mask) {
  RunJobControlCommand(c, kJobControlBindOpen, 0);
  RunJobControlCommand(c, kJobControlPush, mask);
  RunJobControlCommand(c, kJobControlCloseUnbind, 0);
}

}  // namespace

// What a person typed is kept where only its owner reads it, and the call
// log says which item and how long, never what.
TEST_F(JobControl, TypedItemsAreTheOwnersAloneAndNeverLogged) {
  Place();
  Hold("");
  Calls();
  SetText(kField_zdmUserCode, u"73519");
  SetText(kField_zdmOwnerName, u"Ann");
  Push(ctx, 0x3);
  struct stat st {};
  ASSERT_EQ(stat(rootPath("companions/VIDUZ64/Office A4.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(rootPath("companions/VIDUZ64.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the call log beside it";
  EXPECT_NE(Held().find("1=73519\n"), std::string::npos);
  const std::string calls = Calls();
  EXPECT_NE(calls.find("set 1 1 5\n"), std::string::npos) << calls;
  EXPECT_NE(calls.find("set 2 1 3\n"), std::string::npos) << calls;
  EXPECT_EQ(calls.find("73519"), std::string::npos) << calls;
}

// The log moves aside once it is full, over the one moved before: the two
// together stay bounded however many calls are made.
TEST_F(JobControl, TheCallLogIsBoundedInSize) {
  Place();
  Hold("");
  SetText(kField_zdmUserCode, u"1234");
  const std::string log = rootPath("companions/VIDUZ64.log");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::ofstream(log, std::ios::app) << std::string(300 * 1024, 'x') << "\n";
    Push(ctx, 0x1);
    ASSERT_TRUE(std::filesystem::exists(log + ".old"));
    EXPECT_LT(std::filesystem::file_size(log), 4096u);
    EXPECT_LT(std::filesystem::file_size(log + ".old"), 310u * 1024);
    EXPECT_NE(Calls().find("set 1 1 4\n"), std::string::npos);
  }
}

// A save killed at any moment leaves the file as it was before the save or as
// the save made it, whole: every item that was there, and the saved one with
// one of the two values it takes.
TEST_F(JobControl, AKilledSaveLeavesTheOldItemsOrTheNew) {
  Place();
  const std::string kept = "5=Report\n6=0123-4567\n9=alice\n";
  Hold("1=1111\n" + kept);
  const std::set<std::string> versions = {"1=1111\n" + kept, "1=2222\n" + kept};
  int n = 0;
  ASSERT_TRUE(KillWorkMidway(
      12, 67, 30000,
      [&] {
        SetText(kField_zdmUserCode, n++ % 2 ? u"1111" : u"2222");
        Push(ctx, 0x1);
      },
      [&](int round) { EXPECT_EQ(versions.count(Held()), 1u) << "round " << round << ": " << Held(); }));
}

// Processes saving at once each keep what they saved: every save reads and
// writes the file under its lock.
TEST_F(JobControl, SavesAtOnceLoseNoItem) {
  Place();
  Hold("9=alice\n");
  std::vector<pid_t> children;
  for (uint16_t field : {kField_zdmUserCode, kField_zdmOwnerName}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int n = 0; n < 40; ++n) {
        SetText(field, (u"v" + std::u16string(1, char16_t(u'0' + n % 10))).c_str());
        Push(ctx, field == kField_zdmUserCode ? 0x1 : 0x2);
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) EXPECT_TRUE(WaitForCleanExitWithin(pid, 120));
  EXPECT_EQ(Held(), "1=v9\n2=v9\n9=alice\n");
}

namespace {

std::string ByTimes(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

}  // namespace

// The file the companion keeps a printer's items in, by the printer's name:
// the names every printer had a file of are kept byte for byte (plain names,
// names with characters written as their code, long names cut to a beginning
// and a hash), and a name written like a long name's short form gets a file
// of its own. Each name's item lands in its file alone.
TEST_F(JobControl, EachPrinterNameHasAFileOfItsOwn) {
  Place();
  WCHAR folder[MAX_PATH] = {};
  GetDriverDirectoryForPrinter(printer, folder);
  HMODULE module = LoadLibraryW((std::u16string(folder) + u"VIDUZ64.DLL").c_str());
  ASSERT_NE(module, nullptr);
  typedef DWORD (*GetInterface)(WORD, void* const**);
  typedef DWORD (*Open)(const WCHAR*, void**);
  typedef DWORD (*Close)(void*);
  typedef DWORD (*SetItem)(void*, DWORD, DWORD, const void*, DWORD);
  void* const* table = nullptr;
  ASSERT_EQ(reinterpret_cast<GetInterface>(GetProcAddress(module, "JCGetInterface"))(517, &table), 0u);
  const std::string longHash = "~daf3e2d6491300bd";  // the hash of 201 "L"s
  const struct {
    std::string name, file;
  } cases[] = {
      {"Office A4", "Office A4"},
      {"a/b", "a%2Fb"},
      {"a%b", "a%25b"},
      {"\\\\SRV\\Office A4", "%5C%5CSRV%5COffice A4"},
      {"Plan~0123456789abcdef", "Plan~0123456789abcdef"},
      {std::string(201, 'L'), std::string(160, 'L') + longHash},
      // The cut backs off rather than split an escape or a character.
      {std::string(158, 'P') + "/" + std::string(60, 'Q'), std::string(158, 'P') + "~5d167032854c4ece"},
      {std::string(159, 'A') + ByTimes("\xE6\x97\xA5\xE6\x9C\xAC", 15), std::string(159, 'A') + "~891768b963a4f2f0"},
      // Named as the 201 "L"s are filed.
      {std::string(160, 'L') + longHash, std::string(160, 'L') + "%7E" + longHash.substr(1)},
      // No short form: longer than any, or hex digits the hash never writes.
      {std::string(161, 'L') + longHash, std::string(161, 'L') + longHash},
      {std::string(160, 'L') + "~DAF3E2D6491300BD", std::string(160, 'L') + "~DAF3E2D6491300BD"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    void* session = nullptr;
    ASSERT_EQ(reinterpret_cast<Open>(table[0])(zolp::Utf8ToUtf16(cases[i].name).c_str(), &session), 0u);
    const std::u16string value = zolp::Utf8ToUtf16("item" + std::to_string(i));
    EXPECT_EQ(reinterpret_cast<SetItem>(table[3])(session, 2, 1, value.c_str(), DWORD((value.size() + 1) * 2)), 0u);
    reinterpret_cast<Close>(table[1])(session);
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    std::ifstream in(rootPath("companions/VIDUZ64/" + cases[i].file + ".txt"));
    std::stringstream held;
    held << in.rdbuf();
    EXPECT_EQ(held.str(), "2=item" + std::to_string(i) + "\n");
  }
  FreeLibrary(module);
}
