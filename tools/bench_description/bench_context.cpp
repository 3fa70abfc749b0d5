// Opening a printer's settings context: the first context of a fresh process
// with the cache file present, and a context reopened from the context cache.
// Each first-context round runs in a new process (this program run again with
// a flag) so that nothing of the process is warm but what the system keeps on
// disk.
#include <windows.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "bench_stats.h"
#include "description/cache/cache.h"
#include "files/path_map.h"
#include "persistence/system/resource_strings.h"
#include "session/contexts.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "spooler/printer_store.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char16_t kPrinterName[] = u"Bench";

HANDLE OpenBenchPrinter() {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(kPrinterName), &printer, nullptr)) return nullptr;
  return printer;
}

SettingsContext* OpenContext(HANDLE printer) {
  return CreateSettingsContext(printer, printer, nullptr, 0, kKindConstraintSession, 0, nullptr);
}

}  // namespace

bool SetUpBenchPrinter(const std::string& description, std::string* root) {
  char pattern[] = "/tmp/zolp-bench-XXXXXX";
  if (!mkdtemp(pattern)) return false;
  *root = pattern;
  setenv("ZOLP_WINROOT", root->c_str(), 1);
  std::ofstream(*root + "/machine.ini") << "[user]\nName=admin\nGroups=Administrators,Users\n";
  zolp::PrinterRecord record;
  record.name = kPrinterName;
  record.driverName = u"ZOLP Office 3570";
  record.driverFolder = u"C:\\drv";
  record.dataFile = u"KQ5CE1A0.dat";
  std::string error;
  if (!zolp::AddPrinter(record, description, &error)) {
    std::fprintf(stderr, "bench_description: %s\n", error.c_str());
    return false;
  }
  // An installed printer has its localized resource library beside the
  // description; without it every resource string would look for it again.
  const char16_t helpFile[] = u"KQ5CE1us.chm";  // its language names the library
  zolp::WritePrinterData(kPrinterName, u"PrinterDriverData", u"HelpFileName", REG_SZ,
                         std::span(reinterpret_cast<const BYTE*>(helpFile), sizeof helpFile));
  std::string host;
  std::error_code ec;
  if (zolp::MapPath(u"C:\\drv\\ZA5ZE1us.DLL", host))
    std::filesystem::copy_file(ZOLP_BINARY_DIR "/resources/ZA5ZE1us.DLL", host, ec);
  if (ec) std::fprintf(stderr, "bench_description: no resource library (%s)\n", ec.message().c_str());
  return true;
}

void TearDownBenchPrinter(const std::string& root) {
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

// The child's part of a round in a new process: prints the microseconds the
// first CreateSettingsContext of this process took (or, for a load round,
// the first load of the cache file), by the clock and in processor time, and
// its page faults; 1 when it failed.
int RunFirstContextChild(bool loadOnly) {
  HANDLE printer = OpenBenchPrinter();
  if (!printer) return 1;
  ProcessUse before = UseSoFar();
  Clock::time_point start = Clock::now();
  SettingsContext* ctx = nullptr;
  BYTE* loaded = nullptr;
  if (loadOnly) loaded = LoadDescriptionCacheFile(u"C:\\drv\\KQ5CE1A0.dat");
  else ctx = OpenContext(printer);
  double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
  ProcessUse after = UseSoFar();
  if (!ctx && !loaded) return 1;
  std::printf("%.3f %.3f %.3f %.0f\n", us, after.user - before.user, after.system - before.system,
              after.faults - before.faults);
  if (ctx) DestroySettingsContext(ctx, kDestroyNow);
  FreeDescriptionBlock(loaded);
  FreeDescriptionCache();
  ClosePrinter(printer);
  return 0;
}

namespace {

// One round in a new process (a first context, or a first load); its time in
// microseconds (and what it used in *use), or a negative value when it failed.
double FirstContextRound(const char* self, ProcessUse* use = nullptr, bool loadOnly = false) {
  int pipes[2];
  if (pipe(pipes) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipes[1], 1);
    close(pipes[0]);
    close(pipes[1]);
    execl(self, self, loadOnly ? "--first-load-child" : "--first-context-child", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipes[1]);
  char text[64] = {};
  ssize_t n = read(pipes[0], text, sizeof(text) - 1);
  close(pipes[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  char* rest = nullptr;
  double us = std::strtod(text, &rest);
  if (use) {
    use->user = std::strtod(rest, &rest);
    use->system = std::strtod(rest, &rest);
    use->faults = std::strtod(rest, nullptr);
  }
  return us;
}

}  // namespace

bool WriteBenchCacheFile(const char* self) {
  if (FirstContextRound(self) >= 0) return true;
  std::fprintf(stderr, "bench_description: no context could be opened\n");
  return false;
}

void BenchContexts(const char* self, double cacheLoadMs, int rounds) {
  std::vector<double> firstLoad, loadFaults;
  for (int i = 0; i < rounds; ++i) {
    ProcessUse use;
    double us = FirstContextRound(self, &use, true);
    if (us < 0) {
      std::fprintf(stderr, "bench_description: a first-load round failed\n");
      return;
    }
    firstLoad.push_back(us / 1000.0);
    loadFaults.push_back(use.faults);
  }
  double firstLoadMs = Median(firstLoad);
  std::printf("first load    %.3f ms median, the cache file's first load in a new process (%.0f page faults)\n",
              firstLoadMs, Median(loadFaults));

  std::vector<double> first, user, system, faults;
  for (int i = 0; i < rounds; ++i) {
    ProcessUse use;
    double us = FirstContextRound(self, &use);
    if (us < 0) {
      std::fprintf(stderr, "bench_description: a first-context round failed\n");
      return;
    }
    first.push_back(us / 1000.0);
    user.push_back(use.user / 1000.0);
    system.push_back(use.system / 1000.0);
    faults.push_back(use.faults);
  }
  double firstMs = Median(first);
  std::printf(
      "first context %.3f ms median, a new process with the cache file present (%.3f ms beyond the first "
      "load, %.3f ms beyond the load; processor time %.3f ms user, %.3f ms system; %.0f page faults)\n",
      firstMs, firstMs - firstLoadMs, firstMs - cacheLoadMs, Median(user), Median(system), Median(faults));

  // Reopen: a parked context handed back to the next opener.
  HANDLE printer = OpenBenchPrinter();
  SettingsContext* ctx = printer ? OpenContext(printer) : nullptr;
  if (!ctx) return;
  CloseSettingsContext(ctx);
  std::vector<double> reopen;
  constexpr int kReopensPerRound = 100;
  for (int i = 0; i < rounds; ++i) {
    Clock::time_point start = Clock::now();
    for (int j = 0; j < kReopensPerRound; ++j) {
      ctx = OpenContext(printer);
      CloseSettingsContext(ctx);
    }
    reopen.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kReopensPerRound);
  }
  std::printf("reopen        %.3f us median per open and close of a parked context\n", Median(reopen));

  // A resource string while the context's resource library is absent (the
  // language of id 0, whose library the bench printer lacks): each call looks
  // for the library again, as the field reset of a context does for every
  // text field before the language is set.
  ctx = OpenContext(printer);
  if (ctx) {
    SetOptionValue(ctx, kField_zdmLanguageID, 0);
    UnloadResourceModules(ctx);
    WCHAR text[64];
    constexpr int kStringsPerRound = 100;
    std::vector<double> absent;
    for (int i = 0; i < rounds; ++i) {
      Clock::time_point start = Clock::now();
      for (int j = 0; j < kStringsPerRound; ++j) LoadResourceString(ctx, 0, text, 64, 0);
      absent.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kStringsPerRound);
    }
    std::printf("absent lib    %.3f us median per resource string while the resource library is absent\n",
                Median(absent));
    DestroySettingsContext(ctx, kDestroyNow);
  }
  PurgeContextCache(1);
  FreeDescriptionCache();
  ClosePrinter(printer);
}
