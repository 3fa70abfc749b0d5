// The fuzz targets without libFuzzer: each file named on the command line
// (each file of a folder named, in name order) is one input, handed to the
// target as libFuzzer hands one. The normal build runs every target over its
// seeds this way, so a target that stops compiling or a seed that crashes
// fails the tests.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Defined by the targets that set up once before their first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// The inputs an argument names: the file, or the regular files of the folder.
bool CollectInputs(const std::filesystem::path& named, std::vector<std::filesystem::path>& inputs) {
  std::error_code error;
  if (std::filesystem::is_directory(named, error)) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(named, error))
      if (entry.is_regular_file()) files.push_back(entry.path());
    if (error) return false;
    std::sort(files.begin(), files.end());
    inputs.insert(inputs.end(), files.begin(), files.end());
    return true;
  }
  if (!std::filesystem::is_regular_file(named, error)) return false;
  inputs.push_back(named);
  return true;
}

// A machine root of the run's own for a target that reads or writes files of
// the stand-in and was given none. Removed at exit, after the targets' own
// statics (made after it) are gone.
std::string g_runMachineRoot;

void RemoveRunMachineRoot() {
  std::error_code ignored;
  std::filesystem::remove_all(g_runMachineRoot, ignored);
}

void MakeRunMachineRoot() {
  if (std::getenv("ZOLP_WINROOT")) return;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zolp-fuzz-inputs-XXXXXX";
  if (!mkdtemp(pattern.data())) return;
  g_runMachineRoot = pattern;
  setenv("ZOLP_WINROOT", g_runMachineRoot.c_str(), 1);
  std::atexit(RemoveRunMachineRoot);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
    return 2;
  }
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i)
    if (!CollectInputs(argv[i], inputs)) {
      std::fprintf(stderr, "%s: cannot read '%s'\n", argv[0], argv[i]);
      return 2;
    }
  MakeRunMachineRoot();
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  for (const std::filesystem::path& input : inputs) {
    std::ifstream in(input, std::ios::binary);
    std::vector<char> bytes(std::istreambuf_iterator<char>(in), {});
    if (!in.is_open() || in.bad()) {
      std::fprintf(stderr, "%s: cannot read '%s'\n", argv[0], input.c_str());
      return 2;
    }
    // An empty input still comes as a pointer to memory, as libFuzzer gives it.
    static const uint8_t kNoBytes[1] = {};
    LLVMFuzzerTestOneInput(bytes.empty() ? kNoBytes : reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  std::printf("%zu inputs run\n", inputs.size());
  return 0;
}
