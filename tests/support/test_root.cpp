#include "test_root.h"
#include <cstdlib>
#include <filesystem>
#include <windows.h>

void MachineRootTest::SetUp() {
  if (const char* prev = std::getenv("ZOLP_WINROOT")) {
    previous_ = prev;
    hadPrevious_ = true;
  }
  char pattern[] = "/tmp/zolp-root-XXXXXX";
  char* made = mkdtemp(pattern);
  ASSERT_NE(made, nullptr);
  root_ = made;
  setenv("ZOLP_WINROOT", root_.c_str(), 1);
}

void MachineRootTest::TearDown() {
  // The current directory is process-wide: the next test starts at C:\ again.
  SetCurrentDirectoryW(u"C:\\");
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
  if (hadPrevious_) setenv("ZOLP_WINROOT", previous_.c_str(), 1);
  else unsetenv("ZOLP_WINROOT");
}

std::string SourcePath(const std::string& relative) { return std::string(ZOLP_SOURCE_DIR) + "/" + relative; }
std::string BinaryPath(const std::string& relative) { return std::string(ZOLP_BINARY_DIR) + "/" + relative; }
