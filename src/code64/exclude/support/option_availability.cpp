// Whether an option, one of its values or the dialog control bound to it is
// available under the current settings.
#include "description/evaluator/evaluator.h"
#include "description/option_model/option_model_access.h"
#include "description/option_model/option_model_helpers.h"
#include "description/value_checks/option_value_checks.h"
#include "exclude/support/query_support.h"
#include "settings/catalogue/static_tables.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"

namespace {

// The bound control of a field, when the binding table names one that exists.
ControlRecord* BoundControl(uint16_t fieldId, SettingsContext* ctx, const PageRecord** pageOut) {
  const FieldPageBinding* binding = FindFieldPageControl(fieldId);
  if (!binding) return nullptr;
  const PageRecord* page = FindPageById(ctx, binding->pageId);
  if (!page) return nullptr;
  // The page is handed out even when the control is then not found, so callers should go by the
  // returned control.
  if (pageOut) *pageOut = page;
  return FindControlByControlId(ctx, page, binding->controlId);
}


}  // namespace

const OptionNode* GetFieldOptionNode(uint16_t fieldId, SettingsContext* ctx) {
  if (!ctx) return nullptr;
  const PageRecord* page = nullptr;
  if (ControlRecord* control = BoundControl(fieldId, ctx, &page)) {
    const OptionNode* node = GetOptionNodeByItemId(control->symbolId, ctx);
    // The control's node is used only if the page has bit 0x01 or 0x20 set and its own option is
    // not disabled. Otherwise the lookup falls back to the field's node, so a field without a
    // bound control still gets an answer.
    if (node && (page->flags & 0x21) && !IsOptionDisabled(ctx, page->symbolId)) return node;
  }
  return GetOptionNode(fieldId, ctx);
}

// A field without a bound control is passed over and nothing changes.
void BindFieldControlNode(uint16_t fieldId, SettingsContext* ctx) {
  if (ControlRecord* control = BoundControl(fieldId, ctx, nullptr))
    control->optionNode = GetOptionNodeByItemId(control->symbolId, ctx);
}

// Bit 1 of the flags asks for the disabled test and bit 2 for the hidden test; 3 asks for both,
// and 0 only whether the control exists on the page.
bool IsControlEnabled(SettingsContext* ctx, uint16_t pageId, uint16_t controlId, int flags) {
  const PageRecord* page = FindPageById(ctx, pageId);
  ControlRecord* control = page ? FindControlByControlId(ctx, page, controlId) : nullptr;
  if (!control) return false;
  // An item without constraints answers -1, which counts against it.
  if ((flags & 1) && IsItemDisabled(control->symbolId, 0, ctx) != 0) return false;
  if ((flags & 2) && IsItemHidden(control->symbolId, 0, ctx) != 0) return false;
  return true;
}

bool IsOptionControlOnPageEnabled(SettingsContext* ctx, uint16_t fieldId, uint16_t pageId) {
  const OptionNode* node = GetOptionNode(fieldId, ctx);
  if (!node) return false;
  uint16_t symbolId = LoadRecord<OptionNode>(node).symbolId;
  const PageRecord* page = pageId ? FindPageById(ctx, pageId) : nullptr;
  // Page 0 stands for no particular page and passes a null page to the search. A page number that
  // is given but unknown fails here, so that it does not turn into that wider search.
  if (pageId && !page) return false;
  if (!FindControlBySymbolId(ctx, page, symbolId)) return false;
  // Only an answer of exactly 0 counts as enabled; a negative one does not.
  return IsOptionValueDisabled(node, 0, ctx) == 0;
}

bool IsOptionControlEnabled(SettingsContext* ctx, uint16_t fieldId) {
  return IsOptionControlOnPageEnabled(ctx, fieldId, 0);
}

// The flags work as in IsControlEnabled, but for one value of the option. The option must be
// present and have a node whatever the flags say.
bool IsOptionValueAvailable(SettingsContext* ctx, uint16_t fieldId, uint16_t value, int flags) {
  if (!IsOptionPresent(ctx, nullptr, fieldId)) return false;
  const OptionNode* node = GetFieldOptionNode(fieldId, ctx);
  if (!node) return false;
  if ((flags & 1) && IsOptionValueDisabled(node, value, ctx)) return false;
  if ((flags & 2) && IsOptionValueHidden(node, value, ctx)) return false;
  return true;
}

// This goes from a stored field value back to the choice that stands for it, by walking the
// option's list and looking up each choice by name entry. The first match wins, and 0 means that
// there is none.
uint16_t FindChoiceByFieldValue(SettingsContext* ctx, uint16_t fieldId, uint32_t fieldValue) {
  const OptionNode* node = GetFieldOptionNode(fieldId, ctx);
  if (!node) return 0;
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v; v = GetNextValueOfListOption(node, v)) {
    uint16_t choice = uint16_t(LoadRecord<OptionValue>(v).choiceId);
    // Entries without a value are passed over, so that their value member cannot match by chance.
    const ValueNameEntry* name = FindValueName(fieldId, choice);
    if (name && name->hasValue && uint32_t(name->value) == fieldValue) return choice;
  }
  return 0;
}

// With trial 1 the value is set for the length of the test, so that the constraints are evaluated
// as if the user had chosen it. With other trial numbers the current setting is tested and value
// is ignored.
bool WouldRaiseConstraintMessage(SettingsContext* ctx, uint16_t fieldId, uint16_t stringId, uint32_t value,
                                 int trial) {
  FieldEntry* entry = FindFieldDescriptor(ctx, fieldId);
  if (!entry) return false;
  uint64_t remembered = GetFieldValue(ctx, entry);
  if (trial == 1) SetFieldValue(ctx, entry, value);
  bool raises = false;
  if (const OptionNode* node = GetOptionNode(fieldId, ctx)) {
    // The low 16 bits carry the symbol of the message; 0 means that there is none to look up.
    uint32_t symbol = GetOptionConditionalValue(node, ctx) & 0xFFFF;
    if (symbol > 0) {
      const MessageEntry* message = FindMessageBySymbolId(ctx, uint16_t(symbol));
      raises = message && message->stringId == stringId;
    }
  }
  // The old value must go back on each path, so the code between the two writes only records its
  // result and does not return.
  if (trial == 1) SetFieldValue(ctx, entry, remembered);
  return raises;
}

// Modes are marked in place in the shared list. For example, a mode with field value 16 is marked
// if choice 2672 is not disabled. A mark is only set here and not cleared, and the result counts
// the whole list, not just the marked modes.
int MarkEnabledLoadShareModes(SettingsContext* ctx) {
  // Choices of field 227 for the load-share values 0, 1, 2, 16, 17 and 18.
  static constexpr struct {
    uint32_t value;
    uint16_t choice;
  } kModeChoices[] = {{0, 2669}, {1, 2670}, {2, 2671}, {16, 2672}, {17, 2673}, {18, 2674}};
  LoadShareMode* modes = GetLoadShareModeList();
  int count = GetLoadShareModeCount();
  for (int i = 0; i < count; ++i)
    for (const auto& mode : kModeChoices)
      if (modes[i].fieldValue == mode.value && IsOptionValueDisabledById(kField_zdmLoadShare, mode.choice, ctx) == 0)
        modes[i].available = 1;
  return count;
}
