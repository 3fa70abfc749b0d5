/*
 * Runs the program through a shell, gathers its merged output until end of file and only then
 * collects the exit status.
 */
#include "host_program.h"
#include <cstdio>
#include <sys/wait.h>
#include "test_root.h"

namespace {

// Closes the quotes around an inner quote and reopens them: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

int RunHost(const std::vector<std::string>& args, std::string& output) {
  std::string command = Quote(BinaryPath("bin/zolphost"));
  for (const auto& a : args) command += " " + Quote(a);
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) output.append(buffer, n);
  const int status = pclose(p);
  // An end by signal gives -1, like a failed popen.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
