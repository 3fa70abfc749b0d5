// The stop after the Nth persistent write, by which the tests walk every
// moment of a command: each kind of write the stand-in makes counts once,
// the process ends right after the write that reaches the number, and
// without the number nothing stops.
#include "windows.h"
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include "child_process.h"
#include "text/utf.h"
#include "test_root.h"

namespace {

class PersistentWrites : public MachineRootTest {};

// One persistent write each, in a folder of their own that holds "p.txt",
// "d.txt" and the folder "old" at the start: what each does and how a look
// afterwards tells that it was done (and stays so after the later steps).
struct Step {
  const char* name;
  std::function<bool(const std::u16string& folder)> write;  // none: the previous step's second write
  std::function<bool(const std::string& folder)> done;
};

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

const std::vector<Step>& Steps() {
  static const std::vector<Step> steps = {
      {"folder made", [](const std::u16string& f) { return CreateDirectoryW((f + u"\\made").c_str(), nullptr) != 0; },
       [](const std::string& f) { return Exists(f + "/made"); }},
      {"INI key written",
       [](const std::u16string& f) { return WritePrivateProfileStringW(u"S", u"k", u"1", (f + u"\\a.ini").c_str()) != 0; },
       [](const std::string& f) { return Exists(f + "/a.ini"); }},
      {"file made",
       [](const std::u16string& f) {
         HANDLE h = CreateFileW((f + u"\\b.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
         if (h == INVALID_HANDLE_VALUE) return false;
         DWORD n = 0;
         const bool written = WriteFile(h, "bytes", 5, &n, nullptr) != 0;
         return CloseHandle(h) && written;
       },
       [](const std::string& f) { return Exists(f + "/b.txt"); }},
      {"file written", nullptr,
       [](const std::string& f) {
         std::error_code ec;
         return std::filesystem::file_size(f + "/b.txt", ec) == 5;
       }},
      {"file renamed",
       [](const std::u16string& f) { return MoveFileExW((f + u"\\p.txt").c_str(), (f + u"\\q.txt").c_str(), 0) != 0; },
       [](const std::string& f) { return Exists(f + "/q.txt"); }},
      {"file deleted", [](const std::u16string& f) { return DeleteFileW((f + u"\\d.txt").c_str()) != 0; },
       [](const std::string& f) { return !Exists(f + "/d.txt"); }},
      {"folder removed", [](const std::u16string& f) { return RemoveDirectoryW((f + u"\\old").c_str()) != 0; },
       [](const std::string& f) { return !Exists(f + "/old"); }},
  };
  return steps;
}

// A folder for one run of the steps, with what they rename and remove.
std::u16string PrepareFolder(const std::string& name) {
  const std::u16string folder = u"C:\\" + zolp::Utf8ToUtf16(name);
  CreateDirectoryW(folder.c_str(), nullptr);
  CreateDirectoryW((folder + u"\\old").c_str(), nullptr);
  for (const char16_t* file : {u"\\p.txt", u"\\d.txt"})
    WritePrivateProfileStringW(u"S", u"k", u"1", (folder + file).c_str());
  return folder;
}

// Runs every step in a child, with ZOLP_KILL_AFTER_WRITES set to `limit`
// (none when 0); its wait status.
int RunSteps(const std::u16string& folder, int limit) {
  pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (limit > 0) setenv("ZOLP_KILL_AFTER_WRITES", std::to_string(limit).c_str(), 1);
    for (const Step& step : Steps())
      if (step.write && !step.write(folder)) _exit(2);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST_F(PersistentWrites, TheProcessEndsRightAfterTheWriteThatReachesTheNumber) {
  const int count = int(Steps().size());
  for (int limit = 1; limit <= count + 1; ++limit) {
    SCOPED_TRACE("stopped after write " + std::to_string(limit));
    const std::string name = "Round" + std::to_string(limit);
    const int status = RunSteps(PrepareFolder(name), limit);
    if (limit <= count) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    } else {
      // A number past the last write stops nothing.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // The writes up to the number are done, the next is not.
    for (int i = 0; i < count && i <= limit; ++i) {
      const Step& step = Steps()[size_t(i)];
      EXPECT_EQ(step.done(rootPath("c/" + name)), i < limit) << step.name;
    }
  }
}

TEST_F(PersistentWrites, WithoutTheNumberNothingStops) {
  const int status = RunSteps(PrepareFolder("Whole"), 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (const Step& step : Steps()) EXPECT_TRUE(step.done(rootPath("c/Whole"))) << step.name;
}

}  // namespace
