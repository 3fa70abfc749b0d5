// The per-type extra records that control rows point to. The first 16-bit word
// of every record is its kind; the check list's plain field-id array has none
// (its first id matches no kind). All of them are read-only catalogue data.
#pragma once
#include <cstddef>
#include <cstdint>

enum ControlExtraKind : uint16_t {
  kExtraAdjustmentFields = 1,  // pictures (type 2)
  kExtraSlider = 3,            // sliders (type 84)
  kExtraListDisplay = 4,       // owner-drawn combos (type 48), status edits (type 61)
  kExtraSpinGroup = 5,         // auto-repeat buttons (type 21)
  kExtraTabPages = 6,          // tab controls (type 104)
  kExtraPreview = 8,           // watermark previews (type 2)
  kExtraTwoLineCaption = 9,    // buttons of types 21 and 24
};

// Kind 1: six words whose choices adjust a picture's colours. The catalogue
// holds control ids there; binding replaces them with field ids.
struct AdjustmentFieldsRecord {
  uint16_t kind;
  uint16_t unused[2];
  uint16_t fields[6];
};
static_assert(sizeof(AdjustmentFieldsRecord) == 18 && offsetof(AdjustmentFieldsRecord, fields) == 6);

// Kind 3: the steps of a slider, used only when it has a track picture.
struct SliderRecord {
  uint16_t kind;
  int16_t lineStep;
  int16_t pageStep;
  uint16_t trackPictureId;  // 0: no picture
};
static_assert(sizeof(SliderRecord) == 8 && offsetof(SliderRecord, trackPictureId) == 6);

// Kind 4 on an owner-drawn combo: whether hidden values are listed greyed,
// and the picture that marks them.
struct ListDisplayRecord {
  uint16_t kind;
  uint16_t zero;
  uint32_t greyedValuesShown;
  uint16_t markerPictureId;
  uint16_t pad;
};
static_assert(sizeof(ListDisplayRecord) == 12 && offsetof(ListDisplayRecord, greyedValuesShown) == 4 &&
              offsetof(ListDisplayRecord, markerPictureId) == 8);

// One line of a settings summary: a label string, then the text of a switch
// or value setting, each named by its symbol (0 = none).
struct SummaryItem {
  uint16_t label;
  uint16_t switchSymbol;
  uint16_t valueSymbol;
};
static_assert(sizeof(SummaryItem) == 6);

// Kind 4 on a status edit: the summary lines the edit shows. The words where
// a combo's record keeps its display flag stay 0.
struct SummaryItemList {
  uint16_t kind;
  uint16_t itemCount;
  uint32_t zero;
  const SummaryItem* items;
};
static_assert(sizeof(SummaryItemList) == 16 && offsetof(SummaryItemList, items) == 8);

// Kind 5: the controls an auto-repeat button steps, each by its own step.
struct SpinGroupEntry {
  uint16_t targetControlId;
  uint16_t zero[7];
  int16_t step;
  uint16_t zero2[3];
};
static_assert(sizeof(SpinGroupEntry) == 24 && offsetof(SpinGroupEntry, step) == 16);

struct SpinGroupRecord {
  uint16_t kind;
  int16_t entryCount;
  uint32_t unread;
  const SpinGroupEntry* entries;
};
static_assert(sizeof(SpinGroupRecord) == 16 && offsetof(SpinGroupRecord, entries) == 8);

// Kind 6: the dialog items of each tab of a tab control.
struct TabPageEntry {
  uint16_t labelStringId;
  int16_t controlCount;
  uint32_t pad;
  const uint16_t* controlIds;
};
static_assert(sizeof(TabPageEntry) == 16 && offsetof(TabPageEntry, controlIds) == 8);

struct TabPagesRecord {
  uint16_t kind;
  int16_t tabCount;
  uint32_t unread;
  const TabPageEntry* tabs;
};
static_assert(sizeof(TabPagesRecord) == 16 && offsetof(TabPagesRecord, tabs) == 8);

// Kind 8: where the watermark preview reads its fourteen properties. The
// catalogue holds the fields' symbol ids; binding replaces them with field ids.
struct PreviewRecord {
  uint16_t kind;
  uint16_t fields[14];
};
static_assert(sizeof(PreviewRecord) == 30 && offsetof(PreviewRecord, fields) == 2);

// Kind 9: a button caption on two lines.
struct TwoLineCaptionRecord {
  uint16_t kind;
  uint16_t firstStringId;
  uint16_t secondStringId;
  uint16_t unread;
  uint32_t separator;
};
static_assert(sizeof(TwoLineCaptionRecord) == 12 && offsetof(TwoLineCaptionRecord, separator) == 8);

// The records the control rows of the catalogue name.
extern const AdjustmentFieldsRecord kSampleAdjustmentFields;
extern const SliderRecord kBrightnessSlider;
extern const SliderRecord kContrastSlider;
extern const SliderRecord kCopyProtectDensitySlider;
extern const SliderRecord kPlainSlider;
extern const ListDisplayRecord kGreyedValuesCombo;
extern const SummaryItemList kStatusDialogSummary;
extern const SummaryItemList kPresetSummary;
extern const SummaryItemList kVersionSummary;
extern const SummaryItemList kLimitationSummary;
extern const SpinGroupRecord kColorBalanceDown;
extern const SpinGroupRecord kColorBalanceUp;
extern const PreviewRecord kWatermarkPreview;
// The check list's record: a plain array of field ids, one per row of the
// hidden-function list, without a kind word.
struct CheckListFields {
  uint16_t ids[96];
};
extern const CheckListFields kHiddenFunctionFields;
