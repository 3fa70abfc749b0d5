// zolphost run as a separate program by the tests.
#include "host_run.h"
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include "test_root.h"

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

HostRun Host(const std::vector<std::string>& args, const std::string& env, const std::string& stderrFile) {
  std::string command = env + " " + Quote(BinaryPath("bin/zolphost"));
  for (const auto& a : args) command += " " + Quote(a);
  FILE* p = popen((command + (stderrFile.empty() ? " 2>&1" : " 2>" + Quote(stderrFile))).c_str(), "r");
  HostRun run{-1, {}};
  if (!p) return run;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
  int status = pclose(p);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string ReadTextOf(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

void HostPrintersTest::InstallPrinters(const std::string& description, const std::vector<std::string>& names) {
  env_ = "ZOLP_WINROOT=" + Quote(root());
  ASSERT_EQ(Host({"machine", "init", root()}).code, 0);
  for (const std::string& name : names) {
    HostRun add = Host({"printer", "add", name, "--description", SourcePath(description)}, env_);
    ASSERT_EQ(add.code, 0) << add.output;
  }
}
