// The user-interface library's answers to the common library. Its user-code
// switch is not installed yet, so the common code reads it as 0.
#include "settings/library_hooks.h"

namespace {
const LibraryHooks kHooks = {kLibraryUserInterface, nullptr};

struct InstallHooks {
  InstallHooks() { SetLibraryHooks(&kHooks); }
} g_install;
}  // namespace
