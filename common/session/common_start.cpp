// The common library's start: hands the settings and description layers the
// services of the layers above them. Linked into every program and library
// that links the common library (common/CMakeLists.txt), so the table is
// set before any entry point, test or tool runs.
#include "persistence/modules/module_table.h"
#include "persistence/printer_data/font_tables.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/system/process_locks.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/free_size_list.h"
#include "session/contexts.h"
#include "settings/library/common_services.h"

namespace {

const CommonServices kServices = {
    LoadResourceString,
    ReadHelpFileName,
    LoadFreeSizeList,
    LoadFreeSizeByIndex,
    SelectFreeSizeSlot,
    SelectSourceFreeSizeSlot,
    FreeKeptFontTable,
    FreeReplacingFontTable,
    ReclaimKeptFontTable,
    IsModuleConditionTrue,
    LockSettingsMutex,
    UnlockSettingsMutex,
    ResetContextCaches,
};

struct StartCommonLibrary {
  StartCommonLibrary() { SetCommonServices(&kServices); }
} gStart;

}  // namespace
