// The user free sizes: each a five-field set in a section of the
// user-settings INI, mirrored in a slot of the work area and its slot fields.
#include "persistence/user_lists/free_size_list.h"

#include <cstring>
#include "persistence/ini/ini_access.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/system/process_locks.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/context.h"
#include "settings/context/option_helpers.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/library_variant.h"
#include "settings/text/ansi_text.h"

namespace {
// Set once LoadFreeSizeList has filled the slots. While it stands, a second call returns at once,
// so it cannot overwrite changes that so far exist only in the work area.
constexpr DWORD kFreeSizesLoaded = 0x4000000;
constexpr int kSlotNameBytes = 63;
// Resource string of slot 0's default name; the slot number is added to it, so slot 9 takes string
// 118.
constexpr UINT kSlotDefaultNameString = 109;

// Gives null for a missing context, a missing work area or a slot number out of range, so Select,
// Capture and CopyFreeSizeSlotToOptions need only one test before they use the slot.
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
  // The fields are reached by their distance from the name field, so their ids must stay
  // consecutive: from 935 the width is 936, the length 937, the tray 938 and the orientation 939;
  // from 940 they are 941 to 944.
  SetOptionChoice(ctx, uint16_t(nameField + 1), uint32_t(s->width));
  SetOptionChoice(ctx, uint16_t(nameField + 2), uint32_t(s->length));
  SetOptionValue(ctx, uint16_t(nameField + 3), s->tray);
  SetOptionValue(ctx, uint16_t(nameField + 4), s->orientation);
}

// The slot := the five fields from `nameField` on; its default names from
// the resource library (the graphics library keeps the user's name there).
void Capture(SettingsContext* ctx, int slot, uint16_t nameField) {
  FreeSizeSlot* s = SlotOf(ctx, slot);
  if (!s) return;
  WCHAR name[kNameChars] = {};
  // Without a descriptor for the name field the text stays empty, and the slot's name is then
  // overwritten with an empty one.
  if (FieldEntry* entry = FindFieldDescriptor(ctx, nameField)) GetFieldString(ctx, entry, name);
  WideToAnsi(s->name, name, kSlotNameBytes);
  s->width = int32_t(GetOptionChoice(ctx, uint16_t(nameField + 1)));
  s->length = int32_t(GetOptionChoice(ctx, uint16_t(nameField + 2)));
  s->tray = uint16_t(GetOptionValue(ctx, uint16_t(nameField + 3)));
  s->orientation = uint16_t(GetOptionValue(ctx, uint16_t(nameField + 4)));
  WCHAR defaultName[kNameChars] = {};
  if (GetHostLibrary() == kHostGraphics)
    lstrcpynW(defaultName, name, kNameChars);
  else
    LoadResourceString(ctx, kSlotDefaultNameString + UINT(slot), defaultName, kNameChars, 1);
  WideToAnsi(s->defaultName, defaultName, kSlotNameBytes);
  WideToAnsi(s->defaultNameCopy, defaultName, kSlotNameBytes);
}

// What a slot's section stores: its name, size, tray and orientation.
bool SameStoredFreeSize(const FreeSizeSlot& a, const FreeSizeSlot& b) {
  // The default names are left out because they are not part of what the section stores. The name
  // comparison ends at the terminator, so leftover bytes behind it do not make two slots differ.
  return std::strncmp(a.name, b.name, sizeof a.name) == 0 && a.width == b.width && a.length == b.length &&
         a.tray == b.tray && a.orientation == b.orientation;
}

// The slot as its section holds it now.
void RememberStoredFreeSize(SettingsContext* ctx, int slot) {
  // Must run after each successful read or write of a section: SaveChangedFreeSizes takes any
  // difference between the two copies for a change made in this context.
  ctx->workArea->storedUserSizes[slot] = ctx->workArea->userSizes[slot];
}

// Run before a restore, so that a field the transfer does not write holds empty or zero and not
// the value of the slot loaded before it.
void ClearFields(SettingsContext* ctx, uint16_t nameField) {
  if (FieldEntry* entry = FindFieldDescriptor(ctx, nameField)) SetFieldString(ctx, entry, u"");
  for (uint16_t id = uint16_t(nameField + 1); id <= nameField + 4; ++id) SetOptionValue(ctx, id, 0);
}
}  // namespace

int GetFreeSizeSlotCount(SettingsContext*) { return kRegisteredFreeSizes; }

// Returns the buffer so that the call can stand inside another one. Index 3 gives "FreeSize3"
// followed by the language part; a null buffer is passed back untouched.
WCHAR* FormatFreeSizeSection(WCHAR* buffer, int index, SettingsContext* ctx) {
  if (buffer) wsprintfW(buffer, u"%s%d%s", kFreeSizeSectionPrefix, index, GetLanguageSection(ctx));
  return buffer;
}

void LoadFreeSizeByIndex(SettingsContext* ctx, int index) {
  if (!ctx) return;
  WCHAR section[kSectionChars];
  FormatFreeSizeSection(section, index, ctx);
  ClearFields(ctx, kField_wdmFreeSizeName);
  TransferUserIniSection(ctx, section, kTransferFreeSize, false);
  PublishFreeSizeSection(ctx, section);
}

void LoadSourceFreeSizeByIndex(SettingsContext* ctx, int index) {
  if (!ctx) return;
  WCHAR section[kSectionChars];
  // No publishing follows here: the slot fields mirror the edited set at 935 to 939, and this set
  // only serves as the source of a conversion.
  ClearFields(ctx, kField_wdmSrcFreeSizeName);
  TransferUserIniSection(ctx, FormatFreeSizeSection(section, index, ctx), kTransferSourceFreeSize, false);
}

int SaveFreeSizeByIndex(SettingsContext* ctx, int index) {
  if (!ctx) return 0;
  WCHAR section[kSectionChars];
  FormatFreeSizeSection(section, index, ctx);
  int result = TransferUserIniSection(ctx, section, kTransferFreeSize, true);
  // The slot fields are brought up to date whatever the transfer returned; the result handed back
  // is the transfer's alone.
  PublishFreeSizeSection(ctx, section);
  return result;
}

int PublishFreeSizeSection(SettingsContext* ctx, const WCHAR* section) {
  if (!ctx || !section) return 0;
  for (int n = 0; n < kRegisteredFreeSizes; ++n) {
    WCHAR name[kSectionChars];
    // The slot number is found by building each slot's section name and comparing, so a caller
    // needs only the section, and a section of another language matches none.
    if (lstrcmpW(FormatFreeSizeSection(name, n, ctx), section) != 0) continue;
    // Each slot owns four consecutive fields: width, length, tray and orientation. Slot 2
    // therefore starts 8 ids after the first slot's width.
    const uint16_t first = uint16_t(kField_wdmFreeSize1Width + 4 * n);
    for (uint16_t k = 0; k < 4; ++k)
      SetOptionValue(ctx, uint16_t(first + k), GetOptionValue(ctx, uint16_t(kField_wdmFreeSizeWidth + k)));
    return 1;
  }
  return 0;
}

void CopyFreeSizeSlotToOptions(SettingsContext* ctx, int slot) {
  FreeSizeSlot* s = SlotOf(ctx, slot);
  // The work area's slot count is a separate constant. A slot from kRegisteredFreeSizes on has no
  // slot fields, and the id computed below would belong to some other field.
  if (!s || slot >= kRegisteredFreeSizes) return;
  uint16_t first = uint16_t(kField_wdmFreeSize1Width + 4 * slot);
  SetOptionChoice(ctx, first, uint32_t(s->width));
  SetOptionChoice(ctx, uint16_t(first + 1), uint32_t(s->length));
  SetOptionValue(ctx, uint16_t(first + 2), s->tray);
  SetOptionValue(ctx, uint16_t(first + 3), s->orientation);
}

void CaptureFreeSizeSlot(SettingsContext* ctx, int slot) { Capture(ctx, slot, kField_wdmFreeSizeName); }

void CaptureSourceFreeSizeSlot(SettingsContext* ctx, int slot) { Capture(ctx, slot, kField_wdmSrcFreeSizeName); }

void SelectFreeSizeSlot(SettingsContext* ctx, int slot) { Select(ctx, slot, kField_wdmFreeSizeName); }

void SelectSourceFreeSizeSlot(SettingsContext* ctx, int slot) { Select(ctx, slot, kField_wdmSrcFreeSizeName); }

void LoadFreeSizeList(SettingsContext* ctx) {
  if (!ctx || (GetUpdateFlags(ctx) & kFreeSizesLoaded)) return;
  // Loading a slot goes through the edit fields 935 to 939, so the settings are pushed first;
  // otherwise the last section read would replace what is being edited.
  PushSettingsUndo(ctx);
  for (int slot = 0; slot < kRegisteredFreeSizes; ++slot) {
    LoadFreeSizeByIndex(ctx, slot);
    CaptureFreeSizeSlot(ctx, slot);
    RememberStoredFreeSize(ctx, slot);
  }
  PopSettingsUndo(ctx, 1);
  // Done after the pop, so that the slot fields hold the loaded sizes whatever the pop has put
  // back.
  for (int slot = 0; slot < kRegisteredFreeSizes; ++slot) CopyFreeSizeSlotToOptions(ctx, slot);
  AddUpdateFlags(ctx, kFreeSizesLoaded);
}

int SaveChangedFreeSizes(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return 0;
  // Stays 1 when no slot was changed, as nothing then failed to be stored.
  int saved = 1;
  // Two sheets of printers that share the file each store their own
  // changes: what one stored between the other's read and save stays.
  LockSettingsMutex(ctx);
  {
    // The inner block ends the undo scope while the mutex is still held, and before the slot
    // fields are written below.
    SettingsUndoScope undo(ctx);
    for (int slot = 0; slot < kRegisteredFreeSizes; ++slot) {
      const FreeSizeSlot& s = ctx->workArea->userSizes[slot];
      if (SameStoredFreeSize(s, ctx->workArea->storedUserSizes[slot])) {
        LoadFreeSizeByIndex(ctx, slot);
        CaptureFreeSizeSlot(ctx, slot);
      } else {
        SelectFreeSizeSlot(ctx, slot);
        if (!SaveFreeSizeByIndex(ctx, slot)) {
          // Skipping RememberStoredFreeSize keeps the slot different from its stored copy, so the
          // next call tries to store it again.
          saved = 0;
          continue;
        }
      }
      RememberStoredFreeSize(ctx, slot);
    }
  }
  UnlockSettingsMutex(ctx);
  for (int slot = 0; slot < kRegisteredFreeSizes; ++slot) CopyFreeSizeSlotToOptions(ctx, slot);
  return saved;
}
