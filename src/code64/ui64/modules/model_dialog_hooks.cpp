// This model's hooks of the dialogs.
#include "ui64/modules/model_dialog_hooks.h"
#include <cstring>
#include <initializer_list>
#include <utility>
#include "persistence/system/resource_strings.h"
#include "settings/catalogue/build_features.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/controls/control_window_procedure.h"
#include "ui64/controls/edit_controls.h"
#include "ui64/controls/list_controls.h"
#include "ui64/controls/run_time_captions.h"
#include "ui64/resources/model_string_ids.h"
#include "ui64/services/constraint_state.h"
#include "ui64/sheets/page_procedure.h"
#include "ui64/sheets/page_refresh.h"

namespace {


// The buffer starts zeroed, so if the load writes nothing the control gets an empty text rather
// than stray memory. The text lives on the stack only for the length of the call.
void SetItemCaption(SettingsContext* ctx, HWND page, int controlId, UINT stringId) {
  WCHAR text[kResourceStringChars] = {};
  LoadResourceString(ctx, stringId, text, kResourceStringChars, 0);
  SetRunTimeCaption(GetDlgItem(page, controlId), text);
}

// ---- Field flags.

struct FieldRange {
  // Both ends belong to the range, so a single field is written with the same id twice. A range
  // covers whatever ids lie between its ends, so renumbering the field ids can silently change
  // which fields are marked.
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

// Fields of this list get kModelLengthBit alone, 0x80000000. The signed list below gets
// 0xC0000000, which is the same bit plus 0x40000000, so a signed field must not be listed here as
// well to be treated as a length.
constexpr uint16_t kLengthFields[] = {
    kField_zdmShiftMarginX,
    kField_zdmShiftMarginY,
    kField_zdmMarginOdd,
    kField_zdmMarginEven,
    kField_zdmCreepMarginInside,
    kField_zdmCreepMarginOutside,
    kField_zdmCutPosHead,
    kField_zdmCutPosTail,
    kField_zdmCutPosFore,
    kField_zdmCutPosWidth,
};
// Offsets that can run in either direction go here; the sign bit comes along with the length bit
// in one constant.
constexpr uint16_t kSignedLengthFields[] = {kField_zdmAjstPosVer, kField_zdmAjstPosHor, kField_zdmCutPosAdjst};

// The bits are added to those already there, so a field named by several lists collects the bits
// of each. An id without a descriptor is passed over, which lets a range span ids the catalogue
// does not hold.
void MarkField(SettingsContext* ctx, uint16_t id, uint64_t bits) {
  if (FieldEntry* e = FindFieldDescriptor(ctx, id)) e->updateMask |= bits;
}

// Builds the update masks from nothing: every row is cleared first, then the lists add their bits
// through MarkField. The clearing has to stay in front, and anything another step put in a mask
// before this call is lost.
void MarkFieldFlags(SettingsContext* ctx) {
  FieldEntry* entries = static_cast<FieldEntry*>(ctx->fields->rows);
  for (int i = 0; i < TableCount(ctx->fields); ++i) entries[i].updateMask = 0;
  // The counter is 32 bits wide although ids have 16, because a 16-bit counter would wrap to 0
  // after 0xFFFF and a range ending there would not stop.
  for (const FieldRange& r : kReinitFields)
    for (uint32_t id = r.first; id <= r.last; ++id) MarkField(ctx, uint16_t(id), kModelReinitBits);
  // These two fields are also covered by kReinitFields, so they end with both sets of bits:
  // 0x1030000 from the loop plus 0x100000 here gives 0x1130000. The print-type lists carry only
  // that last bit, so within these masks only these two fields reach them.
  MarkField(ctx, kField_zdmOutputOptionTypeRemote, kModelRemoteReinitBit);
  MarkField(ctx, kField_zdmOutputOptionTypeHDD, kModelRemoteReinitBit);
  for (uint16_t id : kLengthFields) MarkField(ctx, id, kModelLengthBit);
  for (uint16_t id : kSignedLengthFields) MarkField(ctx, id, kModelSignedLengthBits);
}

// ---- Control flags.

// Every page's control with the id (a dialog item may sit on several pages).
template <class Each>
void ForEachControl(SettingsContext* ctx, uint16_t controlId, Each each) {
  // The callback receives references to the catalogue's own records, not copies, so whatever it
  // writes stays in the context. An id found on no page simply means no call.
  PageRecord* pages = static_cast<PageRecord*>(ctx->pages->rows);
  for (int p = 0; p < TableCount(ctx->pages); ++p)
    for (int i = 0; i < pages[p].controlCount; ++i)
      if (pages[p].controls[i].controlId == controlId) each(pages[p], pages[p].controls[i]);
}

// Assigns the whole flag word, dropping the bits it held. For a control that also gets bits from
// AddControlFlags, this call must therefore come first.
void SetControlFlags(SettingsContext* ctx, std::initializer_list<uint16_t> ids, uint32_t flags) {
  for (uint16_t id : ids) ForEachControl(ctx, id, [&](PageRecord&, ControlRecord& c) { c.flagWord = flags; });
}

// Adds one bit and keeps the others. Without a filter each control with a listed id is marked on
// whatever page it sits; with one, the filter sees the page and the control and decides for each
// occurrence.
void AddControlFlags(SettingsContext* ctx, std::initializer_list<uint16_t> ids, uint32_t bit,
                     bool (*accept)(const PageRecord&, const ControlRecord&) = nullptr) {
  for (uint16_t id : ids)
    ForEachControl(ctx, id, [&](PageRecord& page, ControlRecord& c) {
      if (!accept || accept(page, c)) c.flagWord |= bit;
    });
}

// The assignments come before the additions on purpose. The staple list, for example, is first set
// to 0x10000 and later gains kControlPictureList; in the opposite order the assignment would wipe
// out the picture bit and leave the list without it.
void MarkControlFlags(SettingsContext* ctx) {
  SetControlFlags(ctx, {kControl_FINISH_CHOICE_STAPLE_TYPE}, kControlReinitStaple);
  SetControlFlags(ctx, {kControl_FINISH_CHOICE_PUNCH_TYPE}, kControlReinitPunch);
  SetControlFlags(ctx, {kControl_PRESET_CHOICE_PRINTTYPE, kControl_BASIC_CHOICE_PRINT_TYPE}, kControlReinitPrintType);
  SetControlFlags(ctx, {kControl_FINISH_CHOICE_Z_FOLD_TYPE}, kControlReinitFold);
  // Numeric edits that the arrow keys do not step.
  AddControlFlags(ctx,
                  {kControl_USER_QUALITY_EDIT_BRIGHTNESS, kControl_USER_QUALITY_EDIT_CONTRAST,
                   kControl_USER_QUALITY_EDIT_SATURATION, kControl_USER_QUALITY_EDIT_COLORBALANCER,
                   kControl_USER_QUALITY_EDIT_COLORBALANCEG, kControl_USER_QUALITY_EDIT_COLORBALANCEB,
                   kControl_STAMP_CHAR_EDIT_DENSITY, kControl_STAMP_CHAR_EDIT_SIZE, kControl_STAMP_CHAR_EDIT_ANGLE,
                   kControl_STAMP_IMAGE_EDIT_SIZE, kControl_SCALE_EDIT_LENGTH, kControl_SCALE_EDIT_WIDTH,
                   kControl_EDIT_EDIT_MARGIN, kControl_FINISH_CHOICE_MARGIN, kControl_HF_EDIT_SIZE,
                   kControl_ILLEGALCOPY_PROTECT_EDIT_DENSITY, kControl_ILLEGALCOPY_PROTECT_EDIT_SIZE,
                   kControl_ILLEGALCOPY_PROTECT_EDIT_ANGLE, kControl_ILLEGALCOPY_PROTECT_EDIT_SPACE,
                   kControl_DENSITY_EDIT_TEXT, kControl_DENSITY_EDIT_LINE, kControl_DENSITY_EDIT_PHOTO},
                  kControlNoArrowStepping);
  AddControlFlags(ctx, {kControl_STAMP_IMAGE_EDIT_FILE, kControl_OVERLAY_EDIT_FILE}, kEditLimit260);
  AddControlFlags(ctx,
                  {kControl_PRINTTYPE_EDIT_NAME, kControl_PRINTTYPE_EDIT_OWNER, kControl_PRINTTYPE_EDIT_DOCUMENT,
                   kControl_ADVANCED_EDIT_NETWORK_KEY, kControl_ATPASSWORD_INPUT_EDIT_PASSWORD,
                   kControl_NETWORK_KEY_INPUT_EDIT_KEY, kControl_AUTHENTICATION_EDIT_USER,
                   kControl_AUTHENTICATION_EDIT_PASSWORD, kControl_PRINTTYPE_EDIT_NAME_HOLD,
                   kControl_PRINTTYPE_EDIT_NAME_SAVE, kControl_PRINTTYPE_EDIT_NAME_PRINT_AND_SAVE},
                  kEditKeepBlanks);
  // The filter ties the bit to one dialog, so a control with the same id on another page keeps its
  // flag word as it was.
  AddControlFlags(ctx, {kControl_INPUT_HF_EDIT_STRING}, kEditKeepBlanks,
                  [](const PageRecord& p, const ControlRecord&) { return p.pageId == kDialog_DIALOG_INPUT_HFSTRING; });
  // Buttons that act as the extra OK button.
  AddControlFlags(ctx,
                  {kControl_BASIC_BUTTON_PRESETSAVE, kControl_EDIT_BUTTON_PRESETSAVE, kControl_FINISH_BUTTON_PRESETSAVE,
                   kControl_OTHERS_BUTTON_PRESETSAVE, kControl_CVRMARK_BUTTON_PRESETSAVE,
                   kControl_MASTERPRINT_BUTTON_PRESETSAVE, kControl_MASTERPRINT2_BUTTON_PRESETSAVE},
                  kControlCountsAsPresetSave);
  // Only an owner-drawn list takes the picture bit. The type is tested on each record, so a
  // control that shares the id but is of another type is left out.
  AddControlFlags(ctx,
                  {kControl_EDIT_CHOICE_NUP_TYPE, kControl_EDIT_CHOICE_DUPLEX_TYPE, kControl_FINISH_CHOICE_STAPLE_TYPE,
                   kControl_FINISH_CHOICE_PUNCH_TYPE, kControl_FINISH_CHOICE_Z_FOLD_TYPE,
                   kControl_ILLEGALCOPY_PROTECT_CHOICE_PATTERN_TYPE, kControl_SAVE_USER_CHOICE_USER_TYPE},
                  kControlPictureList,
                  [](const PageRecord&, const ControlRecord& c) { return c.controlType == kControlType_OwnerDrawnList; });
  // Lists that a constraint change does not re-initialise.
  AddControlFlags(ctx,
                  {kControl_OPTION_CHOICE_OPTION, kControl_BASIC_CHOICE_PRESETNAME, kControl_EDIT_CHOICE_PRESETNAME,
                   kControl_FINISH_CHOICE_PRESETNAME, kControl_MASTERPRINT_CHOICE_PRESETNAME,
                   kControl_MASTERPRINT2_CHOICE_PRESETNAME, kControl_OTHERS_CHOICE_PRESETNAME,
                   kControl_CVRMARK_CHOICE_PRESETNAME, kControl_PRINTQUALITY_CHOICE_USER_TYPE,
                   kControl_TTF_CHOICE_DEVICEFONT},
                  kControlNoConstraintReinit, [](const PageRecord&, const ControlRecord& c) {
                    // A range test in place of a list of types: it depends on the list types being
                    // numbered without a foreign type between kControlType_ListBox and
                    // kControlType_CheckList. A new control type numbered in between would be
                    // taken for a list.
                    return c.controlType >= kControlType_ListBox && c.controlType <= kControlType_CheckList;
                  });
  // The option is read while the flags are being marked, so changing it afterwards does not by
  // itself alter these bits. Both additions are limited to their own dialog by page id.
  if (GetOptionValue(ctx, kField_zdmPropertyType) == 0) {
    AddControlFlags(ctx, {kControl_VERSION_STATIC_DRIVER_NAME}, kControlNoContextHelp,
                    [](const PageRecord& p, const ControlRecord&) { return p.pageId == kDialog_DIALOG_VERSION; });
    AddControlFlags(ctx, {kControl_VERSION2_BMP_BRAND}, kControlNoContextHelp,
                    [](const PageRecord& p, const ControlRecord&) { return p.pageId == kDialog_DIALOG_VERSION2; });
  }
  // This mark goes to runtimeFlags, not to the flag word, so the assignments above cannot disturb
  // it. Only controls of the limitation dialog that name a switch field get it; without that page
  // nothing happens.
  if (IsFeatureLevelSupported(ctx, kFeatureLevelLocks, nullptr))
    if (PageRecord* locks = FindPageById(ctx, kDialog_DIALOG_LIMITATION))
      for (int i = 0; i < locks->controlCount; ++i)
        if (locks->controls[i].switchField) locks->controls[i].runtimeFlags |= kControlAltInfoApplies;
}

// ---- Catalogue adjustments.

// Preset i is value i and choice 119 + i; the settings that match no preset
// are value -1, choice 118.
constexpr ValueMapItem MakePresetItem(int i) { return {uint32_t(i), uint16_t(119 + i), 0}; }
// Preset 3 is the row with value 3 and choice 122, and preset 15 ends the range with choice 134.
// The closing row has value 0 just as preset 0 does, so only its choice of 0 tells the two apart;
// choice 119 belongs to preset 0.
constexpr ValueMapItem kPresetValueMap[] = {
    {0xFFFFFFFFu, 118, 0},
    MakePresetItem(0),
    MakePresetItem(1),
    MakePresetItem(2),
    MakePresetItem(3),
    MakePresetItem(4),
    MakePresetItem(5),
    MakePresetItem(6),
    MakePresetItem(7),
    MakePresetItem(8),
    MakePresetItem(9),
    MakePresetItem(10),
    MakePresetItem(11),
    MakePresetItem(12),
    MakePresetItem(13),
    MakePresetItem(14),
    MakePresetItem(15),
    {0, 0, 0},
};

// Looks on the given page only, unlike ForEachControl. A missing page or control gives null, which
// the helpers below accept, so the adjustments can name dialogs that a catalogue may lack.
ControlRecord* Control(SettingsContext* ctx, uint16_t pageId, uint16_t controlId) {
  PageRecord* page = FindPageById(ctx, pageId);
  return page ? FindControlByControlId(ctx, page, controlId) : nullptr;
}

// The field entry the control edits: the one its item names (the rows are
// not bound yet when the flags are applied).
FieldEntry* FieldOfControl(SettingsContext* ctx, const ControlRecord* control) {
  // Accepting null here lets a lookup of a control be nested straight into the lookup of its
  // field.
  return control ? FindFieldBySymbolId(ctx, control->symbolId) : nullptr;
}

// Goes from page to control to symbol id to field entry, and gives null as soon as one of these is
// missing. The result depends on the control's present symbol id, so a call after TakeItemOf finds
// the new field.
FieldEntry* FieldOf(SettingsContext* ctx, uint16_t pageId, uint16_t controlId) {
  return FieldOfControl(ctx, Control(ctx, pageId, controlId));
}

// Repoints the map of the field's extra record and leaves the rest of the field alone. The table
// is static, so the pointer stays valid for as long as the library is loaded.
void ReplaceValueMap(FieldEntry* entry) {
  if (entry && entry->extra) entry->extra->valueMap = kPresetValueMap;
}

// Makes a control edit the same field as another one by copying its symbol id. This differs from
// Alias, where the control keeps its own field and only that field's storage is moved.
void TakeItemOf(SettingsContext* ctx, uint16_t pageId, uint16_t controlId, const ControlRecord* from) {
  if (!from) return;
  if (ControlRecord* c = Control(ctx, pageId, controlId)) c->symbolId = from->symbolId;
}

// The same storage under a second field: type and offset copied.
void Alias(FieldEntry* to, const FieldEntry* from, bool withType) {
  // Either side may be missing from the catalogue; the target then keeps its own storage.
  if (!to || !from) return;
  if (withType) to->type = from->type;
  // The offset is copied once, not linked. If the source is given another offset later, the target
  // stays behind at the old one, so a source must have its final place before it is aliased.
  to->offset = from->offset;
}

// A second field that also reads its value as the first does: through the
// first one's map, so that its text names the choice the first one's list
// shows, not the stored number.
void AliasWithValueMap(FieldEntry* to, const FieldEntry* from) {
  // All or nothing: if either field lacks an extra record, type and offset are not copied either.
  // That keeps a target from reading the first field's number through a map that does not belong
  // to it.
  if (!to || !from || !to->extra || !from->extra) return;
  Alias(to, from, true);
  to->extra->valueMap = from->extra->valueMap;
}

// A control id anywhere in the context, turned into the id of its field.
uint16_t FieldIdOfControlId(SettingsContext* ctx, uint16_t controlId) {
  // Zero stands for no field, both when the control is unknown and when its item leads to no field
  // entry.
  ControlRecord* c = FindControlByControlId(ctx, nullptr, controlId);
  FieldEntry* e = FieldOfControl(ctx, c);
  return e ? uint16_t(e->id) : 0;
}

// The picture-layer and preview records with their control ids (or symbol
// ids) turned into field ids, shared by every context of the process.
uint16_t g_adjustmentRecord[9];
// Word 0 tells the kind of the record, which ResolvePreviewRecord requires to be 8, and words 1 to
// 14 name fields. The array has static storage because control records keep pointing at it after
// the call.
uint16_t g_previewRecord[15];

void ResolveAdjustmentRecord(SettingsContext* ctx) {
  ControlRecord* sample = Control(ctx, kDialog_DIALOG_USER_BALANCE, kControl_USER_QUALITY_SAMPLE);
  // Word 0 must be 1 before the record is taken to have the layout read below; any other record
  // stays attached to the control unchanged.
  if (!sample || !sample->extraRecord || sample->extraRecord[0] != 1) return;
  constexpr uint16_t kDefaults[6] = {kField_zdmBrightness, kField_zdmContrast, kField_zdmSaturation,
                                     kField_zdmColorBalanceR, kField_zdmColorBalanceG, kField_zdmColorBalanceB};
  if (sample->extraRecord != g_adjustmentRecord) std::memcpy(g_adjustmentRecord, sample->extraRecord, sizeof g_adjustmentRecord);
  for (int i = 0; i < 6; ++i) {
    // The six fields sit in words 3 to 8, the last of the nine: i = 0 is brightness in word 3, and
    // i = 5 is the blue balance in word 8. A word of 0 takes the default field, while a control id
    // that leads to no field becomes 0, not the default.
    uint16_t& word = g_adjustmentRecord[3 + i];
    word = word ? FieldIdOfControlId(ctx, word) : kDefaults[i];
  }
  sample->extraRecord = g_adjustmentRecord;
}

// Turns the basic page's preview record into field ids and then hands the one shared copy to the
// other controls that draw from it. If the basic page has no suitable record, the icon lists and
// the other previews keep theirs.
void ResolvePreviewRecord(SettingsContext* ctx) {
  ControlRecord* preview = Control(ctx, kDialog_BASIC, kControl_BASIC_STATIC_PREVIEW);
  if (!preview || !preview->extraRecord || preview->extraRecord[0] != 8) return;
  // The lookup turns symbol ids into field ids and must run only once on a record. When the
  // control already points at the shared copy its words are field ids, and searching for them as
  // symbols would replace them with wrong fields or 0.
  if (preview->extraRecord != g_previewRecord) {
    std::memcpy(g_previewRecord, preview->extraRecord, sizeof g_previewRecord);
    // The catalogue names the fields by their symbols.
    for (int i = 1; i <= 14; ++i) {
      // An empty word stays 0, and a symbol without a field entry becomes 0 too, so the record
      // holds no unresolved symbol ids afterwards.
      FieldEntry* e = g_previewRecord[i] ? FindFieldBySymbolId(ctx, g_previewRecord[i]) : nullptr;
      g_previewRecord[i] = e ? uint16_t(e->id) : 0;
    }
    // Word 2 is the font name whatever the catalogue put there. It has to be set after the loop,
    // which would otherwise treat this field id as a symbol.
    g_previewRecord[2] = kField_wdmWmFontName;
  }
  // Both icon lists take the shared record in place of whatever extra record they had.
  for (auto [pageId, controlId] : {std::pair<uint16_t, uint16_t>{kDialog_PRESET, kControl_PRESET_ICONLIST},
                                   {kDialog_MAINTENANCE, kControl_MAINTENANCE_ICONLIST}})
    if (ControlRecord* c = Control(ctx, pageId, controlId)) c->extraRecord = g_previewRecord;
  // This pass also includes the basic page's own preview, which is what makes the pointer test
  // above recognise a record that is already converted.
  ForEachControl(ctx, kControl_BASIC_STATIC_PREVIEW, [](PageRecord&, ControlRecord& c) { c.extraRecord = g_previewRecord; });
}

// Changes the catalogue rows in place by two means: a control's symbol id selects the field it
// edits, and a field's offset selects where its value is stored. Each step looks its rows up anew
// and skips those that are missing, and later steps see the symbol ids and offsets that earlier
// ones have written.
void AdjustCatalogueRows(SettingsContext* ctx) {
  // 1. The preset fields take this build's preset map.
  ReplaceValueMap(FindFieldDescriptor(ctx, kField_zdmPresetNo));
  // The icon list's field is reached through its control, so it gets the map whatever field id it
  // has.
  ReplaceValueMap(FieldOf(ctx, kDialog_MAINTENANCE, kControl_MAINTENANCE_ICONLIST));
  // 2. The preset-name combos follow the combo of the basic page.
  if (ControlRecord* combo = Control(ctx, kDialog_BASIC, kControl_BASIC_CHOICE_PRESETNAME))
    for (auto [pageId, controlId] : {std::pair<uint16_t, uint16_t>{kDialog_EDIT, kControl_EDIT_CHOICE_PRESETNAME},
                                     {kDialog_FINISH, kControl_FINISH_CHOICE_PRESETNAME},
                                     {kDialog_MASTERPRINT, kControl_MASTERPRINT_CHOICE_PRESETNAME},
                                     {kDialog_MASTERPRINT2, kControl_MASTERPRINT2_CHOICE_PRESETNAME},
                                     {kDialog_OTHERS, kControl_OTHERS_CHOICE_PRESETNAME},
                                     {kDialog_CVRMARK, kControl_CVRMARK_CHOICE_PRESETNAME}})
      TakeItemOf(ctx, pageId, controlId, combo);
  // 3. The name and comment edits of the maintenance dialog count as group 1.
  for (uint16_t id : {kControl_MAINTENANCE_EDIT_PRESETNAME, kControl_MAINTENANCE_EDIT_HELP})
    if (FieldEntry* e = FieldOf(ctx, kDialog_MAINTENANCE, id)) e->state = (e->state & ~uint64_t(0xC)) | 0x4;
  // 4. Every preset-name edit stores where the maintenance dialog's name does.
  const ControlRecord* name = Control(ctx, kDialog_MAINTENANCE, kControl_MAINTENANCE_EDIT_PRESETNAME);
  // Only the offset is shared, so each of the seven edits keeps the type of its own field. If the
  // maintenance name has no field entry, all of them keep their separate storage.
  if (const FieldEntry* nameField = FieldOfControl(ctx, name)) {
    for (auto [pageId, controlId] : {std::pair<uint16_t, uint16_t>{kDialog_BASIC, kControl_BASIC_EDIT_NAME},
                                     {kDialog_EDIT, kControl_EDIT_EDIT_NAME},
                                     {kDialog_FINISH, kControl_FINISH_EDIT_NAME},
                                     {kDialog_OTHERS, kControl_OTHERS_EDIT_NAME},
                                     {kDialog_MASTERPRINT, kControl_MASTERPRINT_EDIT_NAME},
                                     {kDialog_MASTERPRINT2, kControl_MASTERPRINT2_EDIT_NAME},
                                     {kDialog_CVRMARK, kControl_CVRMARK_EDIT_NAME}})
      Alias(FieldOf(ctx, pageId, controlId), nameField, false);
  }
  // These edits take over the field itself, not just its storage, so type and map are the same as
  // well. The source may be null here, and the controls then keep their own items.
  TakeItemOf(ctx, kDialog_PRESET, kControl_PRESET_EDIT_PRESETNAME, name);
  TakeItemOf(ctx, kDialog_DIALOG_SAVE_PRESET, kControl_SAVE_PRESET_EDIT_PRESETNAME, name);
  TakeItemOf(ctx, kDialog_DIALOG_SAVE_PRESET, kControl_SAVE_PRESET_EDIT_HELP,
             Control(ctx, kDialog_MAINTENANCE, kControl_MAINTENANCE_EDIT_HELP));
  TakeItemOf(ctx, kDialog_DIALOG_SAVE_USER, kControl_SAVE_USER_EDIT_NAME,
             Control(ctx, kDialog_DIALOG_USER_PQC, kControl_USER_QUALITY_EDIT_NAME));
  // 5, 6. The picture-layer and preview records name fields.
  ResolveAdjustmentRecord(ctx);
  ResolvePreviewRecord(ctx);
  // 7. The font substitution lists follow their labels.
  TakeItemOf(ctx, kDialog_DIALOG_USER_TTF, kControl_TTF_CHOICE_TTF,
             Control(ctx, kDialog_DIALOG_USER_TTF, kControl_USER_TTF_STATIC_LIST));
  TakeItemOf(ctx, kDialog_DIALOG_USER_TTF, kControl_TTF_CHOICE_DEVICEFONT,
             Control(ctx, kDialog_DIALOG_USER_TTF, kControl_USER_TTF_STATIC_DEVICE));
  TakeItemOf(ctx, kDialog_TTF, kControl_TTF_CHOICE_TTF, Control(ctx, kDialog_TTF, kControl_TTF_STATIC_LIST));
  TakeItemOf(ctx, kDialog_TTF, kControl_TTF_CHOICE_DEVICEFONT, Control(ctx, kDialog_TTF, kControl_TTF_STATIC_DEVICE));
  // 8. The free-size dialog's boxes store where the paper and print boxes do.
  for (auto [to, from] : {std::pair<uint16_t, uint16_t>{kControl_FREESIZE_EDIT_LENGTH_INCH, kControl_FREESIZE_EDIT_LENGTH_MM},
                          {kControl_FREESIZE_SPIN_LENGTH_INCH, kControl_FREESIZE_SPIN_LENGTH_MM},
                          {kControl_FREESIZE_EDIT_WIDTH_INCH, kControl_FREESIZE_EDIT_WIDTH_MM},
                          {kControl_FREESIZE_SPIN_WIDTH_INCH, kControl_FREESIZE_SPIN_WIDTH_MM}})
    Alias(FieldOf(ctx, kDialog_DIALOG_FREESIZE, to), FieldOf(ctx, kDialog_DIALOG_FREESIZE, from), true);
  // 9. Fields that are other names of one storage. The n-up, duplex, punch
  // and staple types' second names, which the summaries show, also read
  // through the maps of the fields they name (the field access picks the
  // portrait or landscape list alike for both names), so that a summary names
  // the choice the page shows as a picture.
  const std::pair<uint16_t, uint16_t> mappedAliases[] = {
      {kField_wdmNUPType, kField_zdmNUPType},
      {kField_wdmDuplexType, kField_zdmDuplexType},
      {kField_wdmPunchType, kField_zdmPunchType},
      {kField_wdmStapleType, kField_zdmStapleType},
  };
  // Both rows are looked up by field id, not through a control, so this works for fields that no
  // dialog shows.
  for (auto [to, from] : mappedAliases)
    AliasWithValueMap(FindFieldDescriptor(ctx, to), FindFieldDescriptor(ctx, from));
  // These targets keep their own value maps and take only type and offset. Two targets may name
  // one source, as the second and third orientations do, so three fields then read one place. No
  // source is also a target, which makes the order of the pairs irrelevant.
  const std::pair<uint16_t, uint16_t> aliases[] = {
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

// Messages meant for a single control are turned away, and so is a page without a window, since
// the captions are set on the window's child controls. They are not written to the catalogue, so
// each new window of a page needs them set again.
int ModelDialogHook(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message) {
  if (!ctx || !page || control || message != WM_INITDIALOG || !page->window) return 0;
  HWND window = page->window;
  switch (page->pageId) {
    case kDialog_EDIT: {
      ControlRecord* overlay = FindControlByControlId(ctx, page, kControl_EDIT_BUTTON_OVERLAY);
      // The combined caption is used only when the page has the overlay button and its option
      // choice is not disabled; otherwise the stamp caption is left alone.
      if (overlay && !IsOptionChoiceDisabled(ctx, overlay->optionNode, overlay->controlId))
        SetItemCaption(ctx, window, kControl_EDIT_CHOICE_STAMP, kString_StampOrOverlay);
      if (IsBuildFeatureEnabled(kFeaturePosterCaption))
        SetItemCaption(ctx, window, kControl_EDIT_CHOICE_NUP, kString_PagesPerSheetOrPoster);
      break;
    }
    case kDialog_DIALOG_OPTION: {
      // Only the two texts trade places. A nonzero feed value puts short edge first on the first
      // button and long edge first on the second, and zero does the reverse; the buttons and their
      // ids stay where they are.
      const bool feed = GetOptionValue(ctx, kField_zdmMachineTypeFeed) != 0;
      SetItemCaption(ctx, window, kControl_RADIOLIST_5_1, feed ? kString_ShortEdgeFirst : kString_LongEdgeFirst);
      SetItemCaption(ctx, window, kControl_RADIOLIST_5_2, feed ? kString_LongEdgeFirst : kString_ShortEdgeFirst);
      break;
    }
    case kDialog_FINISH:
      if (IsBuildFeatureEnabled(kFeatureHolePunchCaption))
        SetItemCaption(ctx, window, kControl_FINISH_CHOICE_PUNCH, kString_HolePunch);
      break;
    default: break;
  }
  return 0;
}

// Needs the field and page tables loaded and does nothing without them. The control flags are
// marked before the rows are adjusted, so the options they depend on are read at the offsets the
// catalogue gave. Aliasing copies no update mask, so a second name of a field does not inherit the
// bits marked for the first.
void ApplyModelFieldFlags(SettingsContext* ctx) {
  if (!ctx || !ctx->fields || !ctx->pages) return;
  MarkFieldFlags(ctx);
  MarkControlFlags(ctx);
  AdjustCatalogueRows(ctx);
}
