// Processes: a program of the machine root runs in the chosen folder and its
// handles wait for it; programs that cannot run are reported.
#include "windows.h"
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include "companions.h"
#include "test_root.h"

namespace {

// Fixture for starting programs placed in a temporary machine root. The started probe leaves a
// line in expansion.log with its program name, argument and current folder, separated by tabs, and
// Log reads them all back.
class Process : public MachineRootTest {
 protected:
  std::string Log() {
    std::ifstream in(rootPath("expansion.log"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static BOOL Start(const WCHAR* program, const WCHAR* commandLine, const WCHAR* directory, PROCESS_INFORMATION* info) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    // CreateProcessW takes a command line it may write to, so it gets a private copy. A null
    // argument becomes an empty string, not a null pointer.
    std::u16string line = commandLine ? commandLine : u"";
    return CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, directory, &startup, info);
  }
};

TEST_F(Process, RunsInTheChosenFolderAndIsWaitedFor) {
  ASSERT_TRUE(PlaceCompanion("ExpandProbe.exe", u"C:\\Tools"));
  CreateDirectoryW(u"C:\\Work", nullptr);
  PROCESS_INFORMATION info = {};
  // The folder is given as c:\work but made as C:\Work; the log line expected below shows the form
  // the child sees, C:\work.
  ASSERT_TRUE(Start(u"C:\\Tools\\ExpandProbe.exe", u"ExpandProbe.exe first", u"c:\\work", &info));
  EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
  DWORD code = 1;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, 0u);
  // A timeout of 0 does not wait: the process has ended, so its thread handle must already be
  // signalled.
  EXPECT_EQ(WaitForSingleObject(info.hThread, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(CloseHandle(info.hThread));
  EXPECT_TRUE(CloseHandle(info.hProcess));
  EXPECT_FALSE(CloseHandle(info.hProcess));
  // Without an application name the command line's first word is the program.
  ASSERT_TRUE(Start(nullptr, u"\"C:\\Tools\\ExpandProbe.exe\" second", nullptr, &info));
  WaitForSingleObject(info.hProcess, INFINITE);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  EXPECT_EQ(Log(), "ExpandProbe.exe\tfirst\tC:\\work\nExpandProbe.exe\tsecond\tC:\\\n");
}

TEST_F(Process, ProgramsThatCannotRun) {
  PROCESS_INFORMATION info = {};
  // Clears the last error so that the code checked next must come from the failed start.
  SetLastError(0);
  EXPECT_FALSE(Start(u"C:\\Tools\\missing.exe", nullptr, nullptr, &info));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  std::filesystem::create_directories(rootPath("c"));
  std::ofstream(rootPath("c/data.txt")) << "text";
  // The file exists but is plain text, so the error is denied access and not a missing file.
  EXPECT_FALSE(Start(u"C:\\data.txt", nullptr, nullptr, &info));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  ASSERT_TRUE(PlaceCompanion("ExpandProbe.exe", u"C:\\Tools"));
  // The program itself is in place here, which leaves the missing folder as the cause of the
  // failure.
  EXPECT_FALSE(Start(u"C:\\Tools\\ExpandProbe.exe", nullptr, u"C:\\NoSuchFolder", &info));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  // With no program name and an empty command line there is nothing to run, which is an invalid
  // parameter.
  EXPECT_FALSE(Start(nullptr, nullptr, nullptr, &info));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
