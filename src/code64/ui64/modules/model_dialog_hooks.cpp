// This model's hooks of the dialogs.
#include "ui64/modules/model_dialog_hooks.h"
#include <cstring>
#include <initializer_list>
#include <utility>
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/build_features.h"
#include "settings/catalogue/catalogue.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/controls/run_time_captions.h"
#include "ui64/services/constraint_state.h"

namespace {

constexpr int kCaptionChars = 1025;

void SetItemCaption(SettingsContext* ctx, HWND page, int controlId, UINT stringId) {
  WCHAR text[kCaptionChars] = {};
  LoadResourceString(ctx, stringId, text, kCaptionChars, 0);
  SetRunTimeCaption(GetDlgItem(page, controlId), text);
}

// ---- Field flags.

struct FieldRange {
  uint16_t first, last;
};

// A change of these fields re-initialises the lists that depend on them.
constexpr FieldRange kReinitFields[] = {
    {kField_dmOrientation, kField_dmOrientation},
    {kField_dmPaperSize, kField_dmPaperSize},
    {kField_dmDefaultSource, kField_dmDefaultSource},
    {kField_zdmOutPaperSize, kField_zdmOutPaperSize},
    {kField_zdmMediaType, kField_zdmMediaType},
    {kField_zdmFuncSelectScale, kField_zdmFuncSelectScale},
    {kField_zdmFuncSelectNup, kField_zdmFuncSelectNup},
    {kField_zdmFuncSelectDuplex, kField_zdmFuncSelectDuplex},
    {kField_zdmFuncSelectFold, kField_zdmFuncSelectFold},
    {kField_zdmNUPPOSTKind, kField_zdmNUPPOSTKind},
    {kField_zdmDuplexType, kField_zdmDuplexType},
    {kField_zdmPrnMethod, kField_zdmPrnMethod},
    {kField_zdmFoldType, kField_zdmFoldType},
    {kField_zdmMemoryType, kField_zdmSourceOptionTypeDuplex},
    {kField_zdmSourceOptionTypeLCT1, kField_zdmSourceOptionTypeLCT1},
    {kField_zdmSourceOptionTypeBank, kField_zdmSourceOptionTypeManual},
    {kField_zdmSourceOptionType1Step, kField_zdmSourceOptionType1Step},
    {kField_zdmOutputOptionTypeOutside, kField_zdmOutputOptionTypeFinFenn},
    {kField_zdmOutputOptionTypeUpperBin, kField_zdmOutputOptionTypeFinGemma},
    {kField_zdmOutputOptionTypeRemote, kField_zdmOutputOptionTypeRemote},
    {kField_zdmOutputOptionTypeTelLine4, kField_zdmOutputOptionTypeHDD},
    {kField_zdmTrayOrient0, kField_zdmTray32PaperExt3},
    {kField_zdmOutputOption3TypeFoldingUnit, kField_zdmOutputOption3TypeFoldingUnit},
};

constexpr uint16_t kLengthFields[] = {
    kField_zdmShiftMarginX,       kField_zdmShiftMarginY,        kField_zdmMarginOdd,   kField_zdmMarginEven,
    kField_zdmCreepMarginInside,  kField_zdmCreepMarginOutside,  kField_zdmCutPosHead,  kField_zdmCutPosTail,
    kField_zdmCutPosFore,         kField_zdmCutPosWidth,
};
constexpr uint16_t kSignedLengthFields[] = {kField_zdmAjstPosVer, kField_zdmAjstPosHor, kField_zdmCutPosAdjst};

void MarkField(SettingsContext* ctx, uint16_t id, uint64_t bits) {
  if (FieldEntry* e = FindFieldDescriptor(ctx, id)) e->updateMask |= bits;
}

void MarkFieldFlags(SettingsContext* ctx) {
  FieldEntry* entries = static_cast<FieldEntry*>(ctx->fields->rows);
  for (int i = 0; i < TableCount(ctx->fields); ++i) entries[i].updateMask = 0;
  for (const FieldRange& r : kReinitFields)
    for (uint32_t id = r.first; id <= r.last; ++id) MarkField(ctx, uint16_t(id), kModelReinitBits);
  MarkField(ctx, kField_zdmOutputOptionTypeRemote, kModelRemoteReinitBit);
  MarkField(ctx, kField_zdmOutputOptionTypeHDD, kModelRemoteReinitBit);
  for (uint16_t id : kLengthFields) MarkField(ctx, id, kModelLengthBit);
  for (uint16_t id : kSignedLengthFields) MarkField(ctx, id, kModelSignedLengthBits);
}

// ---- Control flags.

// Every page's control with the id (a dialog item may sit on several pages).
template <class Each>
void ForEachControl(SettingsContext* ctx, uint16_t controlId, Each each) {
  PageRecord* pages = static_cast<PageRecord*>(ctx->pages->rows);
  for (int p = 0; p < TableCount(ctx->pages); ++p)
    for (int i = 0; i < pages[p].controlCount; ++i)
      if (pages[p].controls[i].controlId == controlId) each(pages[p], pages[p].controls[i]);
}

void SetControlFlags(SettingsContext* ctx, std::initializer_list<uint16_t> ids, uint32_t flags) {
  for (uint16_t id : ids) ForEachControl(ctx, id, [&](PageRecord&, ControlRecord& c) { c.flagWord = flags; });
}

void AddControlFlags(SettingsContext* ctx, std::initializer_list<uint16_t> ids, uint32_t bit,
                     bool (*accept)(const PageRecord&, const ControlRecord&) = nullptr) {
  for (uint16_t id : ids)
    ForEachControl(ctx, id, [&](PageRecord& page, ControlRecord& c) {
      if (!accept || accept(page, c)) c.flagWord |= bit;
    });
}

void MarkControlFlags(SettingsContext* ctx) {
  SetControlFlags(ctx, {2100}, 0x10000);
  SetControlFlags(ctx, {2102}, 0x20000);
  SetControlFlags(ctx, {2032, 2041}, 0x100000);
  SetControlFlags(ctx, {2895}, 0x1000000);
  // Numeric edits that the arrow keys do not step.
  AddControlFlags(ctx, {2263, 2266, 2269, 2272, 2274, 2276, 2322, 2325, 2328, 2344, 2419,
                        2421, 2470, 2602, 2649, 2935, 2953, 2956, 2965, 3031, 3034, 3037},
                  0x200000);
  AddControlFlags(ctx, {2341, 2586}, 0x400000);
  AddControlFlags(ctx, {2243, 2423, 2532, 2988, 2996, 2999, 3003, 3006, 3058, 3059, 3107}, 0x800000);
  AddControlFlags(ctx, {2667}, 0x800000, [](const PageRecord& p, const ControlRecord&) { return p.pageId == 1039; });
  // Buttons that act as the extra OK button.
  AddControlFlags(ctx, {2038, 2080, 2097, 2115, 2715, 2923, 3115}, 0x2000000);
  AddControlFlags(ctx, {2085, 2087, 2100, 2102, 2895, 2941, 2457}, 0x8000000,
                  [](const PageRecord&, const ControlRecord& c) { return c.controlType == 47; });
  // Lists that a constraint change does not re-initialise.
  AddControlFlags(ctx, {2164, 2036, 2078, 2095, 2921, 3112, 2109, 2713, 2134, 2384}, 0x4000000,
                  [](const PageRecord&, const ControlRecord& c) { return c.controlType >= 42 && c.controlType <= 49; });
  if (GetOptionValue(ctx, kField_zdmPropertyType) == 0) {
    AddControlFlags(ctx, {2361}, 0x20000000, [](const PageRecord& p, const ControlRecord&) { return p.pageId == 1025; });
    AddControlFlags(ctx, {3085}, 0x20000000, [](const PageRecord& p, const ControlRecord&) { return p.pageId == 4027; });
  }
  if (IsFeatureLevelSupported(ctx, 2, nullptr))
    if (PageRecord* locks = FindPageById(ctx, 4031))
      for (int i = 0; i < locks->controlCount; ++i)
        if (locks->controls[i].switchField) locks->controls[i].runtimeFlags |= kControlAltInfoApplies;
}

// ---- Catalogue adjustments.

// Preset i is value i and choice 119 + i; the settings that match no preset
// are value -1, choice 118.
constexpr ValueMapItem MakePresetItem(int i) { return {uint32_t(i), uint16_t(119 + i), 0}; }
constexpr ValueMapItem kPresetValueMap[] = {
    {0xFFFFFFFFu, 118, 0}, MakePresetItem(0),  MakePresetItem(1),  MakePresetItem(2),  MakePresetItem(3),
    MakePresetItem(4),     MakePresetItem(5),  MakePresetItem(6),  MakePresetItem(7),  MakePresetItem(8),
    MakePresetItem(9),     MakePresetItem(10), MakePresetItem(11), MakePresetItem(12), MakePresetItem(13),
    MakePresetItem(14),    MakePresetItem(15), {0, 0, 0},
};

ControlRecord* Control(SettingsContext* ctx, uint16_t pageId, uint16_t controlId) {
  PageRecord* page = FindPageById(ctx, pageId);
  return page ? FindControlByControlId(ctx, page, controlId) : nullptr;
}

// The field entry the control edits: the one its item names (the rows are
// not bound yet when the flags are applied).
FieldEntry* FieldOfControl(SettingsContext* ctx, const ControlRecord* control) {
  return control ? FindFieldBySymbolId(ctx, control->symbolId) : nullptr;
}

FieldEntry* FieldOf(SettingsContext* ctx, uint16_t pageId, uint16_t controlId) {
  return FieldOfControl(ctx, Control(ctx, pageId, controlId));
}

void ReplaceValueMap(FieldEntry* entry) {
  if (entry && entry->extra) entry->extra->valueMap = kPresetValueMap;
}

void TakeItemOf(SettingsContext* ctx, uint16_t pageId, uint16_t controlId, const ControlRecord* from) {
  if (!from) return;
  if (ControlRecord* c = Control(ctx, pageId, controlId)) c->symbolId = from->symbolId;
}

// The same storage under a second field: type and offset copied.
void Alias(FieldEntry* to, const FieldEntry* from, bool withType) {
  if (!to || !from) return;
  if (withType) to->type = from->type;
  to->offset = from->offset;
}

// A control id anywhere in the context, turned into the id of its field.
uint16_t FieldIdOfControlId(SettingsContext* ctx, uint16_t controlId) {
  ControlRecord* c = FindControlByControlId(ctx, nullptr, controlId);
  FieldEntry* e = FieldOfControl(ctx, c);
  return e ? uint16_t(e->id) : 0;
}

// The picture-layer and preview records with their control ids (or symbol
// ids) turned into field ids, shared by every context of the process.
uint16_t g_adjustmentRecord[9];
uint16_t g_previewRecord[15];

void ResolveAdjustmentRecord(SettingsContext* ctx) {
  ControlRecord* sample = Control(ctx, 1038, 2249);
  if (!sample || !sample->extraRecord || sample->extraRecord[0] != 1) return;
  constexpr uint16_t kDefaults[6] = {kField_zdmBrightness,     kField_zdmContrast,        kField_zdmSaturation,
                                     kField_zdmColorBalanceR, kField_zdmColorBalanceG, kField_zdmColorBalanceB};
  if (sample->extraRecord != g_adjustmentRecord) std::memcpy(g_adjustmentRecord, sample->extraRecord, sizeof g_adjustmentRecord);
  for (int i = 0; i < 6; ++i) {
    uint16_t& word = g_adjustmentRecord[3 + i];
    word = word ? FieldIdOfControlId(ctx, word) : kDefaults[i];
  }
  sample->extraRecord = g_adjustmentRecord;
}

void ResolvePreviewRecord(SettingsContext* ctx) {
  ControlRecord* preview = Control(ctx, 1002, 2039);
  if (!preview || !preview->extraRecord || preview->extraRecord[0] != 8) return;
  if (preview->extraRecord != g_previewRecord) {
    std::memcpy(g_previewRecord, preview->extraRecord, sizeof g_previewRecord);
    // The catalogue names the fields by their symbols.
    for (int i = 1; i <= 14; ++i) {
      FieldEntry* e = g_previewRecord[i] ? FindFieldBySymbolId(ctx, g_previewRecord[i]) : nullptr;
      g_previewRecord[i] = e ? uint16_t(e->id) : 0;
    }
    g_previewRecord[2] = kField_wdmWmFontName;
  }
  for (auto [pageId, controlId] : {std::pair<uint16_t, uint16_t>{1001, 2001}, {1007, 2139}})
    if (ControlRecord* c = Control(ctx, pageId, controlId)) c->extraRecord = g_previewRecord;
  ForEachControl(ctx, 2039, [](PageRecord&, ControlRecord& c) { c.extraRecord = g_previewRecord; });
}

void AdjustCatalogueRows(SettingsContext* ctx) {
  // 1. The preset fields take this build's preset map.
  ReplaceValueMap(FindFieldDescriptor(ctx, kField_zdmPresetNo));
  ReplaceValueMap(FieldOf(ctx, 1007, 2139));
  // 2. The preset-name combos follow the combo of the basic page.
  if (ControlRecord* combo = Control(ctx, 1002, 2036))
    for (auto [pageId, controlId] : {std::pair<uint16_t, uint16_t>{1003, 2078}, {1004, 2095}, {4016, 2921},
                                      {4030, 3112}, {1005, 2109}, {1042, 2713}})
      TakeItemOf(ctx, pageId, controlId, combo);
  // 3. The name and comment edits of the maintenance dialog count as group 1.
  for (uint16_t id : {uint16_t(2145), uint16_t(2146)})
    if (FieldEntry* e = FieldOf(ctx, 1007, id)) e->state = (e->state & ~uint64_t(0xC)) | 0x4;
  // 4. Every preset-name edit stores where the maintenance dialog's name does.
  const ControlRecord* name = Control(ctx, 1007, 2145);
  if (const FieldEntry* nameField = FieldOfControl(ctx, name)) {
    for (auto [pageId, controlId] : {std::pair<uint16_t, uint16_t>{1002, 2388}, {1003, 2389}, {1004, 2390},
                                      {1005, 2391}, {4016, 2924}, {4030, 3113}, {1042, 2733}})
      Alias(FieldOf(ctx, pageId, controlId), nameField, false);
  }
  TakeItemOf(ctx, 1001, 2408, name);
  TakeItemOf(ctx, 1032, 2452, name);
  TakeItemOf(ctx, 1032, 2453, Control(ctx, 1007, 2146));
  TakeItemOf(ctx, 1033, 2455, Control(ctx, 1021, 2281));
  // 5, 6. The picture-layer and preview records name fields.
  ResolveAdjustmentRecord(ctx);
  ResolvePreviewRecord(ctx);
  // 7. The font substitution lists follow their labels.
  TakeItemOf(ctx, 4004, 2385, Control(ctx, 4004, 2289));
  TakeItemOf(ctx, 4004, 2384, Control(ctx, 4004, 2290));
  TakeItemOf(ctx, 1009, 2385, Control(ctx, 1009, 2380));
  TakeItemOf(ctx, 1009, 2384, Control(ctx, 1009, 2382));
  // 8. The free-size dialog's boxes store where the paper and print boxes do.
  for (auto [to, from] : {std::pair<uint16_t, uint16_t>{2392, 2220}, {2393, 2221}, {2394, 2224}, {2395, 2225}})
    Alias(FieldOf(ctx, 1017, to), FieldOf(ctx, 1017, from), true);
  // 9. Fields that are other names of one storage.
  const std::pair<uint16_t, uint16_t> aliases[] = {
      {kField_wdmNUPType, kField_zdmNUPType},
      {kField_wdmDuplexType, kField_zdmDuplexType},
      {kField_wdmPunchType, kField_zdmPunchType},
      {kField_wdmStapleType, kField_zdmStapleType},
      {kField_wdmFoldType, kField_zdmFoldType},
      {kField_wdmCopyProtectTileMask, kField_zdmCopyProtectTileMask},
      {kField_wdmPaperFreeSizeOrient2, kField_zdmPaperFreeSizeOrient},
      {kField_wdmPaperFreeSizeOrient3, kField_zdmPaperFreeSizeOrient},
      {kField_wdmPrintFreeSizeOrient2, kField_zdmPrintFreeSizeOrient},
      {kField_wdmPrintFreeSizeOrient3, kField_zdmPrintFreeSizeOrient},
      {kField_wdmFreeSizeOrient2, kField_wdmFreeSizeOrient},
      {kField_wdmFreeSizeOrient3, kField_wdmFreeSizeOrient},
  };
  for (auto [to, from] : aliases) Alias(FindFieldDescriptor(ctx, to), FindFieldDescriptor(ctx, from), true);
}

}  // namespace

int ModelDialogHook(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message) {
  if (!ctx || !page || control || message != WM_INITDIALOG || !page->window) return 0;
  HWND window = page->window;
  switch (page->pageId) {
    case 1003: {
      ControlRecord* overlay = FindControlByControlId(ctx, page, 2407);
      if (overlay && !IsOptionChoiceDisabled(ctx, overlay->optionNode, overlay->controlId))
        SetItemCaption(ctx, window, 2088, 563);
      if (IsBuildFeatureEnabled(6)) SetItemCaption(ctx, window, 2082, 13500);
      break;
    }
    case 1011: {
      const bool feed = GetOptionValue(ctx, kField_zdmMachineTypeFeed) != 0;
      SetItemCaption(ctx, window, 2173, feed ? 13724 : 13725);
      SetItemCaption(ctx, window, 2175, feed ? 13725 : 13724);
      break;
    }
    case 1004:
      if (IsBuildFeatureEnabled(18)) SetItemCaption(ctx, window, 2101, 13814);
      break;
    default: break;
  }
  return 0;
}

void ApplyModelFieldFlags(SettingsContext* ctx) {
  if (!ctx || !ctx->fields || !ctx->pages) return;
  MarkFieldFlags(ctx);
  MarkControlFlags(ctx);
  AdjustCatalogueRows(ctx);
}
