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

// The lock vocabulary map: the field each "BF_" choice locks. Ends with a row of zeros.
struct LockVocabularyEntry {
  uint16_t choiceId;
  uint16_t fieldId;
};
static_assert(sizeof(LockVocabularyEntry) == 4);
constexpr int kLockVocabularyRows = 1992;  // with the end row
const LockVocabularyEntry* GetLockVocabularyMap();

// A field's place in the dialogs.
struct FieldPageBinding {
  uint16_t fieldId;
  uint16_t pageId;
  uint16_t controlId;
};
static_assert(sizeof(FieldPageBinding) == 6);
const FieldPageBinding* GetFieldPageBindings();
int GetFieldPageBindingCount();

// A row of the custom paper size limits, sizes in 1200-dpi dots. A row with
// tray 0 ends the table.
constexpr int16_t kPlatformNt = 2, kPlatformBoth = 3;  // the platforms a row applies to
struct CustomSizeLimitEntry {
  int16_t platform;  // kPlatformNt, kPlatformBoth, or 1 for Windows 9x
  int16_t tray;
  int16_t orientation;
  int32_t metric[4];  // length max, length min, width max, width min
  int32_t inch[4];    // the same for inch display
};
const CustomSizeLimitEntry* GetCustomSizeLimitTable();

// 1 for the text fields whose INI value replaces the stored text only when the key is present.
int IsKeyPresenceTextField(uint16_t fieldId);
// 1: job-user fields and the job-control companion are in use.
int IsJobControlEnabled();
// 1 for the eight finisher device codes.
int IsFinisherDeviceCode(uint32_t code);
// Turns the reported punch unit of a finisher (0, 132, 133 or 134) into the
// specific finisher option fields; nothing while zdmLanguageID is 0.
struct SettingsContext;
void ApplyFinisherOutputTypes(uint32_t code, SettingsContext* ctx);
// The reply-parser entry of items that need no handling.
void IgnoreBidiReplyItem(void* a, void* b, void* c, void* d);
