// Plug-in lists. The registry and "VADOZIZU.ini" are read with the plug-in
// registry; until then no printer has plug-ins.
#include "persistence/plugins.h"
#include "settings/context.h"

PluginList* EnumeratePlugins(const char* category, const char* directory) { return nullptr; }

int FreePluginList(PluginList* list) {
  if (!list) return 1;
  for (uint32_t i = 0; list->items && i < list->count; ++i) {
    if (PluginDescriptor* d = list->items[i]) {
      FreeZeroed(d->id);
      FreeZeroed(d->name);
      FreeZeroed(d->installPath);
      FreeZeroed(d);
    }
  }
  FreeZeroed(list->items);
  FreeZeroed(list);
  return 1;
}

int FreePluginIdList(PluginIdList* list) {
  if (!list) return 1;
  for (uint32_t i = 0; list->items && i < list->count; ++i) FreeZeroed(list->items[i]);
  FreeZeroed(list->items);
  FreeZeroed(list);
  return 1;
}
