/*
 * Waits for forked children, with or without a time limit, counting only exit status 0 as success,
 * and kills repeating work at random moments so a caller can check what each kill left behind.
 */
#include "child_process.h"
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

bool WaitForCleanExit(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WaitForCleanExitWithin(pid_t child, int seconds) {
  // Polls every tenth of a second: 3 seconds gives 30 tries.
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

bool KillWorkMidway(int rounds, unsigned seed, int maxMicroseconds, const std::function<void()>& work,
                    const std::function<void(int round)>& check) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> wait(0, maxMicroseconds);
  for (int round = 0; round < rounds; ++round) {
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      // Never leaves the loop, so the child cannot run on into the parent's code.
      for (;;) work();
    }
    usleep(useconds_t(wait(random)));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    check(round);
  }
  return true;
}
