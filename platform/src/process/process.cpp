// Processes: a program of the machine root runs as a host process with the
// mapped current directory; its handles wait for it.
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "files/path_map.h"
#include "last_error.h"
#include "machine.h"
#include "sync/wait_object.h"
#include "text/utf.h"
#include "winbase.h"
#include "winprocess.h"

extern char** environ;

namespace zolp {
namespace {

// The child's state, shared by its process and thread handles.
struct ChildProcess {
  std::mutex lock;
  pid_t pid = 0;
  bool ended = false;
  // Stays STILL_ACTIVE until a Reap finds the child ended, which is how callers tell a running
  // process from a finished one.
  DWORD exitCode = STILL_ACTIVE;

  // Reaps the child; with block false only when it has ended already.
  bool Reap(bool block) {
    std::lock_guard<std::mutex> guard(lock);
    // waitpid yields a child's status only once, so the first result is kept and both handles
    // answer from it.
    if (ended) return true;
    int status = 0;
    pid_t r;
    // A signal may interrupt the wait without the child having ended, so it is started again.
    do r = waitpid(pid, &status, block ? 0 : WNOHANG);
    while (r < 0 && errno == EINTR);
    // With WNOHANG, 0 means the child is still running.
    if (r == 0) return false;
    ended = true;
    // An exit with 3 gives 3; a child killed by signal 9 gives 128 + 9 = 137; if waitpid itself
    // fails, the child counts as ended with code 1.
    exitCode = r < 0 ? 1 : WIFEXITED(status) ? DWORD(WEXITSTATUS(status))
                                             : DWORD(128 + WTERMSIG(status));
    return true;
  }
};

// The process and the thread handle are separate objects of this type over one ChildProcess, so
// closing one leaves the other usable.
struct ProcessHandle : WaitableObject {
  std::shared_ptr<ChildProcess> child;
  explicit ProcessHandle(std::shared_ptr<ChildProcess> c) : child(std::move(c)) {}
  DWORD Wait(DWORD milliseconds) override {
    if (milliseconds == INFINITE) {
      child->Reap(true);
      return WAIT_OBJECT_0;
    }
    // Polls in steps of 10 ms, testing the child before the time. A wait of 0 tests once and never
    // sleeps; a wait of 25 tests at 0, 10, 20 and 30, then times out.
    for (DWORD waited = 0;; waited += 10) {
      if (child->Reap(false)) return WAIT_OBJECT_0;
      if (waited >= milliseconds) return WAIT_TIMEOUT;
      usleep(10000);
    }
  }
};

// Splits at blanks outside quotes and drops the quotes: "C:\a b\x.exe" /p "" gives C:\a b\x.exe,
// /p and an empty word. Null text gives no words.
std::vector<std::u16string> SplitCommandLine(const WCHAR* text) {
  std::vector<std::u16string> words;
  if (!text) return words;
  std::u16string word;
  // The flag any marks that a word has begun, so a quoted empty word is kept while a run of blanks
  // adds none.
  bool quoted = false, any = false;
  for (const WCHAR* p = text; *p; ++p) {
    if (*p == u'"') {
      quoted = !quoted;
      any = true;
    } else if ((*p == u' ' || *p == u'\t') && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += *p;
      any = true;
    }
  }
  // The last word has no blank after it to end it, so it is added here.
  if (any) words.push_back(word);
  return words;
}

}  // namespace
}  // namespace zolp

BOOL WINAPI CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                           LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCWSTR lpCurrentDirectory,
                           LPSTARTUPINFOW lpStartupInfo, LPPROCESS_INFORMATION lpProcessInformation) {
  std::vector<std::u16string> words = zolp::SplitCommandLine(lpCommandLine);
  // The application name wins over the command line's first word, which is used only when the name
  // is null or empty.
  std::u16string program = lpApplicationName && *lpApplicationName ? std::u16string(lpApplicationName)
                           : words.empty()                         ? std::u16string()
                                                                   : words.front();
  if (program.empty() || !lpStartupInfo || !lpProcessInformation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string hostProgram;
  struct stat info {};
  // Checked before the spawn so that a missing program, or a folder at its path, gets its own
  // error code, apart from a file that may not be executed.
  if (!zolp::MapPath(program, hostProgram) || stat(hostProgram.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (access(hostProgram.c_str(), X_OK) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::u16string directory = lpCurrentDirectory && *lpCurrentDirectory ? std::u16string(lpCurrentDirectory)
                                                                       : zolp::CurrentDirectory();
  std::u16string fullDirectory;
  std::string hostDirectory;
  // The directory is made a full Windows path because the child receives it in its environment,
  // besides starting in the host folder it maps to.
  if (!zolp::FullWindowsPath(directory, fullDirectory) || !zolp::MapPath(fullDirectory, hostDirectory) ||
      stat(hostDirectory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // Arguments: as a Windows program parses its command line, whose first
  // word names the program; that word becomes the program's host path.
  std::vector<std::string> args{hostProgram};
  // Starts at 1 even when lpApplicationName is given: the first word is taken as the program's
  // name in either case.
  for (size_t i = 1; i < words.size(); ++i) args.push_back(zolp::Utf16ToUtf8(words[i]));
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change or go away before posix_spawn
  // returns; env and envp below are tied in the same way.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The environment: the caller's, with the child's Windows current directory.
  std::vector<std::string> env;
  // The inherited entry is left out so that the child finds just one value, the one added below.
  for (char** e = environ; e && *e; ++e)
    if (std::string(*e).rfind("ZOLP_CURRENT_DIRECTORY=", 0) != 0) env.emplace_back(*e);
  env.push_back("ZOLP_CURRENT_DIRECTORY=" + zolp::Utf16ToUtf8(fullDirectory));
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The change of directory happens in the child; this process stays where it is.
  posix_spawn_file_actions_addchdir_np(&actions, hostDirectory.c_str());
  // Only the three standard streams pass to the child.
  for (int fd = 3; fd < 1024; ++fd)
    if (fcntl(fd, F_GETFD) != -1) posix_spawn_file_actions_addclose(&actions, fd);
  pid_t pid = 0;
  int error = posix_spawn(&pid, hostProgram.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number directly instead of through errno.
  if (error != 0) {
    SetLastError(error == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  auto child = std::make_shared<zolp::ChildProcess>();
  child->pid = pid;
  lpProcessInformation->hProcess = zolp::NewHandle(std::make_shared<zolp::ProcessHandle>(child));
  lpProcessInformation->hThread = zolp::NewHandle(std::make_shared<zolp::ProcessHandle>(child));
  lpProcessInformation->dwProcessId = DWORD(pid);
  // The host pid serves as both the process id and the thread id.
  lpProcessInformation->dwThreadId = DWORD(pid);
  return TRUE;
}

BOOL WINAPI GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  auto process = zolp::LookupHandleAs<zolp::ProcessHandle>(hProcess);
  if (!process || !lpExitCode) {
    SetLastError(process ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Refreshes the exit code without waiting. Reap takes and releases the child's lock itself, so
  // the lock can be taken only after it returns; holding it across the call would deadlock.
  process->child->Reap(false);
  std::lock_guard<std::mutex> guard(process->child->lock);
  *lpExitCode = process->child->exitCode;
  return TRUE;
}
