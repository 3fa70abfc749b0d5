// zolphost commands: each takes its own arguments (after the command words)
// and returns the process exit code: 0 done, 1 failed, 2 bad usage.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace zolphost {

using Args = std::vector<std::string>;

int MachineInit(const Args& args);
int PrinterAdd(const Args& args);
int PrinterConnect(const Args& args);
int PrinterUpgrade(const Args& args);
int PrinterDelete(const Args& args);
int PrinterList(const Args& args);
int PrinterData(const Args& args);
int Print(const Args& args);
int Ui(const Args& args);
// ui --pictures: every sheet page and dialog of the open printer as a PNG
// file in the folder (made when missing).
int UiPictures(void* printer, const std::string& folder);
int Caps(const Args& args);

// Messages: errors go to stderr with the program name, results to stdout.
// Control characters in a message (from names on the command line or in the
// root) are shown escaped, never sent to the terminal raw.
int Fail(const std::string& message);   // exit code 1
int Usage(const std::string& message);  // exit code 2, with the usage text

// Text for a terminal: control characters shown as \xNN.
std::string Printable(std::string_view utf8);

// The items one after another, each after the first after ", ".
inline std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

// True when ZOLP_WINROOT names a machine root made by `machine init`;
// otherwise prints why not.
bool RequireMachineRoot();

}  // namespace zolphost
