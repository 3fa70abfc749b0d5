// The common library's start: hands the settings and description layers the
// services of the layers above them. Linked into every program and library
// that links the common library (common/CMakeLists.txt), so the table is
// set before any entry point, test or tool runs.
#include "persistence/font_tables.h"
#include "persistence/free_size_list.h"
#include "persistence/module_table.h"
#include "persistence/process_locks.h"
#include "persistence/registry_access.h"
#include "persistence/resource_strings.h"
#include "session/contexts.h"
#include "settings/common_services.h"

namespace {

const CommonServices kServices = {
    LoadResourceString,     ReadHelpFileName,      LoadFreeSizeList,    LoadFreeSizeByIndex,
    SelectFreeSizeSlot,     SelectSourceFreeSizeSlot, FreeKeptFontTable, FreeReplacingFontTable,
    ReclaimKeptFontTable,   IsModuleConditionTrue, LockSettingsMutex,   UnlockSettingsMutex,
    ResetContextCaches,
};

struct StartCommonLibrary {
  StartCommonLibrary() { SetCommonServices(&kServices); }
} gStart;

}  // namespace
