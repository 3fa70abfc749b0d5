#include "test_root.h"
#include <windows.h>
#include <cstdlib>
#include <filesystem>
#include "session/module_entry.h"

void MachineRootTest::SetUp() {
  if (const char* prev = std::getenv("ZOLP_WINROOT")) {
    previous_ = prev;
    hadPrevious_ = true;
  }
  root_ = MakeTemporaryFolder("zolp-root");
  ASSERT_FALSE(root_.empty());
  setenv("ZOLP_WINROOT", root_.c_str(), 1);
  // A process lives on one machine: a new machine is a new load of the
  // libraries, which starts without the answers of the last one.
  RunCommonModuleEntry(DLL_PROCESS_ATTACH);
}

void MachineRootTest::TearDown() {
  // The libraries end with their machine: parked contexts, loaded
  // descriptions and the machine's answers go before the machine does.
  RunCommonModuleEntry(DLL_PROCESS_DETACH);
  // The current directory is process-wide: the next test starts at C:\ again.
  SetCurrentDirectoryW(u"C:\\");
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
  if (hadPrevious_) setenv("ZOLP_WINROOT", previous_.c_str(), 1);
  else unsetenv("ZOLP_WINROOT");
}

std::string MakeTemporaryFolder(const std::string& prefix) {
  const char* folder = std::getenv("TMPDIR");
  std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/" + prefix + "-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

std::string SourcePath(const std::string& relative) { return std::string(ZOLP_SOURCE_DIR) + "/" + relative; }
std::string BinaryPath(const std::string& relative) { return std::string(ZOLP_BINARY_DIR) + "/" + relative; }
