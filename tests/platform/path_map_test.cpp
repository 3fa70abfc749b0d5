/*
 * Checks how zolp::MapPath turns drive, share, relative and rooted paths into host paths under
 * root(), which malformed inputs it refuses, and how it takes over the spelling of names that
 * already exist on disk.
 */
#include <filesystem>
#include <fstream>
#include "path_map.h"
#include "test_root.h"

using PathMap = MachineRootTest;

TEST_F(PathMap, MapsDrivesSharesAndFoldsDots) {
  // Surplus parent steps stop at the drive or the share: C:\a\..\..\..\b climbs two levels too
  // many and still gives /c/b. Paths without a drive land on c.
  struct Case { const char16_t* in; const char* out; } cases[] = {
      {u"C:\\Dir\\File.txt", "/c/Dir/File.txt"},
      {u"d:/a/b", "/d/a/b"},
      {u"C:\\a\\..\\..\\..\\b", "/c/b"},
      {u"C:\\a\\.\\b\\", "/c/a/b"},
      {u"\\\\Server\\Share\\x\\..\\..\\y", "/unc/Server/Share/y"},
      {u"rel\\x", "/c/rel/x"},
      {u"\\top", "/c/top"},
      {u"C:\\name. ", "/c/name"},
  };
  for (const auto& c : cases) {
    std::string host;
    ASSERT_TRUE(zolp::MapPath(c.in, host));
    EXPECT_EQ(host, root() + c.out);
  }
}

TEST_F(PathMap, RefusesMalformedPaths) {
  for (const char16_t* bad : {u"", u"1:\\x", u"C:\\a<b", u"C:\\a|b", u"\\\\server", u"\\\\..\\share\\x", u"C:\\a\\b:c"}) {
    std::string host;
    EXPECT_FALSE(zolp::MapPath(bad, host)) << std::string(host);
  }
}

TEST_F(PathMap, MatchesExistingNamesWhateverTheirCase) {
  std::filesystem::create_directories(root() + "/c/Windows/System32");
  std::ofstream(root() + "/c/Windows/System32/KQ00C150.dll") << "x";
  std::string host;
  ASSERT_TRUE(zolp::MapPath(u"c:\\WINDOWS\\system32\\kq00c150.DLL", host));
  EXPECT_EQ(host, root() + "/c/Windows/System32/KQ00C150.dll");
}
