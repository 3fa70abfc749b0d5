// Platform tests on several machine kinds, the administrator test and the
// settings mutex.
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>
#include "companions.h"
#include "persistence/system/process_locks.h"
#include "persistence/system/system_checks.h"
#include "printer_fixture.h"
#include "session/contexts.h"
#include "settings/context/context.h"

namespace {

// Puts a simulated machine into a chosen state and checks what the version, terminal-server,
// administrator and locking functions answer there. SetVersion describes the operating system and
// PlaceProbe supplies a companion library with a scripted answer, after which a test calls the
// functions with a printer handle, a context or null. Some answers are kept for the process while
// others are worked out on each call, so the order of machine changes and calls inside a test
// matters.
class SystemChecks : public PrinterTest {
 protected:
  void TearDown() override {
    PurgeContextCache(1);
    PrinterTest::TearDown();
  }
  // The machine's version: major, minor, product type, suite mask, platform id.
  void SetVersion(int major, int minor, int productType, int suite = 0, int platform = 2) {
    // All five values are written on each call, so an omitted suite mask or platform id goes back
    // to 0 or 2 and does not carry over from the previous machine.
    SetMachine("[os]\nMajor=" + std::to_string(major) + "\nMinor=" + std::to_string(minor) +
               "\nProductType=" + std::to_string(productType) + "\nSuiteMask=" + std::to_string(suite) +
               "\nPlatformId=" + std::to_string(platform) + "\n");
  }
  void PlaceProbe(const std::string& answer) {
    ASSERT_TRUE(PlaceCompanion("KQ00C150.dll", zolp::kDefaultDriverFolder));
    ASSERT_TRUE(ScriptCompanionAnswer("KQ00C150", answer));
  }
};

TEST_F(SystemChecks, VersionTestsOnMachineKinds) {
  struct Kind {
    const char* name;
    int major, minor, product, platform;
    int server2003, vista, win9x, win9xMinor;
  };
  // XP x64 and Server 2003 are both 5.2, so only the product type (1 or 3) separates them. From
  // major version 6 on, product type 1 passes the Server 2003 test too. 98 is told from NT 4 by
  // platform id 1.
  const Kind kinds[] = {
      {"NT 4", 4, 0, 1, 2, 0, 0, 0, 0},
      {"2000", 5, 0, 1, 2, 0, 0, 0, 0},
      {"XP", 5, 1, 1, 2, 0, 0, 0, 0},
      {"XP x64", 5, 2, 1, 2, 0, 0, 0, 0},
      {"Server 2003", 5, 2, 3, 2, 1, 0, 0, 0},
      {"Vista", 6, 0, 1, 2, 1, 1, 0, 0},
      {"10", 10, 0, 1, 2, 1, 1, 0, 0},
      {"98", 4, 10, 0, 1, 0, 0, 1, 1},
  };
  for (const Kind& k : kinds) {
    SetVersion(k.major, k.minor, k.product, 0, k.platform);
    EXPECT_EQ(IsServer2003OrLater(), k.server2003) << k.name;
    EXPECT_EQ(IsVistaOrLater(), k.vista) << k.name;
    EXPECT_EQ(IsWin9x(), k.win9x) << k.name;
    EXPECT_EQ(IsWin9xMinorVersion(), k.win9xMinor) << k.name;
  }
}

TEST_F(SystemChecks, Nt5AnswerIsKeptForTheProcess) {
  SetVersion(5, 1, 1);
  EXPECT_EQ(IsNt5OrLater(), 1);
  // Worked out afresh, version 4.0 would give 0; the 1 below can only be the kept answer.
  SetVersion(4, 0, 1);
  EXPECT_EQ(IsNt5OrLater(), 1);
}

TEST_F(SystemChecks, OlderSystemsAskTheVersionSuite) {
  PlaceProbe("1");  // present but never asked before Server 2003
  HANDLE h = Open();
  SetVersion(5, 1, 1, 0x10);
  EXPECT_EQ(DetectTerminalServer(h), 1);
  // The probe would still say 1, so a 0 here shows that the suite mask alone decides.
  SetVersion(5, 1, 1, 0);
  EXPECT_EQ(DetectTerminalServer(h), 0);
}

TEST_F(SystemChecks, NewerSystemsAskTheProbeInTheDriverFolder) {
  HANDLE h = Open();
  // Suite mask 0x10 gave 1 on version 5.1; here it must not count.
  SetVersion(5, 2, 3, 0x10);
  EXPECT_EQ(DetectTerminalServer(h), 0) << "no probe library: not a terminal server";
  PlaceProbe("1");
  EXPECT_EQ(DetectTerminalServer(h), 1);
  ScriptCompanionAnswer("KQ00C150", "2");
  EXPECT_EQ(DetectTerminalServer(h), 0) << "only 1 means terminal server";
  ScriptCompanionAnswer("KQ00C150", "1");
  // With the suite mask at 0 the next 1 can only come from the probe, and the null handle after it
  // gets 0 from the mask.
  SetVersion(10, 0, 1, 0);
  EXPECT_EQ(DetectTerminalServer(h), 1);
  EXPECT_EQ(DetectTerminalServer(nullptr), 0) << "without a printer the suite answers";
  // The cached answer is taken once per process.
  EXPECT_EQ(IsTerminalServer(h), 1);
  // DetectTerminalServer would now give 0, while IsTerminalServer keeps the 1 it took when the
  // probe still said 1.
  ScriptCompanionAnswer("KQ00C150", "0");
  EXPECT_EQ(IsTerminalServer(h), 1);
}

TEST_F(SystemChecks, AdministratorTestAndTheContextSwitch) {
  EXPECT_EQ(IsUserAdministrator(), 1);
  SetMachine("[user]\nName=clerk\nGroups=Users\n");
  EXPECT_EQ(IsUserAdministrator(), 0);
  EXPECT_EQ(CheckAdministratorRights(nullptr), 0);
  HANDLE h = Open();
  SettingsContext* checked = CreateSettingsContext(h, h, nullptr, 0, kKindConstraintSession, 0, nullptr);
  // Differs from the context above only in flag 0x200, which makes the check answer 1 even for a
  // user outside the administrators group.
  SettingsContext* unchecked = CreateSettingsContext(h, h, nullptr, 0x200, kKindConstraintSession, 0, nullptr);
  EXPECT_EQ(CheckAdministratorRights(checked), 0);
  EXPECT_EQ(CheckAdministratorRights(unchecked), 1);
  DestroySettingsContext(checked, kDestroyNow);
  DestroySettingsContext(unchecked, kDestroyNow);
}

TEST_F(SystemChecks, TheSettingsMutexIsSkippedWithFlag0x100) {
  HANDLE h = Open();
  SettingsContext* plain = CreateSettingsContext(h, h, nullptr, 0, kKindConstraintSession, 0, nullptr);
  SettingsContext* skipping = CreateSettingsContext(h, h, nullptr, 0x100, kKindConstraintSession, 0, nullptr);
  LockSettingsMutex(nullptr);  // held by this thread
  // Counts the other thread's progress: 1 once it is past the skipping context, 2 once it holds
  // the mutex through the plain one.
  std::atomic<int> stage{0};
  std::thread other([&] {
    LockSettingsMutex(skipping);  // does not wait
    UnlockSettingsMutex(skipping);
    stage = 1;
    LockSettingsMutex(plain);  // waits for the holder
    stage = 2;
    UnlockSettingsMutex(plain);
  });
  // The time limit turns a thread stuck at the first lock into a failed check instead of an
  // endless loop.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (stage.load() < 1 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_EQ(stage.load(), 1);
  // Gives the other thread time to reach the second lock; stage would become 2 if that lock did
  // not wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(stage.load(), 1);
  LockSettingsMutex(nullptr);  // nested: the owner may take it again
  UnlockSettingsMutex(nullptr);
  // The mutex was taken twice, so only this second unlock lets the other thread go on. It has to
  // come before the join, which would otherwise never return.
  UnlockSettingsMutex(nullptr);
  other.join();
  EXPECT_EQ(stage.load(), 2);
  DestroySettingsContext(plain, kDestroyNow);
  DestroySettingsContext(skipping, kDestroyNow);
}

TEST_F(SystemChecks, CacheLocksCanBeLeftWithoutBeingCreated) {
  // Starts with no locks, whatever ran earlier in the process.
  DeleteProcessLocks();
  LeaveContextCacheLock(1);  // never created: nothing happens
  LeaveContextCacheLock(7);
  EnterContextCacheLock(3);
  EnterContextCacheLock(2);  // created on first use
  LeaveContextCacheLock(2);
  InitProcessLocks();
  InitProcessLocks();  // a created lock is kept
  DeleteProcessLocks();
}

}  // namespace
