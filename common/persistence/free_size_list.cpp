// The free sizes of a context. The stored lists in the user-settings INI are
// read by the user-list store; here the slots of the work area are the source.
#include "persistence/free_size_list.h"

#include "settings/ansi_text.h"
#include "settings/context.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/option_helpers.h"

namespace {
// Copies free-size slots of the work area into option fields. Loading fills the fields of the
// registered slots and then sets an update flag that makes later loads return at once. Selecting
// copies one slot, name included, into the current or the source block of five fields. A slot out
// of range or a missing work area leaves the fields untouched.
constexpr int kRegisteredSlots = 10;
constexpr DWORD kFreeSizesLoaded = 0x4000000;
constexpr int kNameChars = 260;

FreeSizeSlot* SlotOf(SettingsContext* ctx, int slot) {
  return ctx && ctx->workArea && slot >= 0 && slot < kUserSizeSlotCount ? &ctx->workArea->userSizes[slot] : nullptr;
}

// The five fields from `nameField` on := the slot.
void Select(SettingsContext* ctx, int slot, uint16_t nameField) {
  FreeSizeSlot* s = SlotOf(ctx, slot);
  if (!s) return;
  WCHAR name[kNameChars] = {};
  AnsiToWide(name, s->name, kNameChars);
  if (FieldEntry* entry = FindFieldDescriptor(ctx, nameField)) SetFieldString(ctx, entry, name);
  // The block relies on consecutive ids: with the name at 935, width is 936, length 937, tray 938
  // and orientation 939.
  SetOptionChoice(ctx, uint16_t(nameField + 1), uint32_t(s->width));
  SetOptionChoice(ctx, uint16_t(nameField + 2), uint32_t(s->length));
  SetOptionValue(ctx, uint16_t(nameField + 3), s->tray);
  SetOptionValue(ctx, uint16_t(nameField + 4), s->orientation);
}
}  // namespace

void CopyFreeSizeSlotToOptions(SettingsContext* ctx, int slot) {
  FreeSizeSlot* s = SlotOf(ctx, slot);
  // Only the first ten slots have fields of their own; selecting accepts any slot below
  // kUserSizeSlotCount.
  if (!s || slot >= kRegisteredSlots) return;
  // Each slot takes four consecutive ids and no name, so slot 2 starts 8 ids after the first
  // width.
  uint16_t first = uint16_t(kField_wdmFreeSize1Width + 4 * slot);
  SetOptionChoice(ctx, first, uint32_t(s->width));
  SetOptionChoice(ctx, uint16_t(first + 1), uint32_t(s->length));
  SetOptionValue(ctx, uint16_t(first + 2), s->tray);
  SetOptionValue(ctx, uint16_t(first + 3), s->orientation);
}

void SelectFreeSizeSlot(SettingsContext* ctx, int slot) { Select(ctx, slot, kField_wdmFreeSizeName); }

void SelectSourceFreeSizeSlot(SettingsContext* ctx, int slot) { Select(ctx, slot, kField_wdmSrcFreeSizeName); }

void LoadFreeSizeByIndex(SettingsContext* ctx, int index) { SelectFreeSizeSlot(ctx, index); }

void LoadFreeSizeList(SettingsContext* ctx) {
  if (GetUpdateFlags(ctx) & kFreeSizesLoaded) return;
  for (int slot = 0; slot < kRegisteredSlots; ++slot) CopyFreeSizeSlotToOptions(ctx, slot);
  AddUpdateFlags(ctx, kFreeSizesLoaded);
}
