#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include "files/path_map.h"
#include "test_root.h"

using PathMap = MachineRootTest;

TEST_F(PathMap, MapsDrivesSharesAndFoldsDots) {
  struct Case {
    const char16_t* in;
    const char* out;
  } cases[] = {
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

// Folders made, renamed and removed between two mappings are seen by the
// second, in this process and in one forked from it.
TEST_F(PathMap, SeesFoldersChangedBetweenMappings) {
  namespace fs = std::filesystem;
  auto map = [](const char16_t* path) {
    std::string host;
    EXPECT_TRUE(zolp::MapPath(path, host));
    return host;
  };
  EXPECT_EQ(map(u"C:\\spool\\Job.txt"), root() + "/c/spool/Job.txt");
  fs::create_directories(root() + "/c/SPOOL");
  EXPECT_EQ(map(u"C:\\spool\\Job.txt"), root() + "/c/SPOOL/Job.txt");
  std::ofstream(root() + "/c/SPOOL/JOB.TXT") << "x";
  EXPECT_EQ(map(u"C:\\spool\\Job.txt"), root() + "/c/SPOOL/JOB.TXT");
  fs::rename(root() + "/c/SPOOL", root() + "/c/Spool");
  EXPECT_EQ(map(u"C:\\spool\\Job.txt"), root() + "/c/Spool/JOB.TXT");
  // The folder the mapping starts from replaced whole.
  fs::rename(root() + "/c", root() + "/old");
  fs::create_directories(root() + "/c/sPool");
  EXPECT_EQ(map(u"C:\\spool\\Job.txt"), root() + "/c/sPool/Job.txt");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    fs::remove(root() + "/c/sPool");
    fs::create_directories(root() + "/c/SpooL");
    std::string host;
    _exit(zolp::MapPath(u"C:\\spool\\Job.txt", host) && host == root() + "/c/SpooL/Job.txt" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(map(u"C:\\spool\\Job.txt"), root() + "/c/SpooL/Job.txt");
}

// A name that leads to another folder than it did (a folder above renamed
// away and made again, a folder link pointed at another folder) is watched
// again where it leads: a file made there later, in another case than asked
// for, is found by the next mapping.
TEST_F(PathMap, SeesFilesMadeWhereAChangedNameNowLeads) {
  namespace fs = std::filesystem;
  const std::string c = root() + "/c";
  struct Route {
    const char* name;
    const char16_t* path;
    const char* folder;  // where the path's folder now leads, under c
    std::function<void()> change;
  } routes[] = {
      {"a folder above renamed away and made again", u"C:\\m\\a\\b\\x.ini", "m/a/b",
       [&] {
         fs::rename(c + "/m/a", c + "/m/a-before");
         fs::create_directories(c + "/m/a/b");
       }},
      {"a folder link pointed at another folder", u"C:\\l\\cur\\x.ini", "l/two",
       [&] {
         fs::create_directory_symlink(c + "/l/two", c + "/l/cur.new");
         fs::rename(c + "/l/cur.new", c + "/l/cur");
       }},
  };
  fs::create_directories(c + "/m/a/b");
  fs::create_directories(c + "/l/one");
  fs::create_directories(c + "/l/two");
  fs::create_directory_symlink(c + "/l/one", c + "/l/cur");
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    std::string host, folder;
    ASSERT_TRUE(zolp::MapPath(route.path, host));
    folder = host.substr(0, host.find_last_of('/'));
    route.change();
    ASSERT_TRUE(zolp::MapPath(route.path, host));
    EXPECT_EQ(host, folder + "/x.ini");
    std::ofstream(c + "/" + route.folder + "/X.INI") << "x";
    ASSERT_TRUE(zolp::MapPath(route.path, host));
    EXPECT_EQ(host, folder + "/X.INI");
  }
}
