// bench_description: what opening a printer costs. For a description file it
// prints the compile, the cache-file load (read, check, relocation) beside the
// memcpy floor of the file's size, the first settings context of a fresh
// process with the cache file present, a context reopened from the context
// cache, a resource string while the resource library is absent, one value
// test of the evaluator and a refresh of every disabled value; each a median
// over the rounds.
//
// usage: bench_description [DESCRIPTION] [ROUNDS]
//   python3 samples/make_large_variant.py /tmp/large.dat
//   build/bin/bench_description /tmp/large.dat
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "bench_stats.h"
#include "description/block/description_block.h"
#include "description/cache/cache.h"
#include "description/compiler/description_compiler.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

bool ReadWhole(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  *out = text.str();
  return true;
}

}  // namespace

// bench_context.cpp
bool SetUpBenchPrinter(const std::string& description, std::string* root);
void TearDownBenchPrinter(const std::string& root);
int RunFirstContextChild(bool loadOnly);
bool WriteBenchCacheFile(const char* self);
void BenchContexts(const char* self, double cacheLoadMs, int rounds);
// bench_cache.cpp
void BenchCachedModel(BYTE* block, int rounds);

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--first-context-child") == 0) return RunFirstContextChild(false);
  if (argc > 1 && std::strcmp(argv[1], "--first-load-child") == 0) return RunFirstContextChild(true);
  std::string path = argc > 1 ? argv[1] : std::string(ZOLP_SOURCE_DIR) + "/samples/KQ5CE1A0.dat";
  int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
  if (rounds < 1) rounds = 1;
  std::string text;
  if (!ReadWhole(path, &text)) {
    std::fprintf(stderr, "bench_description: cannot read %s\n", path.c_str());
    return 2;
  }

  // Compile: text -> parse context -> stored block.
  std::vector<double> compile;
  size_t blockSize = 0;
  ProcessUse compileStart = UseSoFar();
  for (int i = 0; i < rounds; ++i) {
    Clock::time_point start = Clock::now();
    BYTE* block = LayOutDescriptionBlock(CompileDescriptionText(text.data(), text.size()));
    compile.push_back(Ms(Clock::now() - start));
    if (!block) {
      std::fprintf(stderr, "bench_description: the compile failed\n");
      return 1;
    }
    blockSize = reinterpret_cast<DescriptionBlock*>(block)->totalSize;
    std::free(block);
  }
  double compileMs = Median(compile);
  double compileFaults = (UseSoFar().faults - compileStart.faults) / rounds;
  double kb = double(text.size()) / 1024.0;
  std::printf("description   %s\n", path.c_str());
  std::printf("text          %.1f KB, block %.1f KB\n", kb, double(blockSize) / 1024.0);
  std::printf("compile       %.3f ms median, %.1f MB of text a second (%.0f page faults a round)\n", compileMs,
              kb / 1024.0 / (compileMs / 1000.0), compileFaults);

  std::string root;
  if (!SetUpBenchPrinter(path, &root)) return 1;
  // The first context of a process writes the cache file the rest load.
  if (!WriteBenchCacheFile(argv[0])) {
    TearDownBenchPrinter(root);
    return 1;
  }

  // Cache load as a context does it: freshness, one read, check, relocation.
  const WCHAR* dataFile = u"C:\\drv\\KQ5CE1A0.dat";
  std::vector<double> load;
  BYTE* loaded = nullptr;
  ProcessUse loadStart = UseSoFar();
  for (int i = 0; i < rounds; ++i) {
    FreeDescriptionBlock(loaded);
    Clock::time_point start = Clock::now();
    loaded = LoadDescriptionCacheFile(dataFile);
    load.push_back(Ms(Clock::now() - start));
    if (!loaded) {
      std::fprintf(stderr, "bench_description: the cache file was refused\n");
      TearDownBenchPrinter(root);
      return 1;
    }
  }
  double loadFaults = (UseSoFar().faults - loadStart.faults) / rounds;
  // The floor: copying the file's bytes once.
  std::vector<BYTE> from(blockSize, 1), to(blockSize);
  std::vector<double> copy;
  for (int i = 0; i < rounds; ++i) {
    Clock::time_point start = Clock::now();
    std::memcpy(to.data(), from.data(), blockSize);
    copy.push_back(Ms(Clock::now() - start));
    from[size_t(i) % blockSize] ^= to[size_t(i * 7) % blockSize];
  }
  double loadMs = Median(load), copyMs = Median(copy);
  std::printf(
      "cache load    %.3f ms median (%.3fx the compile, %.1fx the memcpy floor of %.3f ms; %.0f page faults a "
      "round)\n",
      loadMs, loadMs / compileMs, loadMs / copyMs, copyMs, loadFaults);

  BenchContexts(argv[0], loadMs, rounds);
  BenchCachedModel(loaded, rounds);
  FreeDescriptionBlock(loaded);
  TearDownBenchPrinter(root);
  return 0;
}
