// The settings and constraint library's answers to the common library.
#include "settings/library_hooks.h"

namespace {
// The settings library never loads the user code.
int UserCodeSwitchOff() { return 0; }

const LibraryHooks kHooks = {kLibrarySettings, UserCodeSwitchOff};

struct InstallHooks {
  InstallHooks() { SetLibraryHooks(&kHooks); }
} g_install;
}  // namespace
