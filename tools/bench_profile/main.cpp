// bench_profile: what an unchanged private-profile write costs. In a
// temporary machine root it writes a settings file of KEYS keys once, then
// times COUNT writes through WritePrivateProfileStringW that set a key to the
// value it already holds (a sheet's save that changed nothing), and sets the
// figure beside two floors measured in the same run: COUNT stats of the same
// file, and one write and fsync of its bytes. Medians over ROUNDS, of the
// clock and of this thread's processor time (which a busy machine moves
// much less).
//
// usage: bench_profile [ROUNDS] [COUNT] [KEYS]
#include "windows.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The processor time of this thread so far, user and system, in ms.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 9;
  const int count = argc > 2 ? std::atoi(argv[2]) : 1000;
  const int keys = argc > 3 ? std::atoi(argv[3]) : 1000;
  if (rounds < 1 || count < 1 || keys < 1) {
    std::fprintf(stderr, "usage: bench_profile [ROUNDS] [COUNT] [KEYS]\n");
    return 2;
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bench_profile-XXXXXX";
  const char* made = mkdtemp(pattern.data());
  if (!made) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string root = made;
  setenv("ZOLP_WINROOT", made, 1);
  std::filesystem::create_directories(root + "/c/cfg");
  const std::string host = root + "/c/cfg/bench.ini";
  const char16_t* file = u"C:\\cfg\\bench.ini";

  std::string bytes = "[Bench]\r\n";
  for (int k = 0; k < keys; ++k) bytes += "Key" + std::to_string(k) + "=Value" + std::to_string(k) + "\r\n";
  const int fd = open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || close(fd) != 0) {
    std::perror("write");
    return 1;
  }

  // The keys written, spread over the section; each already holds its value.
  std::vector<std::u16string> names, values;
  for (int i = 0; i < count; ++i) {
    const int k = int((long long)i * 7919 % keys);
    names.push_back(Wide("Key" + std::to_string(k)));
    values.push_back(Wide("Value" + std::to_string(k)));
  }
  std::vector<double> writes, stats, flushed, writesCpu, statsCpu;
  bool ok = true;
  for (int r = 0; r < rounds; ++r) {
    auto start = Clock::now();
    double cpu = ThreadCpuMs();
    for (int i = 0; i < count; ++i)
      ok = WritePrivateProfileStringW(u"Bench", names[size_t(i)].c_str(), values[size_t(i)].c_str(), file) && ok;
    writes.push_back(Ms(Clock::now() - start));
    writesCpu.push_back(ThreadCpuMs() - cpu);

    start = Clock::now();
    cpu = ThreadCpuMs();
    struct stat st {};
    for (int i = 0; i < count; ++i) ok = stat(host.c_str(), &st) == 0 && ok;
    stats.push_back(Ms(Clock::now() - start));
    statsCpu.push_back(ThreadCpuMs() - cpu);

    const std::string copy = root + "/c/cfg/floor.ini";
    start = Clock::now();
    const int out = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ok = out >= 0 && write(out, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && fsync(out) == 0 && ok;
    if (out >= 0) close(out);
    flushed.push_back(Ms(Clock::now() - start));
  }
  std::filesystem::remove_all(root);
  if (!ok) {
    std::fprintf(stderr, "bench_profile: a write or a stat failed\n");
    return 1;
  }
  std::printf("%d unchanged writes of a %d-key file: %.2f ms (%.2f us each), processor %.2f ms\n", count, keys,
              Median(writes), Median(writes) * 1e3 / count, Median(writesCpu));
  std::printf("floor: %d stats of the file: %.2f ms, processor %.2f ms; one write and fsync of it: %.2f ms\n", count,
              Median(stats), Median(statsCpu), Median(flushed));
  std::printf("unchanged writes / stats: %.1fx (processor %.1fx)\n", Median(stats) > 0 ? Median(writes) / Median(stats) : 0.0,
              Median(statsCpu) > 0 ? Median(writesCpu) / Median(statsCpu) : 0.0);
  return 0;
}
