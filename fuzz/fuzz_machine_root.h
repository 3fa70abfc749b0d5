// The machine root a fuzz target's inputs go through.
#pragma once
#include <cstdlib>
#include <string>

// The root the runner gives in ZOLP_WINROOT (fuzz.sh's in memory, the seed
// test's own), else one made here under `name`, in memory where the system
// has a memory file system; the process ends when none can be made.
inline std::string FuzzMachineRoot(const std::string& name) {
  if (!std::getenv("ZOLP_WINROOT")) {
    std::string pattern = "/dev/shm/zolp-fuzz-" + name + "-XXXXXX";
    std::string fallback = "/tmp/zolp-fuzz-" + name + "-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    if (!made) made = mkdtemp(fallback.data());
    if (!made) std::abort();
    setenv("ZOLP_WINROOT", made, 1);
  }
  return std::getenv("ZOLP_WINROOT");
}
