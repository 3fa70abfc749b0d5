// The general module hooks and the font-substitution hook. So far only the
// bidirectional events are answered; the other rows stay inert and a
// condition reads 0.
#include "persistence/bidi_status.h"
#include "settings/host_library.h"
#include "settings/module_hooks.h"

int GeneralModuleCommand(SettingsContext* ctx, uint16_t code, void* privateData) { return 0; }
int GeneralModuleEvent(SettingsContext* ctx, int event, void* data, void*) {
  // The graphics library asks the printer nothing while it prints.
  if (GetHostLibrary() == kHostGraphics || !data) return 0;
  auto* record = static_cast<uint64_t*>(data);
  switch (event) {
    case 17:
      record[1] = uint64_t(RefreshBidiStatusWithSettings(ctx, reinterpret_cast<void*>(record[0])));
      return 1;
    case 21:
      // The reply parse takes the extended tray items.
      record[0] = 1;
      return 1;
    default:
      return 0;
  }
}
int FontSubstitutionModuleEvent(SettingsContext* ctx, int event, void* data, void* privateData) { return 0; }
int IsGeneralConditionTrue(SettingsContext* ctx, uint16_t fieldId) { return 0; }
