// The user free sizes of the work area and the free-size fields.
#pragma once

struct SettingsContext;

// The slot's size into the slot fields, tray and orientation.
void CopyFreeSizeSlotToOptions(SettingsContext* ctx, int slot);
// Fields 935 to 939 (or the source fields 940 to 944) := the slot.
void SelectFreeSizeSlot(SettingsContext* ctx, int slot);
void SelectSourceFreeSizeSlot(SettingsContext* ctx, int slot);
// The free size of a slot into fields 935 to 939.
void LoadFreeSizeByIndex(SettingsContext* ctx, int index);
// The registered user sizes into their slots, once until the flag is cleared.
void LoadFreeSizeList(SettingsContext* ctx);
