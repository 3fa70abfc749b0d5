// The print-notification library that the driver loads from the system
// directory. Its answers are scripted by the test machine in
// <root>/companions/KSPNInf.answer, one line per export:
//   capability <result> <word>
//   value <result> <word>
// A missing line answers 1 (failure). The printer name of the last capability
// call is written to <root>/companions/KSPNInf.printer.
#include "wintypes.h"
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include "../src/process/machine.h"

namespace {
// The scripted result and word of one export; false when none is scripted.
bool Scripted(const char* what, int* result, DWORD* word) {
  if (zolp::MachineRoot().empty()) return false;
  std::ifstream in(zolp::RootPath("companions/KSPNInf.answer"));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name;
    long long r = 1, w = 0;
    if (fields >> name >> r >> w && name == what) {
      *result = int(r);
      *word = DWORD(w);
      return true;
    }
  }
  return false;
}
}  // namespace

extern "C" __attribute__((visibility("default"))) int KSGetPrintNotificationCapability(const char* printerName,
                                                                                       DWORD* capability) {
  if (!zolp::MachineRoot().empty()) {
    std::ofstream out(zolp::RootPath("companions/KSPNInf.printer"), std::ios::trunc);
    out << (printerName ? printerName : "");
  }
  int result = 1;
  DWORD word = 0;
  if (!Scripted("capability", &result, &word) || !capability) return 1;
  if (result == 0) *capability = word;
  return result;
}

extern "C" __attribute__((visibility("default"))) int KSGetPrintNotificationValue(DWORD* value) {
  int result = 1;
  DWORD word = 0;
  if (!Scripted("value", &result, &word) || !value) return 1;
  if (result == 0) *value = word;
  return result;
}
