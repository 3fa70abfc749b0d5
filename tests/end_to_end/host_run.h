// zolphost run as a separate program by the tests: its exit code and what it
// printed.
#pragma once
#include <string>
#include <vector>
#include "test_root.h"

struct HostRun {
  int code;
  std::string output;  // stdout and stderr together
};

// The text quoted for the shell.
std::string Quote(const std::string& s);

// Runs zolphost with the arguments after the environment assignments in env;
// stderrFile: where stderr goes; empty: with stdout into the output.
HostRun Host(const std::vector<std::string>& args, const std::string& env = "", const std::string& stderrFile = "");

// A file's bytes; empty when it cannot be read.
std::string ReadTextOf(const std::string& path);

// A machine root that zolphost made, with printers of one description (a
// path in the source tree) added; env_ points zolphost at the root.
class HostPrintersTest : public MachineRootTest {
 protected:
  void InstallPrinters(const std::string& description, const std::vector<std::string>& names);
  std::string env_;
};
