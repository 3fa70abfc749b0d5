// The graphics library's answers to the common library.
#include "settings/library_hooks.h"

namespace {
// The graphics library never loads the user code.
int UserCodeSwitchOff() { return 0; }

const LibraryHooks kHooks = {kLibraryGraphics, UserCodeSwitchOff};

struct InstallHooks {
  InstallHooks() { SetLibraryHooks(&kHooks); }
} g_install;
}  // namespace
