/*
 * Checks resource bundles from end to end: a text source is compiled by running the zolpres
 * program, and the result is loaded as a library and read through the Windows string and resource
 * calls. The fixture compiles one good bundle before each test, which the reading tests load and
 * the damage test copies and patches. The compiler tests write small sources of their own and look
 * at the exit status or at the strings that come back.
 */
#include "windows.h"
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include "files/path_map.h"
#include "modules/resource_bundle.h"
#include "test_root.h"

namespace {

// Windows spelling of the file that SetUp writes as c/drivers/ZA5ZE124.DLL under the root; the two
// must stay in step.
const char16_t kLibrary[] = u"C:\\drivers\\ZA5ZE124.DLL";

class Resource : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    std::filesystem::create_directories(rootPath("c/drivers"));
    // A fatal failure here makes the test framework skip the test body, so no test runs without
    // its bundle.
    ASSERT_EQ(Compile(SourcePath("tests/platform/src/modules/resource_strings.txt"), rootPath("c/drivers/ZA5ZE124.DLL")), 0);
  }
  // Returns the raw status of std::system, which is meaningful here only as zero or nonzero. The
  // single quotes let paths contain spaces, but a path must not itself contain a single quote.
  // Error output is dropped because some tests expect failure.
  static int Compile(const std::string& source, const std::string& output) {
    std::string command = "'" + BinaryPath("bin/zolpres") + "' '" + source + "' '" + output + "' 2>/dev/null";
    return std::system(command.c_str());
  }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

}  // namespace

TEST_F(Resource, LoadStringCopiesTruncatesAndReportsMissingIds) {
  HMODULE h = LoadLibraryW(kLibrary);
  ASSERT_NE(h, nullptr) << GetLastError();
  // The size counts characters including the terminator: id 30 has 11 characters, so size 7 gives
  // "Output" and 6, and size 1 leaves room for the terminator alone and gives 0. An error of 0
  // means the last error is not checked.
  struct Case {
    UINT id;
    int size;
    int result;
    const char16_t* text;
    DWORD error;
  } cases[] = {
      {1, 64, 5, u"First", 0},
      {30, 64, 11, u"Output tray", 0},
      {30, 7, 6, u"Output", 0},  // truncated, terminated
      {30, 1, 0, u"", 0},
      {16, 64, 17, u"Line one\nLine two", 0},
      {13273, 64, 17, u"  from %s to %s  ", 0},
      {65535, 64, 4, u"Last", 0},
      {2, 64, 0, u"", ERROR_RESOURCE_NAME_NOT_FOUND},  // absent within a table block
      {0, 64, 0, u"", ERROR_RESOURCE_NAME_NOT_FOUND},
      {500, 64, 0, u"", ERROR_RESOURCE_NAME_NOT_FOUND},  // no block at all
  };
  for (const auto& c : cases) {
    WCHAR buffer[64];
    // The filler makes sure that an empty result was really written by the call and was not there
    // before.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    SetLastError(0);
    EXPECT_EQ(LoadStringW(h, c.id, buffer, c.size), c.result) << c.id;
    EXPECT_EQ(std::u16string(buffer), c.text) << c.id;
    if (c.error) {
      EXPECT_EQ(GetLastError(), c.error) << c.id;
    }
  }
  // Buffer size 0: a pointer to the text in the library, and its length.
  const WCHAR* view = nullptr;
  EXPECT_EQ(LoadStringW(h, 154, reinterpret_cast<LPWSTR>(&view), 0), 4);
  ASSERT_NE(view, nullptr);
  // The text is viewed in place and the length is passed explicitly, without relying on a
  // terminator. The view belongs to the library and must not be used after the free below.
  EXPECT_EQ(std::u16string(view, 4), u"inch");
  EXPECT_EQ(LoadStringW(h, 3, reinterpret_cast<LPWSTR>(&view), 0), 0);
  EXPECT_TRUE(FreeLibrary(h));
  WCHAR buffer[8];
  EXPECT_EQ(LoadStringW(h, 1, buffer, 8), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
}

TEST_F(Resource, DataResourcesAreFoundByTypeAndId) {
  HMODULE h = LoadLibraryExW(kLibrary, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetProcAddress(h, "DllMain"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
  // The number 7 and the string "#7" are two ways to name the same resource.
  for (LPCWSTR name : {static_cast<LPCWSTR>(MAKEINTRESOURCEW(7)), static_cast<LPCWSTR>(u"#7")}) {
    HRSRC info = FindResourceW(h, name, RT_RCDATA);
    ASSERT_NE(info, nullptr);
    DWORD size = SizeofResource(h, info);
    const void* data = LockResource(LoadResource(h, info));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), Read(SourcePath("tests/platform/src/modules/resource_data.txt")));
  }
  // String table blocks are resources too: id 30 lies in block 2.
  HRSRC block = FindResourceW(h, MAKEINTRESOURCEW(2), RT_STRING);
  ASSERT_NE(block, nullptr);
  // The block holds UTF-16 units of two bytes, so its size must be even.
  EXPECT_EQ(SizeofResource(h, block) % 2, 0u);
  // The error tells how far the search got: a known type with an unknown id or name differs from a
  // type the bundle does not contain.
  struct Miss {
    LPCWSTR name;
    LPCWSTR type;
    DWORD error;
  } misses[] = {
      {MAKEINTRESOURCEW(8), RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
      {MAKEINTRESOURCEW(7), RT_DIALOG, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {u"NAMED", RT_RCDATA, ERROR_RESOURCE_NAME_NOT_FOUND},
  };
  for (const auto& m : misses) {
    EXPECT_EQ(FindResourceW(h, m.name, m.type), nullptr);
    EXPECT_EQ(GetLastError(), m.error);
  }
  // The program itself has no resources.
  EXPECT_EQ(FindResourceW(nullptr, MAKEINTRESOURCEW(7), RT_RCDATA), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_DATA_NOT_FOUND));
  // A foreign HRSRC is refused.
  int foreign = 0;
  EXPECT_EQ(LoadResource(h, &foreign), nullptr);
  FreeLibrary(h);
}

TEST_F(Resource, DamagedBundlesAreRefusedNotRead) {
  std::string good = Read(rootPath("c/drivers/ZA5ZE124.DLL"));
  // Guards the fixed offsets patched below, which are written without a bounds check of their own.
  ASSERT_GT(good.size(), 48u);
  // Overwrites four bytes in a copy, so each damaged bundle differs from the good one in a single
  // field.
  auto patched = [&](size_t at, uint32_t value) {
    std::string s = good;
    std::memcpy(&s[at], &value, 4);
    return s;
  };
  // The entries start right after the header. The odd size case below relies on the first entry
  // being a string table block.
  const size_t firstEntry = sizeof(zolp::BundleHeader);
  std::string damaged[] = {
      good.substr(0, 10),
      good.substr(0, good.size() - 1),
      patched(8, 2),                                   // version
      patched(12, 0x10000000),                         // count beyond the file
      patched(firstEntry + 8, uint32_t(good.size())),  // data beyond the end
      patched(firstEntry + 8, 18),                     // misaligned data
      patched(firstEntry + 12, 7),                     // odd string table size
      patched(firstEntry + 0, 0),                      // type 0
  };
  for (size_t i = 0; i < std::size(damaged); ++i) {
    // The file is replaced on each pass, and the temporary stream closes before the load reads it.
    std::ofstream(rootPath("c/drivers/bad.dll"), std::ios::binary | std::ios::trunc) << damaged[i];
    SetLastError(0);
    EXPECT_EQ(LoadLibraryW(u"C:\\drivers\\bad.dll"), nullptr) << i;
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_EXE_FORMAT)) << i;
  }
}

TEST_F(Resource, CompilerRejectsBadSources) {
  const char* bad[] = {"abc, text\n", "70000, text\n", "1, bad \\q escape\n", "1, a\n1, b\n", "@rcdata 0, x\n",
                       "@rcdata 3, missing.bin\n", "1, \xff\xfe\n", "no comma\n"};
  // In order: an id that is no number, one above 65535, an unknown escape, a duplicate id, data id
  // 0, a missing data file, bytes that are not UTF-8, and a line without a comma.
  for (const char* source : bad) {
    std::ofstream(rootPath("bad.txt"), std::ios::trunc) << source;
    EXPECT_NE(Compile(rootPath("bad.txt"), rootPath("bad.bin")), 0) << source;
  }
}

TEST_F(Resource, CompilerReadsIncludedSourcesInPlace) {
  std::filesystem::create_directories(rootPath("src/parts"));
  // The include path is relative to the folder of main.txt. Id 3 after the include shows that
  // reading resumes in the outer file.
  std::ofstream(rootPath("src/main.txt"), std::ios::trunc) << "1, Main\n@include parts/more.txt\n3, After\n";
  std::ofstream(rootPath("src/parts/more.txt"), std::ios::trunc) << "# included\n2, Included\n";
  ASSERT_EQ(Compile(rootPath("src/main.txt"), rootPath("c/drivers/inc.dll")), 0);
  HMODULE h = LoadLibraryW(u"C:\\drivers\\inc.dll");
  ASSERT_NE(h, nullptr) << GetLastError();
  WCHAR text[16];
  for (auto [id, want] : {std::pair<UINT, std::u16string>{1, u"Main"}, {2, u"Included"}, {3, u"After"}}) {
    EXPECT_GT(LoadStringW(h, id, text, 16), 0) << id;
    EXPECT_EQ(std::u16string(text), want);
  }
  FreeLibrary(h);

  // A missing file, an include of itself and a string given in both fail.
  const char* bad[] = {"@include nowhere.txt\n", "@include main.txt\n", "2, Twice\n@include parts/more.txt\n"};
  // parts/more.txt from above is still there and defines id 2, so the last source fails on the
  // duplicate and not on a missing file.
  for (const char* source : bad) {
    std::ofstream(rootPath("src/main.txt"), std::ios::trunc) << source;
    EXPECT_NE(Compile(rootPath("src/main.txt"), rootPath("bad.bin")), 0) << source;
  }
}
