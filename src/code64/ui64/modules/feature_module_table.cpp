// The user-interface rows of the option-module table. The library's hook
// table hands them to the common module list, so that every page message
// reaches the modules in this order before the controls' own handling.
#include "ui64/modules/feature_module_table.h"
#include "persistence/modules/module_hooks.h"
#include "settings/context/feature_modules.h"
#include "ui64/modules/chapter_dialogs.h"
#include "ui64/modules/color_profile_dialogs.h"
#include "ui64/modules/module_procedures.h"

namespace {

// Rows 2, 4 and 8 command through procedures of their own, which add the
// dialogs' commands to the common ones of their rows; row 1 keeps a stamp
// only as the sheet showed it.
const FeatureModule kUiModuleTable[kModuleRowCount] = {
    // private size, data, command, window message, notification
    {0, nullptr, ModuleCommandNone, PresetModuleMessageProc, PresetModuleNotify},
    {0, nullptr, WatermarkModuleSheetCommand, WatermarkModuleMessageProc, WatermarkModuleNotify},
    {0, nullptr, ColorProfileModuleDialogCommand, ColorProfileModuleMessageProc, ColorProfileModuleEvent},
    {0, nullptr, CustomPaperModuleCommand, CustomPaperModuleMessageProc, CustomPaperModuleEvent},
    {8, nullptr, ChapterModuleDialogCommand, ChapterModuleMessageProc, ChapterModuleNotify},
    {0, nullptr, ModuleCommandNone, InputTrayMessageProc, ModuleNotifyNone},
    {0, nullptr, ModuleCommandNone, FontSubstitutionMessageProc, FontSubstitutionModuleEvent},
    {0, nullptr, ModuleCommandNone, SummaryMessageProc, ModuleNotifyNone},
    {0, nullptr, LockModuleDialogCommand, LockModuleMessageProc, LockModuleNotify},
    {0, nullptr, JobModuleCommand, JobModuleMessageProc, JobModuleNotify},
};

}  // namespace

const FeatureModule* GetUiFeatureModuleTable(int* count) {
  if (count) *count = kModuleRowCount;
  return kUiModuleTable;
}
