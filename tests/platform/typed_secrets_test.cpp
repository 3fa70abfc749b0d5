// What a person types on the sheets (a locked print's job password) lies in
// no file of the machine root that others may read, and in no log: the sheet
// is scripted through zolphost as a person would fill it, a job is printed
// with what it returned, and every file of the root is searched.
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "host_program.h"
#include "test_root.h"

namespace {

bool Holds(const std::string& bytes, const std::string& text) {
  std::string wide;
  for (char c : text) wide += {c, '\0'};
  return bytes.find(text) != std::string::npos || bytes.find(wide) != std::string::npos;
}

using TypedSecrets = MachineRootTest;

TEST_F(TypedSecrets, AJobPasswordLiesInNoFileOthersReadAndInNoLog) {
  // Eight characters: the whole password fits every place that keeps it.
  const std::string password = "Zq7secre";
  const std::string machine = root() + "/machine";
  std::string output;
  ASSERT_EQ(RunHost({"machine", "init", machine}, output), 0) << output;
  ASSERT_EQ(RunHost({"--root", machine, "printer", "add", "Office", "--description", SourcePath("common/description/samples/KQ5CE1A0.dat"),
                  "--driver", "ZOLP Office 4570"},
                 output),
            0)
      << output;
  // Locked Print on the Basic page, its user ID and password typed in the
  // print type dialog it opens, the password again where the sheet asks.
  const std::string script = root() + "/locked-print.txt";
  std::ofstream(script) << "page 1\ncombo 2041 text Locked Print\nclick 2241\ntype Ann\nclick 2245\ntype " << password
                        << "\nclick 1\nclick 4005 2527\ntype " << password << "\nclick 4005 1\nok\n";
  const std::string devmode = root() + "/job.devmode";
  ASSERT_EQ(RunHost({"--root", machine, "ui", "Office", "--script", script, "--devmode-out", devmode}, output), 0) << output;
  ASSERT_EQ(RunHost({"--root", machine, "print", "Office", "--devmode", devmode, "--pages", "1", "-o", machine + "/job.zolp"}, output),
            0)
      << output;

  std::vector<std::string> holders;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(machine)) {
    if (!entry.is_regular_file() || entry.is_symlink()) continue;
    std::stringstream bytes;
    bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    if (!Holds(bytes.str(), password)) continue;
    const std::string name = entry.path().string().substr(machine.size());
    holders.push_back(name);
    struct stat st {};
    ASSERT_EQ(stat(entry.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << name << " is readable by others";
    EXPECT_EQ(name.find(".log"), std::string::npos) << name << " logs it";
    EXPECT_EQ(name.find(".calls"), std::string::npos) << name << " logs it";
  }
  // The search found where the password is kept: the script reached it.
  EXPECT_FALSE(holders.empty());
}

}  // namespace
