// Files the spooler installs read-only: linked where the host allows it,
// copied where it does not, and never written through either way.
#include <windows.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include "spooler/installed_file.h"
#include "test_root.h"

namespace {

std::string ReadText(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

struct stat StatOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat x = StatOf(a), y = StatOf(b);
  return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

// No temporary file of an install is left beside what it installed.
size_t SideFiles(const std::string& folder) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    n += entry.path().filename().string().rfind(".zolpattr.new-", 0) == 0;
  return n;
}

class InstalledFile : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    folder_ = root() + "/c/Drivers";
    std::filesystem::create_directories(folder_);
    std::filesystem::create_directories(root() + "/build");
  }
  std::string Source(const std::string& name, const std::string& bytes) {
    std::string path = root() + "/build/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string folder_;
};

// On one file system the installed file is the source itself under a second
// name: no bytes are copied. Installed again, it stays as it is.
TEST_F(InstalledFile, OnOneFileSystemItIsASecondLinkToTheSource) {
  const std::string from = Source("lib.so", "library bytes");
  const std::string to = folder_ + "/lib.dll";
  ASSERT_EQ(zolp::InstallReadOnlyFile(from, to), 0u);
  EXPECT_TRUE(SameFile(from, to));
  EXPECT_EQ(ReadText(to), "library bytes");
  ASSERT_EQ(zolp::InstallReadOnlyFile(from, to), 0u);
  EXPECT_TRUE(SameFile(from, to));
  EXPECT_EQ(StatOf(from).st_nlink, 2u);
  EXPECT_EQ(SideFiles(folder_), 0u);
}

// The machine's writers are refused on the installed file, so the source
// never changes through it; its bytes still read.
TEST_F(InstalledFile, TheMachineMayReadItButNotWriteIt) {
  const std::string from = Source("lib.so", "library bytes");
  ASSERT_EQ(zolp::InstallReadOnlyFile(from, folder_ + "/lib.dll"), 0u);
  EXPECT_EQ(GetFileAttributesW(u"C:\\Drivers\\lib.dll"), DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  HANDLE write = CreateFileW(u"C:\\Drivers\\lib.dll", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(write, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  std::ofstream(root() + "/c/other.txt") << "other bytes";
  EXPECT_FALSE(CopyFileW(u"C:\\other.txt", u"C:\\Drivers\\lib.dll", FALSE));
  EXPECT_FALSE(DeleteFileW(u"C:\\Drivers\\lib.dll"));
  EXPECT_EQ(ReadText(from), "library bytes");
  HANDLE read = CreateFileW(u"C:\\Drivers\\lib.dll", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(read, INVALID_HANDLE_VALUE);
  char bytes[32] = {};
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(read, bytes, sizeof bytes, &got, nullptr));
  EXPECT_EQ(std::string(bytes, got), "library bytes");
  CloseHandle(read);
}

// A new build installed over the old one replaces the name: a reader of the
// old file keeps the old bytes, the old source is untouched.
TEST_F(InstalledFile, ANewSourceReplacesTheNameNotTheOldBytes) {
  const std::string first = Source("first.so", "first build");
  const std::string second = Source("second.so", "second build, longer");
  const std::string to = folder_ + "/lib.dll";
  ASSERT_EQ(zolp::InstallReadOnlyFile(first, to), 0u);
  std::ifstream held(to, std::ios::binary);
  ASSERT_EQ(zolp::InstallReadOnlyFile(second, to), 0u);
  EXPECT_TRUE(SameFile(second, to));
  EXPECT_EQ(ReadText(to), "second build, longer");
  EXPECT_EQ(ReadText(first), "first build");
  std::string old((std::istreambuf_iterator<char>(held)), std::istreambuf_iterator<char>());
  EXPECT_EQ(old, "first build");
  EXPECT_EQ(SideFiles(folder_), 0u);
}

// What cannot be installed leaves the name as it was.
TEST_F(InstalledFile, AFailedInstallLeavesTheNameAsItWas) {
  const std::string from = Source("lib.so", "library bytes");
  const std::string to = folder_ + "/lib.dll";
  ASSERT_EQ(zolp::InstallReadOnlyFile(from, to), 0u);
  EXPECT_EQ(zolp::InstallReadOnlyFile(root() + "/build/missing.so", to), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_NE(zolp::InstallReadOnlyFile(root() + "/build", to), 0u);  // a folder is no file to install
  EXPECT_EQ(zolp::InstallReadOnlyFile(from, root() + "/c/NoFolder/lib.dll"), DWORD(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(SameFile(from, to));
  EXPECT_EQ(SideFiles(folder_), 0u);
}

// Where the source is on another file system the bytes are copied, and the
// copy is as read-only as a link.
TEST_F(InstalledFile, FromAnotherFileSystemItIsACopy) {
  const std::string other = "/dev/shm";
  if (!std::filesystem::is_directory(other) || StatOf(other).st_dev == StatOf(root()).st_dev)
    GTEST_SKIP() << "no second file system at " << other;
  char pattern[] = "/dev/shm/zolp-install-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string from = std::string(pattern) + "/lib.so";
  std::ofstream(from, std::ios::binary) << "library bytes";
  const std::string to = folder_ + "/lib.dll";
  DWORD result = zolp::InstallReadOnlyFile(from, to);
  const bool linked = SameFile(from, to);
  std::filesystem::remove_all(pattern);
  ASSERT_EQ(result, 0u);
  EXPECT_FALSE(linked);
  EXPECT_EQ(ReadText(to), "library bytes");
  EXPECT_EQ(GetFileAttributesW(u"C:\\Drivers\\lib.dll"), DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(SideFiles(folder_), 0u);
}

}  // namespace
