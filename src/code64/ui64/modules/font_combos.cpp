/*
 * Fills font combo boxes with the screen's font families and keeps the chosen face and a settings
 * field in step. Filling comes first, as the other functions only search or read items already in
 * the combo. Filling, choosing and resetting all finish by storing the text of the selected item
 * in the field, so the field follows the list and may change when its old face is not installed.
 * ShowFontComboFace works the other way and moves only the selection.
 */
#include "ui64/modules/font_combos.h"
#include <vector>
#include "persistence/user_lists/user_lists.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/lock_checks.h"
#include "ui64/modules/font_substitution.h"

namespace {

constexpr int kFaceNameChars = LF_FACESIZE;

// The first item whose text equals `face` exactly (CB_FINDSTRINGEXACT
// ignores case), or -1.
int FindExactFace(HWND combo, const WCHAR* face) {
  const int count = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  std::vector<WCHAR> text;
  for (int i = 0; i < count; ++i) {
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(i), 0);
    if (length < 0) continue;
    // The reported length leaves out the terminator. CB_GETLBTEXT takes no buffer size, so the
    // buffer has to fit the item in advance.
    text.assign(size_t(length) + 1, 0);
    SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text.data()));
    if (lstrcmpW(text.data(), face) == 0) return i;
  }
  return -1;
}

// The text of the selected item, bounded to a face name; empty without one.
void SelectedFace(HWND combo, WCHAR (&face)[kFaceNameChars]) {
  face[0] = 0;
  const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (selected < 0) return;
  const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, WPARAM(selected), 0);
  if (length < 0) return;
  std::vector<WCHAR> text(size_t(length) + 1, 0);
  SendMessageW(combo, CB_GETLBTEXT, WPARAM(selected), LPARAM(text.data()));
  // Cuts a longer item to 31 characters and the terminator.
  lstrcpynW(face, text.data(), kFaceNameChars);
}

void StoreFace(SettingsContext* ctx, uint16_t faceField, const WCHAR* face) {
  // A field without a descriptor is skipped, and the selection stays visible but unstored.
  if (FieldEntry* entry = FindFieldDescriptor(ctx, faceField)) SetFieldString(ctx, entry, face);
}

// Selects the first item equal to `face`, else item 0; the selected text is stored.
void SelectFaceOrFirst(SettingsContext* ctx, HWND combo, uint16_t faceField, const WCHAR* face) {
  int index = FindExactFace(combo, face);
  if (index < 0) index = 0;
  SendMessageW(combo, CB_SETCURSEL, WPARAM(index), 0);
  WCHAR selected[kFaceNameChars];
  SelectedFace(combo, selected);
  StoreFace(ctx, faceField, selected);
}

}  // namespace

void FillFontCombo(SettingsContext* ctx, PageRecord*, HWND combo, uint16_t faceField) {
  if (!ctx || !ctx->workArea || !combo) return;
  ControlRecord target{};
  target.window = combo;
  // The callback reaches the combo through a control record in which only the window is set, and
  // uses the work area's text buffer, hence the workArea test above.
  FontEnumContext enumeration{ctx, &target, ctx->workArea->textBuffer};
  // The desktop's device context: the families every window can show.
  if (HDC screen = GetDC(nullptr)) {
    EnumFontFamiliesW(screen, nullptr, AddFontFamilyEntry, reinterpret_cast<LPARAM>(&enumeration));
    ReleaseDC(nullptr, screen);
  }
  const int count = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  // Numbered after the enumeration, when no further insertion can shift the indices.
  for (int i = 0; i < count; ++i) SendMessageW(combo, CB_SETITEMDATA, WPARAM(i), LPARAM(i));

  WCHAR face[kTextBufferChars] = {};
  if (const FieldEntry* entry = FindFieldDescriptor(ctx, faceField)) GetFieldString(ctx, entry, face);
  int index = FindExactFace(combo, face);
  // The fallback order is the stored face, the default font, then item 0.
  if (index < 0) {
    WCHAR standard[kFaceNameChars] = {};
    GetDefaultFontName(ctx, standard);
    index = FindExactFace(combo, standard);
  }
  if (index < 0) index = 0;
  SendMessageW(combo, CB_SETCURSEL, WPARAM(index), 0);
  WCHAR selected[kFaceNameChars];
  SelectedFace(combo, selected);
  // CB_SETCURSEL raises no CBN_SELCHANGE, so the field has to be stored here.
  StoreFace(ctx, faceField, selected);
}

void ShowFontComboFace(SettingsContext* ctx, HWND combo, uint16_t faceField) {
  if (!ctx || !combo) return;
  WCHAR face[kTextBufferChars] = {};
  if (const FieldEntry* entry = FindFieldDescriptor(ctx, faceField)) GetFieldString(ctx, entry, face);
  const int index = FindExactFace(combo, face);
  // A face missing from the list leaves the selection as it is, and an unchanged one is not set
  // again.
  if (index >= 0 && SendMessageW(combo, CB_GETCURSEL, 0, 0) != index) SendMessageW(combo, CB_SETCURSEL, WPARAM(index), 0);
}

void SelectFontFromCombo(SettingsContext* ctx, PageRecord*, HWND combo, uint16_t faceField) {
  if (!ctx || !combo) return;
  WCHAR selected[kFaceNameChars];
  SelectedFace(combo, selected);
  StoreFace(ctx, faceField, selected);
}

void ResetFontCombo(SettingsContext* ctx, PageRecord* page, uint16_t comboId, uint16_t faceField) {
  if (!ctx || !page || !page->window) return;
  HWND combo = GetDlgItem(page->window, comboId);
  if (!combo) return;
  WCHAR face[kTextBufferChars] = {};
  // Under these locks the page's face is read from its field and kept, instead of being replaced
  // by the default font.
  const bool keepCurrent =
      (page->pageId == kDialog_DIALOG_MARGIN && (IsDefaultLocked(ctx) || IsHeaderFooterLocked(ctx))) ||
      (page->pageId == kDialog_DIALOG_ILLEGALCOPY_PROTECT && IsDefaultLocked(ctx));
  if (keepCurrent) {
    const uint16_t field = page->pageId == kDialog_DIALOG_MARGIN ? kField_zdmHFFontName : kField_zdmCopyProtectFontName;
    if (const FieldEntry* entry = FindFieldDescriptor(ctx, field)) GetFieldString(ctx, entry, face);
  } else {
    GetDefaultFontName(ctx, face);
  }
  SelectFaceOrFirst(ctx, combo, faceField, face);
}
