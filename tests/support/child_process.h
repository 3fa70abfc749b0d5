// Tests that fork: waiting for a child and telling whether it finished well.
#pragma once
#include <functional>
#include <sys/types.h>

// Waits for the child; true when it exited normally with status 0.
bool WaitForCleanExit(pid_t child);
// The same, but a child still running after the seconds is killed (a hang
// is a failure, not a test that never ends).
bool WaitForCleanExitWithin(pid_t child, int seconds);

// Runs `work` over and over in a child killed at a random moment (up to
// `maxMicroseconds`, drawn from `seed`), `rounds` times; `check` runs after
// each kill, in this process, with the round's number. Answers false when a
// fork failed.
bool KillWorkMidway(int rounds, unsigned seed, int maxMicroseconds, const std::function<void()>& work,
                    const std::function<void(int round)>& check);
