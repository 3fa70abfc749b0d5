// A test library with a DllMain: it logs each call's reason to
// <root>/companions/EntryProbe.log and refuses the attach when
// <root>/companions/EntryProbe.answer says "refuse".
#include <fstream>
#include <string>
#include "../src/process/machine.h"
#include "winmodule.h"

namespace {
HINSTANCE g_instance = nullptr;
}

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  std::ofstream(zolp::RootPath("companions/EntryProbe.log"), std::ios::app) << reason << "\n";
  std::string answer;
  std::ifstream in(zolp::RootPath("companions/EntryProbe.answer"));
  std::getline(in, answer);
  if (reason == DLL_PROCESS_ATTACH && answer == "refuse") return FALSE;
  if (reason == DLL_PROCESS_ATTACH && !DisableThreadLibraryCalls(instance)) return FALSE;
  g_instance = instance;
  return TRUE;
}

// The module handle that DllMain received.
extern "C" __attribute__((visibility("default"))) HINSTANCE EntryProbeInstance(void) { return g_instance; }
