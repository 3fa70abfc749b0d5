// Plug-ins of the printer maker's other products: found by category in the
// registry and in "VADOZIZU.ini" beside the driver, recorded per printer in
// printer data, and the user-interface control plug-ins asked what they do.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// One plug-in; texts are ANSI, separate allocations, and may be null.
struct PluginDescriptor {
  char* id;
  char* name;
  char* installPath;
  uint32_t forceRaw;
  uint32_t perPrinter;
};

// Plug-ins in order: the registry's first, then those of the INI file.
struct PluginList {
  uint32_t count;
  PluginDescriptor** items;
};

// A list of plug-in ids, the same shape with the texts themselves.
struct PluginIdList {
  uint32_t count;
  char** ids;
};

// The id of the background-pattern plug-in.
inline constexpr char kTintBlockPluginId[] = "com.kesto.velmotint";
static_assert(sizeof(kTintBlockPluginId) == 20);

// The plug-ins of a category; directory is the driver directory without its
// trailing "\". Null when there are none or memory ran out. Free with
// FreePluginList.
PluginList* EnumeratePlugins(const char* category, const char* directory);
int FreePluginList(PluginList* list);
int FreePluginIdList(PluginIdList* list);
// Sets zdmFunc2SelectUICtrlCopyGuard and zdmFunc2SelectUICtrlWaterMark from
// what the "UIControl" plug-ins provide, switching the driver's own copy
// protection and watermark off where a plug-in takes them over.
void QueryUIControlPlugins(SettingsContext* ctx);
int IsTintBlockPluginInstalled(SettingsContext* ctx);
// 1 when the "VelmoUI" plug-ins include the background-pattern plug-in with
// an install path, copied to `path` (MAX_PATH bytes) when given.
int GetTintBlockPluginPath(SettingsContext* ctx, char* path);
// The printer's own list in printer data.
int GetPluginIdCount(HANDLE printer, DWORD* count, SettingsContext* ctx);
int GetPluginIdByIndex(HANDLE printer, WCHAR* id, SettingsContext* ctx, int index);
