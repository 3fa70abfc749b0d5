// The user free sizes: ten sections "FreeSize<n><lang>" of the user-settings
// INI, the slots of the work area and their slot fields, and the free-size
// fields that the dialogs edit (935 to 939) or convert from (940 to 944).
#pragma once
#include <windows.h>

struct SettingsContext;

constexpr int kRegisteredFreeSizes = 10;
inline constexpr WCHAR kFreeSizeSectionPrefix[] = u"FreeSize";

int GetFreeSizeSlotCount(SettingsContext* ctx);
WCHAR* FormatFreeSizeSection(WCHAR* buffer, int index, SettingsContext* ctx);
// Clears fields 935 to 939, restores them from section n, then publishes them.
void LoadFreeSizeByIndex(SettingsContext* ctx, int index);
// Clears fields 940 to 944 and restores them from section n.
void LoadSourceFreeSizeByIndex(SettingsContext* ctx, int index);
// Saves fields 935 to 939 to section n, then publishes them.
int SaveFreeSizeByIndex(SettingsContext* ctx, int index);
// The slot fields of the slot whose section is `section` := fields 936 to 939;
// 0 when no slot has that section.
int PublishFreeSizeSection(SettingsContext* ctx, const WCHAR* section);
// The stored free sizes into their slots and slot fields, once until the
// pending flag 0x4000000 is cleared.
void LoadFreeSizeList(SettingsContext* ctx);
// Under the settings mutex: each slot this context changed since its section
// was last read or written is stored, and every other slot is read again,
// so what another process stored meanwhile is kept and shown; then the slot
// fields. The current settings are left as they were. 1 when every changed
// slot was stored.
int SaveChangedFreeSizes(SettingsContext* ctx);
// The slot's size into the slot fields, tray and orientation.
void CopyFreeSizeSlotToOptions(SettingsContext* ctx, int slot);
// The slot := fields 935 to 939 (or the source fields 940 to 944).
void CaptureFreeSizeSlot(SettingsContext* ctx, int slot);
void CaptureSourceFreeSizeSlot(SettingsContext* ctx, int slot);
// Fields 935 to 939 (or the source fields 940 to 944) := the slot.
void SelectFreeSizeSlot(SettingsContext* ctx, int slot);
void SelectSourceFreeSizeSlot(SettingsContext* ctx, int slot);
