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
// machine root's. A line of `printer list` ends with its command: one that
// goes on after it is a failure (-1) of its own.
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

// A section of an INI file's text, from its header to the next one (to the
// end for the last); "(none)" when the text has none.
std::string IniSectionText(const std::string& text, const std::string& name);

// A machine root kept whole in the folder `kept` (made anew), and put back
// from it, so that each case of a table starts from the same files.
void KeepRootIn(const std::string& root, const std::string& kept);
void PutRootBackFrom(const std::string& kept, const std::string& root);

// What a repair keeps of a settings file it writes again: the file's mode
// and the security record kept for it (its DACL as GetFileSecurityW gives
// it, empty for none).
struct FileKeeping {
  unsigned mode = 0;
  std::vector<unsigned char> dacl;
  bool operator==(const FileKeeping&) const = default;
};
FileKeeping KeepingOf(const std::string& hostPath, const std::u16string& windowsPath);
// The file made owner-only (0600) and given a security record of its own, a
// DACL that lets everyone in, as an administrator may set them; its keeping
// then, which is no file's by default.
FileKeeping MakeOwnerOnlyWithOwnSecurity(const std::string& hostPath, const std::u16string& windowsPath);

// The lines `printer list` gives of one printer: its name and the indented
// lines under it; "(not listed)" where the listing has no such printer.
std::string ListedLinesOf(const std::string& listing, const std::string& printer);

// The names of a printer's preset list in an INI file's text, in order; an
// entry without a name as "(none)".
std::vector<std::string> ListedPresetNames(const std::string& text, const std::string& printer);

// The steps of a sheet that save Mine (Tray 2), Mine2 (Auto Tray Select,
// Rear Bin) and Mine3 (Top Bin, Glossy) from the Basic page, each as a
// person saves it, then OK: the eighth, ninth and tenth presets of the
// sample's list.
inline constexpr char kSaveMineMine2Mine3[] =
    "page 1\ncombo 2007 text Tray 2\nclick 2038\nclick 1032 2452\nkey ctrl+a\ntype Mine\nclick 1032 1\n"
    "page 1\ncombo 2007 text Auto Tray Select\ncombo 2066 text Rear Bin\nclick 2038\nclick 1032 2452\n"
    "key ctrl+a\ntype Mine2\nclick 1032 1\n"
    "page 1\ncombo 2066 text Top Bin\ncombo 2064 text Glossy\nclick 2038\nclick 1032 2452\nkey ctrl+a\n"
    "type Mine3\nclick 1032 1\nok\n";

// A machine root that zolphost made, with printers of one description (a
// path in the source tree) added; env_ points zolphost at the root. The
// printers are installed once a build and copied (installed_roots.h).
class HostPrintersTest : public MachineRootTest {
 protected:
  void InstallPrinters(const std::string& description, const std::vector<std::string>& names);
  // A one-page job printed on `printer` with the DEVMODE `devmode` (its
  // bytes): the job's header, its lines before "@PJL ENTER", read back.
  std::string PrintedJobHeader(const std::string& printer, const std::string& devmode);
  std::string env_;
};
