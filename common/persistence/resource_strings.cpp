// Resource strings. The model's resource library is bound with the printer
// description; a context without it gets the empty text.
#include "persistence/resource_strings.h"
#include <initializer_list>
#include "settings/context.h"

WCHAR* LoadResourceString(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity, int decorate) {
  if (buffer && capacity > 0) buffer[0] = 0;
  return buffer;
}

void UnloadResourceModules(SettingsContext* ctx) {
  if (!ctx) return;
  for (HMODULE* module : {&ctx->resourceModule1, &ctx->resourceModule2}) {
    if (*module) FreeLibrary(*module);
    *module = nullptr;
  }
}
