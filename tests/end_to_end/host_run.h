// zolphost run as a separate program by the tests: its exit code and what it
// printed.
#pragma once
#include <cstdio>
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

// Runs the command a zolphost output names after "repair it with: zolphost ",
// as a person would type it: the first one named, or where `printer` is given,
// the `printer add` for it; `env`: assignments put before it, beside the
// machine root's.
HostRun RunNamedRepair(const std::string& root, const std::string& told, const std::string& printer = "",
                       const std::string& env = "");

// zolphost started as a separate program and left running while the test
// goes on; its output (stdout and stderr together) read as it comes.
class StartedHost {
 public:
  StartedHost(const std::vector<std::string>& args, const std::string& env = "");
  ~StartedHost();  // waits for its end
  StartedHost(const StartedHost&) = delete;
  StartedHost& operator=(const StartedHost&) = delete;
  // Reads on until a line holds `text`; false when the program ended first.
  bool ReadUntil(const std::string& text);
  // Reads to the end and waits for it: the exit code and all it printed.
  HostRun Finish();

 private:
  FILE* pipe_ = nullptr;
  HostRun run_{-1, {}};
};

// Put before zolphost in `env` (Host, RunNamedRepair): the program run as a
// user runs it, without the power to override file modes that root has.
std::string WithoutFileModeOverride();

// A file's bytes; empty when it cannot be read.
std::string ReadTextOf(const std::string& path);

// The lines `printer list` gives of one printer: its name and the indented
// lines under it; "(not listed)" where the listing has no such printer.
std::string ListedLinesOf(const std::string& listing, const std::string& printer);

// A machine root that zolphost made, with printers of one description (a
// path in the source tree) added; env_ points zolphost at the root.
class HostPrintersTest : public MachineRootTest {
 protected:
  void InstallPrinters(const std::string& description, const std::vector<std::string>& names);
  std::string env_;
};
