// The extra records of the catalogue's control rows.
#include "settings/catalogue/control_extra_records.h"
#include <array>
#include "settings/fields/field_ids.h"

namespace {

// The symbol that names a field: the symbols of the fields the watermark
// preview reads, as the catalogue stores them until binding resolves them.
constexpr uint16_t kSymbolWmChar = 622;       // ZPD_IDC_STAMP_CHAR_EDIT_CHAR
constexpr uint16_t kSymbolWmFontName = 649;   // ZPD_WmFontName
constexpr uint16_t kSymbolWmFontStyle = 656;  // ZPD_IDC_STAMP_CHAR_CHOICE_FONTSTYLE
constexpr uint16_t kSymbolWmEffect = 635;     // ZPD_IDC_STAMP_CHAR_CHOICE_EFFECT
constexpr uint16_t kSymbolWmColor = 652;      // ZPD_IDC_STAMP_CHAR_CHOICE_COLOR
constexpr uint16_t kSymbolWmDensity = 633;    // ZPD_IDC_STAMP_CHAR_EDIT_DENSITY
constexpr uint16_t kSymbolWmAngle = 647;      // ZPD_IDC_STAMP_CHAR_EDIT_ANGLE
constexpr uint16_t kSymbolWmFontPoint = 650;  // ZPD_IDC_STAMP_CHAR_EDIT_SIZE
constexpr uint16_t kSymbolWmImage = 623;      // ZPD_IDC_STAMP_IMAGE_EDIT_FILE
constexpr uint16_t kSymbolWmFontScale = 657;  // ZPD_IDC_STAMP_IMAGE_EDIT_SIZE
constexpr uint16_t kSymbolWmPosi = 636;       // ZPD_IDC_STAMP_CHAR_CHOICE_POSITION
constexpr uint16_t kSymbolWmPosiTile = 638;   // ZPD_IDC_STAMP_CHAR_CHOICE_TILING
constexpr uint16_t kSymbolWmOpaque = 629;     // ZPD_IDC_STAMP_CHAR_CHOICE_OPAQUE
constexpr uint16_t kSymbolWmPage = 640;       // ZPD_IDC_STAMP_CHAR_CHOICE_PAGE

// The track pictures of the brightness and contrast sliders and the marker of
// greyed combo items, resources of the model's library.
constexpr uint16_t kBrightnessTrackPicture = 6162;
constexpr uint16_t kContrastTrackPicture = 6163;
constexpr uint16_t kGreyedValueMarker = 7005;

// The colour-balance sliders the two auto-repeat buttons step.
constexpr uint16_t kColorBalanceSliderR = 2273;
constexpr uint16_t kColorBalanceSliderG = 2275;
constexpr uint16_t kColorBalanceSliderB = 2277;
// The brightness and contrast sliders whose choices adjust the sample picture.
constexpr uint16_t kBrightnessSliderControl = 2264;
constexpr uint16_t kContrastSliderControl = 2267;

// Ties each line to the status edit that shows it, so one table can serve several edits.
struct SummaryRow {
  uint16_t controlId;
  SummaryItem item;
};

constexpr SummaryRow kSummaryRows[] = {
#define ZOLP_SUMMARY_ITEM(controlId, label, switchSymbol, valueSymbol) \
  {controlId, {label, switchSymbol, valueSymbol}},
#include "settings/catalogue/summary_items.def"
#undef ZOLP_SUMMARY_ITEM
};

// Runs ahead of SummaryLinesOf because the number of lines is part of that function's array type.
constexpr size_t SummaryLineCount(uint16_t controlId) {
  size_t n = 0;
  for (const SummaryRow& r : kSummaryRows) n += r.controlId == controlId;
  return n;
}

// The lines of one status edit, in table order.
template <uint16_t ControlId>
constexpr std::array<SummaryItem, SummaryLineCount(ControlId)> SummaryLinesOf() {
  std::array<SummaryItem, SummaryLineCount(ControlId)> lines{};
  size_t n = 0;
  // Rows of other edits may stand in between; the chosen ones close up and keep their relative
  // order.
  for (const SummaryRow& r : kSummaryRows)
    if (r.controlId == ControlId) lines[n++] = r.item;
  return lines;
}

constexpr auto kStatusDialogLines = SummaryLinesOf<2248>();
constexpr auto kPresetLines = SummaryLinesOf<2148>();
constexpr auto kVersionLines = SummaryLinesOf<3086>();
constexpr auto kLimitationLines = SummaryLinesOf<3164>();
// A row whose control id matches none of the four edits would drop out of every list unnoticed.
// The fixed counts turn that, or a lost row, into a build error, and they must be changed along
// with summary_items.def.
static_assert(kStatusDialogLines.size() == 26 && kVersionLines.size() == 10 && kPresetLines.size() == 93 &&
              kLimitationLines.size() == 170);

// The third member is the step, -1 here and 1 in the table below. Both tables must name the same
// sliders so that the two buttons move the three colours together.
constexpr SpinGroupEntry kColorBalanceDownSteps[] = {
    {kColorBalanceSliderR, {}, -1, {}},
    {kColorBalanceSliderG, {}, -1, {}},
    {kColorBalanceSliderB, {}, -1, {}},
};
constexpr SpinGroupEntry kColorBalanceUpSteps[] = {
    {kColorBalanceSliderR, {}, 1, {}},
    {kColorBalanceSliderG, {}, 1, {}},
    {kColorBalanceSliderB, {}, 1, {}},
};

// The list keeps only a pointer to the lines, so the array passed in must be static; a temporary
// would leave it dangling. The count is cut to 16 bits, which is ample for the longest list of 170
// lines.
template <size_t N>
constexpr SummaryItemList SummaryListOf(const std::array<SummaryItem, N>& lines) {
  return {kExtraListDisplay, uint16_t(N), 0, lines.data()};
}

}  // namespace

// Two of the six control slots are used and the rest stay 0.
constinit const AdjustmentFieldsRecord kSampleAdjustmentFields = {
    kExtraAdjustmentFields, {0, 0}, {kBrightnessSliderControl, kContrastSliderControl, 0, 0, 0, 0}};

// The last member is the track picture's resource number, and the density and plain sliders hold 0
// there. The copy-protect density slider also differs in its third member, 2 instead of 10.
constinit const SliderRecord kBrightnessSlider = {kExtraSlider, 1, 10, kBrightnessTrackPicture};
constinit const SliderRecord kContrastSlider = {kExtraSlider, 1, 10, kContrastTrackPicture};
constinit const SliderRecord kCopyProtectDensitySlider = {kExtraSlider, 1, 2, 0};
constinit const SliderRecord kPlainSlider = {kExtraSlider, 1, 10, 0};

// Carries the same kind word as the summary lists below, although its layout differs. Its second
// member is 0, where a summary list has its line count.
constinit const ListDisplayRecord kGreyedValuesCombo = {kExtraListDisplay, 0, 1, kGreyedValueMarker, 0};

constinit const SummaryItemList kStatusDialogSummary = SummaryListOf(kStatusDialogLines);
constinit const SummaryItemList kPresetSummary = SummaryListOf(kPresetLines);
constinit const SummaryItemList kVersionSummary = SummaryListOf(kVersionLines);
constinit const SummaryItemList kLimitationSummary = SummaryListOf(kLimitationLines);

// The count comes from the array itself, 3 here, so a slider added to the step table is picked up
// without a change in this record.
constinit const SpinGroupRecord kColorBalanceDown = {kExtraSpinGroup, int16_t(std::size(kColorBalanceDownSteps)), 0,
                                                     kColorBalanceDownSteps};
constinit const SpinGroupRecord kColorBalanceUp = {kExtraSpinGroup, int16_t(std::size(kColorBalanceUpSteps)), 0,
                                                   kColorBalanceUpSteps};

// The order of the symbols is the slot order of the record. All of them are plain 16-bit numbers,
// so swapping two would compile and hand the preview the wrong field.
constinit const PreviewRecord kWatermarkPreview = {
    kExtraPreview,
    {kSymbolWmChar, kSymbolWmFontName, kSymbolWmFontStyle, kSymbolWmEffect, kSymbolWmColor, kSymbolWmDensity,
     kSymbolWmAngle, kSymbolWmFontPoint, kSymbolWmImage, kSymbolWmFontScale, kSymbolWmPosi, kSymbolWmPosiTile,
     kSymbolWmOpaque, kSymbolWmPage}};

// Three runs of 32 on/off fields, in list order.
constinit const CheckListFields kHiddenFunctionFields = [] {
  // Unlike the records above, this one is a plain id array without a kind word in front, so its
  // first word must not be read as a kind.
  CheckListFields fields{};
  // One pass fills the same position in all three runs: i = 5 sets ids 5, 37 and 69, each to its
  // run's first field id plus 5.
  for (uint16_t i = 0; i < 32; ++i) {
    fields.ids[i] = uint16_t(kField_zdmHiddenFunc0 + i);
    fields.ids[32 + i] = uint16_t(kField_zdmHidden2Func0 + i);
    fields.ids[64 + i] = uint16_t(kField_zdmHidden3Func0 + i);
  }
  return fields;
}();
// The loop computes the ids by addition instead of naming them, which holds only while each run's
// ids are consecutive. Comparing the last id of each run stops the build if a run is stretched or
// shortened.
static_assert(kField_zdmHiddenFunc31 == kField_zdmHiddenFunc0 + 31 && kField_zdmHidden2Func31 == kField_zdmHidden2Func0 + 31 &&
              kField_zdmHidden3Func31 == kField_zdmHidden3Func0 + 31);
