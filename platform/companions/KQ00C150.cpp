// The terminal-server probe that the driver loads from its driver folder.
// Its answer is scripted by the test machine: the number written in
// <root>/companions/KQ00C150.answer (1 means "terminal server"); without
// that file it answers 0.
#include "wintypes.h"
#include <cstdlib>
#include <fstream>
#include <string>
#include "../src/process/machine.h"

extern "C" __attribute__((visibility("default"))) INT_PTR _IsTSE_WMICOM_ZOLP_Printer_Driver(void) {
  std::ifstream in(zolp::RootPath("companions/KQ00C150.answer"));
  std::string text;
  if (zolp::MachineRoot().empty() || !std::getline(in, text)) return 0;
  return INT_PTR(std::strtoll(text.c_str(), nullptr, 0));
}
