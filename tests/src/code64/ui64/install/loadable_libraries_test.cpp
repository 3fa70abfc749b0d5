// The driver libraries are loaded and unloaded by name while a process runs.
// Storage per thread of their own would be given out by the loader at every
// load and left behind at every unload; the system's slots serve instead.
#include <gtest/gtest.h>
#include <elf.h>
#include <fstream>
#include <string>
#include <vector>
#include "test_root.h"

namespace {

// True when the ELF file has a thread-local storage segment.
bool HasThreadStorage(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  Elf64_Ehdr header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || header.e_ident[EI_CLASS] != ELFCLASS64) {
    *error = "not a 64-bit ELF file";
    return false;
  }
  for (int i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    in.seekg(std::streamoff(header.e_phoff + uint64_t(i) * header.e_phentsize));
    if (!in.read(reinterpret_cast<char*>(&segment), sizeof segment)) {
      *error = "short program header table";
      return false;
    }
    if (segment.p_type == PT_TLS) return true;
  }
  return false;
}

TEST(LoadableLibraries, KeepNoThreadStorageOfTheirOwn) {
  for (const char* name : {"lib/zolpgr.so", "lib/zolpui.so", "lib/zolpexc.so"}) {
    std::string error;
    EXPECT_FALSE(HasThreadStorage(BinaryPath(name), &error)) << name;
    EXPECT_EQ(error, "") << name;
  }
}

}  // namespace
