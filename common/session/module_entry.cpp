#include "session/module_entry.h"
#include "description/cache/cache.h"
#include "persistence/system/process_locks.h"
#include "persistence/system/system_checks.h"
#include "session/contexts.h"
#include "settings/context/context.h"
#include "settings/library/shared_directory.h"

// The process-wide answers start empty at every start and are forgotten at the
// end: the loader may keep the image of an unloaded library, and a library
// loaded again must not answer for what it saw before.
void RunCommonModuleEntry(DWORD reason) {
  if (reason == DLL_PROCESS_ATTACH) {
    InitProcessLocks();
    ResetPlatformTestCaches();
    SetSharedDirectorySwitch(0);
  } else if (reason == DLL_PROCESS_DETACH) {
    FreeDescriptionCache();
    PurgeContextCache(1);
    DeleteProcessLocks();
    ResetPlatformTestCaches();
    SetSharedDirectorySwitch(0);
  }
}
