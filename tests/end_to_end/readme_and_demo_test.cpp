// What a newcomer meets first: the README's commands and the demo, run as a
// person runs them from the clone's top folder.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>
#include "host_run.h"
#include "test_root.h"

namespace {

namespace fs = std::filesystem;

// A folder laid out as the clone is after `make demo` (build/bin, samples),
// where the README's and the demo's commands run and leave what they make.
// The commands get no machine root from the test: they make their own, in
// the folder's TMPDIR.
class NewcomerTest : public MachineRootTest {
 protected:
  void SetUp() override {
    MachineRootTest::SetUp();
    clone_ = root() + "/clone";
    temporary_ = root() + "/tmp";
    fs::create_directories(clone_ + "/build");
    fs::create_directories(temporary_);
    fs::create_directory_symlink(BinaryPath("bin"), clone_ + "/build/bin");
    fs::create_directory_symlink(SourcePath("samples"), clone_ + "/samples");
  }

  // The commands run by bash -e in the clone folder; stdout and stderr together.
  HostRun Shell(const std::string& commands) {
    const std::string file = root() + "/commands.sh";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << commands;
    const std::string line = "cd " + Quote(clone_) + " && env -u ZOLP_WINROOT TMPDIR=" + Quote(temporary_) +
                             " bash -e " + Quote(file) + " 2>&1";
    HostRun run{-1, {}};
    FILE* p = popen(line.c_str(), "r");
    if (!p) return run;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) run.output.append(buf, n);
    const int status = pclose(p);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  std::string clone_, temporary_;
};

// The lines of the README's ```sh blocks, in order.
std::string ReadmeCommands(const std::string& readme) {
  std::istringstream lines(readme);
  std::string commands;
  bool inBlock = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == "```sh") inBlock = true;
    else if (line == "```") inBlock = false;
    else if (inBlock) commands += line + "\n";
  }
  return commands;
}

std::vector<std::string> FileNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Every command the README shows in its command blocks runs as written, one
// after the other, from putting the programs on the PATH to the jobs printed
// with what a scripted sheet returned. (The two set-up commands, make demo and
// make test, are CI's own steps.)
TEST_F(NewcomerTest, TheReadmeCommandsRunAsWritten) {
  const std::string commands = ReadmeCommands(ReadTextOf(SourcePath("README.md")));
  ASSERT_NE(commands.find("zolphost print "), std::string::npos) << commands;
  HostRun run = Shell(commands);
  ASSERT_EQ(run.code, 0) << commands << "\n"
                         << run.output;
  EXPECT_NE(run.output.find("printer added: ZOLP Demo"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("devmode written to build/a4.devmode"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("zolphost:"), std::string::npos) << run.output;
  // Their machine root is a temporary folder as TMPDIR names it.
  EXPECT_EQ(FileNames(temporary_).size(), 1u);
}

// The demo says each step as the command line it ran: copied in order, the
// lines run again. Its machine root lies in TMPDIR and goes when it ends,
// and the folders it leaves hold the files the README names.
TEST_F(NewcomerTest, TheDemoStepsRunAgainAsPrintedAndLeaveWhatTheReadmeNames) {
  HostRun demo = Shell("bash " + Quote(SourcePath("scripts/demo.sh")) + " build\n");
  ASSERT_EQ(demo.code, 0) << demo.output;
  EXPECT_TRUE(FileNames(temporary_).empty()) << "the demo's machine root is removed";

  std::istringstream lines(demo.output);
  std::string steps;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("== ", 0) == 0 && line.find("what the demo leaves") == std::string::npos)
      steps += line.substr(3) + "\n";
  ASSERT_NE(steps.find("export ZOLP_WINROOT=" + temporary_ + "/zolp-demo-"), std::string::npos) << steps;
  ASSERT_NE(steps.find("--text 'Courier New'"), std::string::npos) << steps;
  HostRun again = Shell(steps);
  EXPECT_EQ(again.code, 0) << steps << "\n"
                           << again.output;

  // Each file of the folders the README's table names is named in its row
  // (the pages of the sheet as `page-1.png` to the last).
  const std::string readme = ReadTextOf(SourcePath("README.md"));
  for (const char* folder : {"build/demo-pages", "build/demo-streams"}) {
    const size_t row = readme.find(std::string("| `") + folder + "` |");
    ASSERT_NE(row, std::string::npos) << folder;
    const std::string text = readme.substr(row, readme.find('\n', row) - row);
    const std::vector<std::string> names = FileNames(clone_ + "/" + folder);
    const size_t pages = size_t(std::count_if(names.begin(), names.end(),
                                              [](const std::string& n) { return n.rfind("page-", 0) == 0; }));
    for (const std::string& name : names) {
      const bool page = name.rfind("page-", 0) == 0;
      const std::string named = page ? "`page-1.png` to `page-" + std::to_string(pages) + ".png`" : "`" + name + "`";
      EXPECT_NE(text.find(named), std::string::npos) << folder << "/" << name << " as " << named;
    }
  }
}
