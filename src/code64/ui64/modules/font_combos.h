// Font combos of the stamp, header/footer and copy-protect dialogs: the
// screen's TrueType families (no vertical '@' faces), with the face kept in
// a 32-byte text field of the settings.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;
struct PageRecord;

// Fills the combo with the families (item data = index) and selects the
// field's face; a face not installed selects the default face, else item 0.
// The selected item's text is stored in the field.
void FillFontCombo(SettingsContext* ctx, PageRecord* page, HWND combo, uint16_t faceField);
// Stores the combo's selected face in the field.
void SelectFontFromCombo(SettingsContext* ctx, PageRecord* page, HWND combo, uint16_t faceField);
// After a default button: selects the default face (or, while the defaults or
// the header/footer settings are locked, the field's current face) and stores it.
void ResetFontCombo(SettingsContext* ctx, PageRecord* page, uint16_t comboId, uint16_t faceField);
// Shows the field's face: its item selected when the combo holds it, else
// the selection left as it is. Nothing is stored.
void ShowFontComboFace(SettingsContext* ctx, HWND combo, uint16_t faceField);
