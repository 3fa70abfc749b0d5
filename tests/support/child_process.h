// Tests that fork: waiting for a child and telling whether it finished well.
#pragma once
#include <sys/types.h>

// Waits for the child; true when it exited normally with status 0.
bool WaitForCleanExit(pid_t child);
