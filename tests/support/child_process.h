// Tests that fork: waiting for a child and telling whether it finished well.
#pragma once
#include <sys/types.h>

// Waits for the child; true when it exited normally with status 0.
bool WaitForCleanExit(pid_t child);
// The same, but a child still running after the seconds is killed (a hang
// is a failure, not a test that never ends).
bool WaitForCleanExitWithin(pid_t child, int seconds);
