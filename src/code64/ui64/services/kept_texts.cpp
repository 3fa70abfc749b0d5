// Typed texts checked against the ANSI code page before they are stored.
#include "ui64/services/kept_texts.h"
#include <string>
#include <vector>
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/control_extra_records.h"
#include "settings/catalogue/control_type_ids.h"
#include "settings/context/context.h"
#include "settings/fields/field_type.h"
#include "settings/text/ansi_text.h"
#include "ui64/resources/model_string_ids.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/message_box_forms.h"

namespace {

// A text edit whose text goes into a field of the settings record; the
// summaries and lists shown in edits store nothing.
bool StoresTypedText(const ControlRecord& control) {
  if (control.controlType != kControlType_TextEdit && control.controlType != kControlType_TextEdit62) return false;
  if (!control.window || GetControlExtraRecord(&control, kExtraListDisplay)) return false;
  if (GetWindowLongPtrW(control.window, GWL_STYLE) & ES_READONLY) return false;
  const FieldEntry* entry = control.field.entry;
  return entry && FieldTypeBlock(uint32_t(entry->type)) != 0;
}

// The edit and the windows it is a child of are shown and enabled: an edit on
// a page out of view, or on a sheet behind a modal one, is named, not focused.
bool InView(HWND edit) {
  for (HWND w = edit; w; w = GetParent(w)) {
    if (!IsWindowVisible(w) || !IsWindowEnabled(w)) return false;
    if (!(GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD)) break;
  }
  return true;
}

// Set while a refusal's message is shown. The message box takes the focus
// from the edit it names, whose leaving checks the same text again: that
// check refuses it without a second message over the first.
bool gTellingRefusal = false;

bool RefuseUnkeptTextsOf(SettingsContext* ctx, HWND parent, PageRecord* page) {
  for (int i = 0; i < page->controlCount; ++i)
    if (StoresTypedText(page->controls[i]) && RefuseUnkeptEditText(ctx, parent, page->controls[i].window, true))
      return true;
  return false;
}

}  // namespace

bool RefuseUnkeptEditText(SettingsContext* ctx, HWND parent, HWND edit, bool tell) {
  if (!edit) return false;
  std::vector<WCHAR> text(kTextBufferChars + 1, 0);
  GetWindowTextW(edit, text.data(), kTextBufferChars);
  const std::u16string lacked = CharactersAnsiLacks(text.data());
  if (lacked.empty()) return false;
  if (!tell || gTellingRefusal) return true;
  gTellingRefusal = true;
  ShowMessageWithText(ctx, parent, kString_CharactersNotKept, lacked.c_str());
  gTellingRefusal = false;
  if (!InView(edit)) return true;
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  return true;
}

bool RefuseUnkeptPageTexts(SettingsContext* ctx, PageRecord* page) {
  return page && page->window && RefuseUnkeptTextsOf(ctx, page->window, page);
}

bool RefuseUnkeptOpenTexts(SettingsContext* ctx, HWND parent) {
  if (!ctx || !ctx->pages) return false;
  auto* pages = static_cast<PageRecord*>(ctx->pages->rows);
  for (int i = 0, n = TableCount(ctx->pages); i < n; ++i)
    if (pages[i].window && RefuseUnkeptTextsOf(ctx, parent, &pages[i])) return true;
  return false;
}
