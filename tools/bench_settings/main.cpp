// bench_settings: what saving settings costs against the disk's floor. In a
// temporary machine root with the sample printer it saves a favourites file
// the way the sheet's save does (the set under the driver's name, its
// printer-level keys and the companion file of the printer-level fields),
// and sets each save against one write and fsync of the same bytes to one
// file, measured in the same run; then it times `zolphost printer add` of
// the sample (the printer, its data and the user settings the installation
// event writes) as a whole process, and the printer data that add writes,
// saved value by value and gathered as the add saves it, against one write
// and fsync of the printer's data file. Medians over ROUNDS.
//
// usage: bench_settings [ROUNDS]
#include "windows.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "files/path_map.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "process/machine.h"
#include "session/context_cache.h"
#include "session/contexts.h"
#include "settings/context/context.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "spooler/printer_store.h"
#include "text/utf.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The processor time of this thread so far, user and system, in ms: a busy
// machine moves it much less than the clock.
double ThreadCpuMs() {
  rusage use{};
  getrusage(RUSAGE_THREAD, &use);
  return (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::string HostText(const std::u16string& path) {
  std::string host;
  if (!zolp::MapPath(path, host)) return {};
  std::ifstream in(host, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One write and fsync of the bytes to a new file: the floor of any save of them.
double WriteAndSync(const std::string& path, const std::string& bytes) {
  auto start = Clock::now();
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  bool ok = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && fsync(fd) == 0;
  close(fd);
  return ok ? Ms(Clock::now() - start) : -1;
}

// Milliseconds of a zolphost run, or -1 when it fails.
double RunHost(const std::string& host, const std::vector<std::string>& args, const std::string& root) {
  std::fflush(stdout);
  auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    setenv("ZOLP_WINROOT", root.c_str(), 1);
    if (!freopen("/dev/null", "w", stdout)) _exit(127);
    std::vector<char*> argv{const_cast<char*>(host.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(host.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Ms(Clock::now() - start) : -1;
}

void BenchSave(int rounds) {
  char pattern[] = "/tmp/zolp-bench-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) return;
  const std::string root = made;
  setenv("ZOLP_WINROOT", made, 1);
  zolp::PrinterRecord r;
  r.name = u"Bench";
  r.driverName = u"ZOLP Office 4570";
  std::string error;
  HANDLE printer = nullptr;
  SettingsContext* ctx = nullptr;
  if (!zolp::EnsureMachineSettingsFile() ||
      !zolp::AddPrinter(r, std::string(ZOLP_SOURCE_DIR) + "/samples/KQ5CE1A0.dat", &error) ||
      !OpenPrinterW(u"Bench", &printer, nullptr) ||
      !(ctx = CreateSettingsContext(printer, printer, nullptr, 0, kKindQueryInterface, 0, nullptr))) {
    std::fprintf(stderr, "bench_settings: cannot open the sample printer %s\n", error.c_str());
    return;
  }
  std::filesystem::create_directories(root + "/c/fav");
  // The per-user settings folder, which the printer's installation makes.
  std::u16string ini = GetUserSettingsIniPath(ctx);
  CreateDirectoryW(ini.substr(0, ini.rfind(u'\\')).c_str(), nullptr);
  const WCHAR* file = u"C:\\fav\\fav1.zst";
  WCHAR companion[MAX_PATH] = {};
  MakeSettingsDirPath(companion, MAX_PATH, u"KQ00C172.txt", ctx);
  std::vector<double> saves, floors, saveCpu, floorCpu;
  bool ok = true;
  size_t bytes = 0;
  for (int i = 0; i < rounds && ok; ++i) {
    SetOptionValue(ctx, kField_dmCopies, uint64_t(1 + i % 2));
    double cpu = ThreadCpuMs();
    auto start = Clock::now();
    ok = SaveSettingsToFile(printer, file, 0, ctx) == 1;
    saves.push_back(Ms(Clock::now() - start));
    saveCpu.push_back(ThreadCpuMs() - cpu);
    const std::string written = HostText(file) + HostText(companion);
    bytes = written.size();
    cpu = ThreadCpuMs();
    floors.push_back(WriteAndSync(root + "/floor.bin", written));
    floorCpu.push_back(ThreadCpuMs() - cpu);
  }
  if (!ok) std::fprintf(stderr, "bench_settings: the save failed (error %lu)\n", (unsigned long)GetContextLastError(ctx));
  const double save = Median(saves), floor = Median(floors);
  std::printf(
      "settings save (favourites file and companion, %zu bytes): %.2f ms; one write + fsync of the same "
      "bytes: %.2f ms; ratio %.1f\n",
      bytes, save, floor, floor > 0 ? save / floor : 0.0);
  std::printf("  processor time, user and system: save %.2f ms, write + fsync %.2f ms\n", Median(saveCpu),
              Median(floorCpu));
  DestroySettingsContext(ctx, kDestroyNow);
  PurgeContextCache(1);
  ClosePrinter(printer);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

void BenchPrinterAdd(int rounds) {
  const std::string host =
      (std::filesystem::canonical("/proc/self/exe").parent_path() / "zolphost").string();
  const std::string description = std::string(ZOLP_SOURCE_DIR) + "/samples/KQ5CE1A0.dat";
  std::vector<double> adds;
  for (int i = 0; i < rounds; ++i) {
    char pattern[] = "/tmp/zolp-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) return;
    const std::string root = made;
    if (RunHost(host, {"machine", "init", root}, root) < 0) {
      std::fprintf(stderr, "bench_settings: zolphost machine init failed\n");
      return;
    }
    double ms = RunHost(host, {"printer", "add", "Bench", "--description", description, "--driver", "ZOLP Office 4570"},
                        root);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    if (ms < 0) {
      std::fprintf(stderr, "bench_settings: zolphost printer add failed\n");
      return;
    }
    adds.push_back(ms);
  }
  std::printf("zolphost printer add of the sample (a whole process): %.1f ms\n", Median(adds));
}

// The printer data of the sample's add written to a new printer of the
// store: each value its own save, then all in one batch as printer add saves
// them, beside one write and fsync of the data file they make.
void BenchPrinterData(int rounds) {
  const std::string host =
      (std::filesystem::canonical("/proc/self/exe").parent_path() / "zolphost").string();
  const std::string description = std::string(ZOLP_SOURCE_DIR) + "/samples/KQ5CE1A0.dat";
  char pattern[] = "/tmp/zolp-bench-XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) return;
  const std::string root = made;
  if (RunHost(host, {"machine", "init", root}, root) < 0 ||
      RunHost(host, {"printer", "add", "Bench", "--description", description, "--driver", "ZOLP Office 4570"}, root) <
          0) {
    std::fprintf(stderr, "bench_settings: zolphost printer add failed\n");
    return;
  }
  setenv("ZOLP_WINROOT", made, 1);
  const std::vector<zolp::PrinterDataValue> values = zolp::ListPrinterData(u"Bench", nullptr);
  std::vector<double> single, batched, floors;
  size_t bytes = 0;
  bool ok = !values.empty();
  for (int i = 0; i < rounds && ok; ++i) {
    for (int batch = 0; batch < 2 && ok; ++batch) {
      zolp::PrinterRecord r;
      r.name = zolp::Utf8ToUtf16("Data " + std::to_string(i) + (batch ? " batch" : " single"));
      r.driverName = u"ZOLP Office 4570";
      std::string error;
      ok = zolp::AddPrinter(r, description, &error);
      if (!ok) std::fprintf(stderr, "bench_settings: %s\n", error.c_str());
      auto start = Clock::now();
      {
        std::optional<zolp::PrinterDataBatch> gathered;
        if (batch) gathered.emplace(r.name);
        for (const zolp::PrinterDataValue& v : values)
          ok = ok && zolp::WritePrinterData(r.name, v.key, v.name, v.type, v.data) == ERROR_SUCCESS;
        if (gathered) ok = ok && gathered->Commit() == ERROR_SUCCESS;
      }
      (batch ? batched : single).push_back(Ms(Clock::now() - start));
    }
    std::ifstream in(zolp::PrinterFolderPath(u"Data 0 batch") + "/data.bin", std::ios::binary);
    std::stringstream file;
    file << in.rdbuf();
    bytes = file.str().size();
    floors.push_back(WriteAndSync(root + "/floor.bin", file.str()));
  }
  if (!ok) std::fprintf(stderr, "bench_settings: a printer-data save failed\n");
  const double floor = Median(floors);
  std::printf(
      "printer data of printer add (%zu values, %zu bytes): value by value %.1f ms (ratio %.1f); in one "
      "batch %.2f ms (ratio %.1f); one write + fsync of the same bytes: %.2f ms\n",
      values.size(), bytes, Median(single), floor > 0 ? Median(single) / floor : 0.0, Median(batched),
      floor > 0 ? Median(batched) / floor : 0.0, floor);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 9;
  if (rounds < 1) {
    std::fprintf(stderr, "usage: bench_settings [ROUNDS]\n");
    return 2;
  }
  BenchSave(rounds);
  BenchPrinterAdd(rounds < 5 ? rounds : 5);
  BenchPrinterData(rounds < 5 ? rounds : 5);
  return 0;
}
