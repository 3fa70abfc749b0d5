// bench_description: the compiler's performance figure. Compiles a description
// (by default the large generated variant's path given on the command line,
// else the sample) over and over, then loads its stored block back the way a
// cache file is loaded, and reports the times.
//
// usage: bench_description [DESCRIPTION] [ROUNDS]
//   python3 common/description/samples/make_large_variant.py /tmp/large.dat
//   build/bin/bench_description /tmp/large.dat
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>
#include "description/description_block.h"
#include "description/description_compiler.h"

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

// The cached option model in use (bench_cache.cpp).
void BenchCachedModel(const std::vector<BYTE>& stored, int rounds);

int main(int argc, char** argv) {
  std::string path = argc > 1 ? argv[1] : std::string(ZOLP_SOURCE_DIR) + "/common/description/samples/KQ5CE1A0.dat";
  int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
  if (rounds < 1) rounds = 1;
  std::string text;
  if (!ReadWhole(path, &text)) {
    std::fprintf(stderr, "bench_description: cannot read %s\n", path.c_str());
    return 2;
  }

  // Compile: text -> parse context -> stored block.
  std::vector<BYTE> stored;
  Clock::duration compile{};
  for (int i = 0; i < rounds; ++i) {
    Clock::time_point start = Clock::now();
    BYTE* block = LayOutDescriptionBlock(CompileDescriptionText(text.data(), text.size()));
    compile += Clock::now() - start;
    if (!block) {
      std::fprintf(stderr, "bench_description: the compile failed\n");
      return 1;
    }
    if (stored.empty())
      stored.assign(block, block + reinterpret_cast<DescriptionBlock*>(block)->totalSize);
    std::free(block);
  }

  // Load: the stored block read from its file and relocated.
  std::string cache = "/tmp/bench_description_" + std::to_string(::getpid()) + ".BCS";
  std::ofstream(cache, std::ios::binary).write(reinterpret_cast<const char*>(stored.data()), std::streamsize(stored.size()));
  Clock::duration load{};
  for (int i = 0; i < rounds; ++i) {
    Clock::time_point start = Clock::now();
    std::string bytes;
    ReadWhole(cache, &bytes);
    auto* block = static_cast<BYTE*>(std::malloc(bytes.size()));
    std::memcpy(block, bytes.data(), bytes.size());
    RelocateDescriptionBlock(block);
    load += Clock::now() - start;
    std::free(block);
  }
  std::remove(cache.c_str());

  double kb = double(text.size()) / 1024.0;
  double perCompile = Ms(compile) / rounds;
  std::printf("description   %s\n", path.c_str());
  std::printf("text          %.1f KB\n", kb);
  std::printf("block         %.1f KB\n", double(stored.size()) / 1024.0);
  std::printf("compile       %.3f ms per compile, %.4f ms per KB (%d rounds)\n", perCompile, perCompile / kb, rounds);
  std::printf("load          %.3f ms per load of the stored block\n", Ms(load) / rounds);
  BenchCachedModel(stored, rounds);
  return 0;
}
