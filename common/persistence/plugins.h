// Plug-ins registered for a printer: what the registry and "VADOZIZU.ini"
// list per category.
#pragma once
#include <windows.h>

struct PluginDescriptor {
  char* id;
  char* name;
  char* installPath;  // ANSI: the plug-in library's full path
  uint32_t forceRaw;
  uint32_t perPrinter;
};

struct PluginList {
  uint32_t count;
  PluginDescriptor** items;
};

// {count; strings}: a list of library paths.
struct PluginIdList {
  uint32_t count;
  char** items;
};

// The plug-ins of a category, from the registry and the directory's
// "VADOZIZU.ini"; null when there are none or memory runs out. Freed with
// FreePluginList.
PluginList* EnumeratePlugins(const char* category, const char* directory);
// Free a list with everything it holds; null is accepted; 1.
int FreePluginList(PluginList* list);
int FreePluginIdList(PluginIdList* list);
