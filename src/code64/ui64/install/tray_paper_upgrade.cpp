// The trays' paper fields of an installed printer kept in an older form.
#include "ui64/install/tray_paper_upgrade.h"
#include "persistence/printer_data/printer_data_store.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

int ConvertTrayPapersToCodes(HANDLE printer, SettingsContext* ctx) {
  int converted = 0;
  for (uint16_t id = kField_zdmTray1Paper; id <= kField_zdmTray32PaperExt3; ++id) {
    FieldEntry* entry = FindFieldDescriptor(ctx, id);
    if (!entry) continue;
    const auto stored = uint32_t(GetOptionValue(ctx, id));
    // A paper code maps to a choice; a choice that is not itself a code maps
    // back to the code it stands for. The paper choices and the paper codes
    // are apart, so a stored value is one or the other.
    if (!stored || FieldValueToChoice(ctx, entry, stored) != stored) continue;
    const uint32_t code = ChoiceToFieldValue(ctx, entry, stored);
    if (code == stored) continue;
    SetOptionValue(ctx, id, code);
    if (printer) WriteFieldToPrinterData(printer, ctx, entry);
    ++converted;
  }
  return converted;
}
