// The ten built-in option modules: rows of procedures that every context
// copies, driven by command and event numbers.
#pragma once
#include "settings/context/context.h"
#include "settings/context/module_events.h"

typedef int (*ModuleCommandProc)(SettingsContext* ctx, uint16_t code, void* privateData);
typedef int (*ModuleWindowProc)(SettingsContext* ctx, void* page, void* control, UINT message, WPARAM wParam,
                                LPARAM lParam, void* privateData);
typedef int (*ModuleNotifyProc)(SettingsContext* ctx, int event, void* data, void* privateData);

// One row of the module table.
struct FeatureModule {
  int64_t privateSize;  // bytes of per-context private data (0 or 8)
  void* privateData;    // null in the static table
  ModuleCommandProc command;
  ModuleWindowProc windowMessage;
  ModuleNotifyProc notify;
};
static_assert(sizeof(FeatureModule) == 40);

// Rows of the table.
enum FeatureModuleRow {
  kModulePresets,
  kModuleWatermarks,
  kModuleColorProfiles,
  kModuleCustomPaper,
  kModuleChapters,
  kModuleInputTrays,
  kModuleFontSubstitution,
  kModuleSettingsSummary,
  kModuleAdministratorLocks,
  kModuleGeneralHooks,
  kModuleRowCount
};

// The procedures of rows without commands and without events: they answer
// nothing.
int ModuleCommandNone(SettingsContext* ctx, uint16_t code, void* privateData);
int ModuleNotifyNone(SettingsContext* ctx, int event, void* data, void* privateData);
// Offers a command to the rows in order until one answers non-zero.
int SendModuleCommand(SettingsContext* ctx, uint16_t code);
// Offers an event to the rows in order until one answers non-zero; the answer
// travels in the event's data record.
int BroadcastModuleEvent(SettingsContext* ctx, int event, void* data);
int IsFeatureLevelSupported(SettingsContext* ctx, uint16_t level, void* reserved);
// The feature level of the settings locks an administrator sets.
inline constexpr uint16_t kFeatureLevelLocks = 2;
// One of two static 64-byte bitmaps (0: capability items, else status items),
// item n at byte (n-1)/8, mask 0x80 >> (n-1)%8.
const BYTE* GetDefaultApiCapabilityMask(int which);
// Thin callers used by other parts: event 12 with {1}, and event 11.
uint64_t LoadModuleData(SettingsContext* ctx);
int ValidateModuleSettings(SettingsContext* ctx);

// Module events and commands this part raises or answers.
constexpr uint16_t kModuleCommandSaveWatermark = 327;
