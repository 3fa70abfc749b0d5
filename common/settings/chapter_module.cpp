// The chapter module. Of its duties only the limit of the store's chapter
// pass to the chapter-list fields is answered yet; everything else stays inert.
#include "settings/field_ids.h"
#include "settings/module_events.h"
#include "settings/module_hooks.h"

int ChapterModuleCommand(SettingsContext* ctx, uint16_t code, void* privateData) { return 0; }

int ChapterModuleEvent(SettingsContext*, int event, void* data, void*) {
  if ((event != kModuleEventSaveField && event != kModuleEventLoadField) || !data) return 0;
  auto* record = static_cast<StoreFieldEvent*>(data);
  uint16_t id = record->entry ? uint16_t(record->entry->id) : 0;
  if (id >= kField_wdmChapterNum && id <= kField_wdmChapterUseTray8) return 0;
  record->skip = 1;  // the chapter pass handles the list fields alone
  return 1;
}
