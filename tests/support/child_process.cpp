#include "child_process.h"
#include <sys/wait.h>

bool WaitForCleanExit(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
