#include "child_process.h"
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

bool WaitForCleanExit(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WaitForCleanExitWithin(pid_t child, int seconds) {
  for (int tenth = 0; tenth < 10 * seconds; ++tenth) {
    int status = 0;
    pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0) return false;
    usleep(100000);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return false;
}
