#include "session/module_entry.h"
#include "description/cache.h"
#include "persistence/process_locks.h"
#include "session/contexts.h"
#include "settings/context.h"

void RunCommonModuleEntry(DWORD reason) {
  if (reason == DLL_PROCESS_ATTACH) {
    InitProcessLocks();
  } else if (reason == DLL_PROCESS_DETACH) {
    FreeDescriptionCache();
    PurgeContextCache(1);
    DeleteProcessLocks();
  }
}
