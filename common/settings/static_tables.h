// Small read-only tables of the settings model.
#pragma once
#include <cstdint>

// A resolution: its code and dots per inch. The table ends with a row of zeros.
struct ResolutionEntry {
  uint16_t code;
  uint16_t xDpi;
  uint16_t yDpi;
};
static_assert(sizeof(ResolutionEntry) == 6);

const ResolutionEntry* GetResolutionTable();

// 1 when a paper size is in the fit-paper list of a default fit size. The
// list of this model is empty, so the answer is always 0.
int IsSizeInFitPaperList(uint16_t fitSize, uint16_t paperSize);

// A custom-media slot: medium n (1 to 16), its choice id (13707 + n) and its
// base-type (quota), name and name character-set fields.
struct CustomMediaSlot {
  uint16_t number;
  uint16_t choiceId;
  uint16_t quotField;
  uint16_t nameField;
  uint16_t nameCharSetField;
};
static_assert(sizeof(CustomMediaSlot) == 10);

// The sixteen custom-media slots, ended by a row of zeros.
const CustomMediaSlot* GetCustomMediaFieldTableS1();
// The slot whose choice id is the given one (a search that stops at the
// end row), or none.
const CustomMediaSlot* FindCustomMediaSlotByChoice(uint32_t choiceId);

// A field's place in the dialogs: the page and control that show it.
struct FieldPageBinding {
  uint16_t fieldId;
  uint16_t pageId;
  uint16_t controlId;
};
static_assert(sizeof(FieldPageBinding) == 6);
const FieldPageBinding* GetFieldPageBindings();
int GetFieldPageBindingCount();

// Turns the reported punch unit of a finisher (0, 132, 133 or 134) into the
// specific finisher option fields.
struct SettingsContext;
void ApplyFinisherOutputTypes(uint32_t code, SettingsContext* ctx);
