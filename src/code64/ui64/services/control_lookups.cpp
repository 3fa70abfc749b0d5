// Lookups of pages and controls and of the values bound to them.
#include "ui64/services/control_lookups.h"
#include "description/block/description_block.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "ui64/sheets/page_procedure.h"

namespace {

// Resolves windows, control ids and symbol ids to the page, control and field records of the
// context, and reads or sets field values through them. Window lookups walk the page table and
// each page's control array in order and return pointers into those arrays, so a caller works on
// the live record, not on a copy. The text functions check the control and its field entry
// themselves, while the choice functions pass the entry to the field layer as it stands.
PageRecord* PageAt(SettingsContext* ctx, int index) {
  return static_cast<PageRecord*>(ctx->pages->rows) + index;
}

ControlRecord* FindInPage(PageRecord* page, HWND window) {
  for (int i = 0; i < page->controlCount; ++i)
    if (page->controls[i].window == window) return &page->controls[i];
  return nullptr;
}

}  // namespace

PageRecord* FindPageByWindow(SettingsContext* ctx, HWND window) {
  if (!ctx || !ctx->pages || !window) return nullptr;
  for (int i = 0, n = TableCount(ctx->pages); i < n; ++i)
    if (GetPageWindow(PageAt(ctx, i)) == window) return PageAt(ctx, i);
  return nullptr;
}

ControlRecord* FindControlByWindow(SettingsContext* ctx, PageRecord* page, HWND window) {
  // A control without a window has null in its record, so a search for null would return the first
  // such control instead of none.
  if (!window) return nullptr;
  // With a page given, the context is not looked at, and a miss here does not go on to the other
  // pages.
  if (page) return FindInPage(page, window);
  if (!ctx || !ctx->pages) return nullptr;
  for (int i = 0, n = TableCount(ctx->pages); i < n; ++i)
    if (ControlRecord* control = FindInPage(PageAt(ctx, i), window)) return control;
  return nullptr;
}

uint32_t GetControlChoice(SettingsContext* ctx, const ControlRecord* control) {
  return control ? GetFieldChoice(ctx, control->field.entry) : 0;
}

uint32_t SetControlChoice(SettingsContext* ctx, ControlRecord* control, uint32_t choice) {
  return control ? SetFieldChoice(ctx, control->field.entry, choice) : 0;
}

BYTE* GetControlText(SettingsContext* ctx, uint16_t controlId, WCHAR* buffer) {
  const ControlRecord* control = FindControlByControlId(ctx, nullptr, controlId);
  if (!control || !control->field.entry) return nullptr;
  return GetFieldString(ctx, control->field.entry, buffer);
}

void SetControlText(SettingsContext* ctx, uint16_t controlId, const WCHAR* text) {
  const ControlRecord* control = FindControlByControlId(ctx, nullptr, controlId);
  if (control && control->field.entry) SetFieldString(ctx, control->field.entry, text);
}

uint32_t GetChoiceBySymbolId(SettingsContext* ctx, uint16_t symbolId, FieldEntry** entry) {
  FieldEntry* field = FindFieldBySymbolId(ctx, symbolId);
  // Stored also when the lookup finds nothing, so the caller's pointer does not keep an old value.
  if (entry) *entry = field;
  return GetFieldChoice(ctx, field);
}

uint16_t GetValueChoiceId(const OptionNode* node, const void* value, const ValueConstraintEntry** entry) {
  // Cleared before the first return, so each path that yields no entry leaves null behind.
  if (entry) *entry = nullptr;
  if (!node || !value) return 0;
  const OptionNode n = LoadRecord<OptionNode>(node);
  uint16_t choice = 0;
  // Only the low byte of the type selects the kind; higher bits are ignored.
  switch (n.type & 0xFF) {
    case kUiPickOne:
    case kUiPickMany: choice = uint16_t(LoadRecord<OptionValue>(value).choiceId); break;
    case kUiString: choice = LoadRecord<uint16_t>(value); break;
    default: return 0;
  }
  // This is the head of the option's whole list, not the entry that belongs to `choice`; matching
  // the two is left to the caller.
  if (entry && choice && n.constraints) *entry = LoadRecord<ConstraintSet>(n.constraints).values;
  return choice;
}

const uint16_t* GetControlExtraRecord(const ControlRecord* control, uint16_t kind) {
  if (!control || !control->extraRecord) return nullptr;
  return control->extraRecord[0] == kind ? control->extraRecord : nullptr;
}

ControlRecord* FindControlAtPoint(PageRecord* page, int x, int y) {
  if (!page) return nullptr;
  // Walking backwards makes the first hit the last in table order: if controls 2 and 7 both hold
  // the point, 7 is returned.
  for (int i = page->controlCount - 1; i >= 0; --i) {
    ControlRecord* control = &page->controls[i];
    RECT rect;
    // GetWindowRect comes last because it needs a window and fills `rect` only on success; a
    // control whose rectangle cannot be had is passed over.
    if (!control->window || (control->state & kControlHiddenBits) || !GetWindowRect(control->window, &rect)) continue;
    // A rectangle from 10 to 20 takes x = 10 to 19, so of two controls sharing an edge only one
    // matches.
    if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) return control;
  }
  return nullptr;
}
