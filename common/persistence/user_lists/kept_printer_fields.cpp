/*
 * Answers two yes-or-no questions about a field: the first is no for every field, the second is
 * yes only for an id in the custom media block while custom media is supported.
 */
#include "persistence/user_lists/kept_printer_fields.h"
#include "persistence/modules/custom_media.h"
#include "settings/context/context.h"
#include "settings/fields/field_ids.h"

int IsPrinterLevelFieldSkipped(const FieldEntry*) { return 0; }

int IsCustomMediaFieldLocked(SettingsContext* ctx, const FieldEntry* entry) {
  if (!ctx || !entry) return 0;
  const uint16_t id = entry->id;
  if (id < kField_wdmCustomMediaDataNum || id > kField_wdmMedia16NameCharSet) return 0;
  return IsCustomMediaSupported(ctx) ? 1 : 0;
}
