// Binding the control rows of a context, once per context (every time for a
// context without a description, whose rows never get an option node).
#include "ui64/controls/control_binding.h"
#include "description/option_model/option_model_helpers.h"
#include "persistence/modules/chapter_module.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/free_size_list.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/option_helpers.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "ui64/controls/picture_drawing.h"
#include "ui64/modules/model_dialog_hooks.h"
#include "ui64/services/preset_files.h"
#include "ui64/services/quality_list_files.h"

namespace {

constexpr WORD kHandCursorId = 8000;
constexpr WORD kPressedHandCursorId = 8001;
// zdmPresetNo choices 119 to 134 stand for the stored presets 0 to 15.
constexpr uint32_t kStoredPresetCount = 16;
// zdmUserPrintMacro values from 32 name the quality lists from 0.

PageRecord* PageAt(SettingsContext* ctx, int index) { return static_cast<PageRecord*>(ctx->pages->rows) + index; }

bool IsPageBound(const PageRecord* page) {
  for (int i = 0; page && i < page->controlCount; ++i)
    if (page->controls[i].optionNode) return true;
  return false;
}

// The interface has started: wdmUIStart goes from 0 to 1 without counting as
// a change.
void MarkInterfaceStarted(SettingsContext* ctx) {
  FieldEntry* entry = FindFieldDescriptor(ctx, kField_wdmUIStart);
  if (!entry || GetFieldChoice(ctx, entry) != 0) return;
  SetFieldChoice(ctx, entry, 1);
  entry->state &= ~kFieldChangeBits;
}

// Field, option node and second control id of one row.
void BindControl(SettingsContext* ctx, PageRecord* page, ControlRecord* control) {
  control->field.entry = FindFieldBySymbolId(ctx, control->symbolId);
  control->optionNode = nullptr;
  if (ctx->optionModel) {
    control->optionNode = FindItemOptionNode(ctx, control->symbolId);
    // A spin control shows the option of the edit it steps.
    if (control->controlType == kControlType_Spin && control->linkedId != 0)
      if (const ControlRecord* linked = FindControlByControlId(ctx, page, uint16_t(control->linkedId)))
        control->optionNode = FindItemOptionNode(ctx, linked->symbolId);
  }
  if (control->secondControlId == 0) control->secondControlId = control->controlId;
}

// Cursors, the button face and the two brushes. A context bound again keeps
// no brushes of the earlier binding.
void PrepareInterfaceObjects(SettingsContext* ctx) {
  ContextWorkArea* work = ctx->workArea;
  HMODULE resources = GetResourceModule(ctx);
  work->handCursor = LoadCursorW(resources, MAKEINTRESOURCEW(kHandCursorId));
  work->pressedHandCursor = LoadCursorW(resources, MAKEINTRESOURCEW(kPressedHandCursorId));
  work->savedCursor = nullptr;
  work->buttonFaceColour = GetSysColor(COLOR_BTNFACE);
  DeleteDialogBrushes(ctx);
  work->buttonFaceBrush = CreateSolidBrush(work->buttonFaceColour);
  work->whiteBrush = CreateSolidBrush(kWhite);
}

// The selected stored preset's name and comment into their fields.
void LoadSelectedPresetTexts(SettingsContext* ctx) {
  uint32_t choice = GetOptionChoice(ctx, kField_zdmPresetNo);
  if (choice < kFirstPresetChoice || choice - kFirstPresetChoice >= kStoredPresetCount) return;
  WCHAR key[64];
  LoadPresetNameAndComment(ctx, FormatPresetKey(key, int(choice - kFirstPresetChoice), 0));
}

void LoadSelectedQualityList(SettingsContext* ctx) {
  if (GetOptionValue(ctx, kField_zdmUseUserMacro) != 1) return;
  uint64_t macro = GetOptionValue(ctx, kField_zdmUserPrintMacro);
  if (macro < kFirstQualityListMacro) return;
  const int index = int(macro - kFirstQualityListMacro);
  bool stopped = false;
  UiLoadQualityFileByIndex(ctx, index, &stopped);
  if (stopped) TellQualityFileStopsEarly(ctx, nullptr, index);
}

}  // namespace

void BindControls(SettingsContext* ctx, PageRecord* page) {
  if (!ctx || !ctx->workArea || !ctx->pages) return;
  MarkInterfaceStarted(ctx);
  if (!ctx->workArea->chapterCache) {
    GetChapterCache(ctx);
    LoadModuleData(ctx);
  }
  if (!page && TableCount(ctx->pages) > 0) page = PageAt(ctx, 0);
  if (IsPageBound(page)) return;

  ApplyModelFieldFlags(ctx);
  for (int p = 0, pages = TableCount(ctx->pages); p < pages; ++p) {
    PageRecord* each = PageAt(ctx, p);
    for (int i = 0; i < each->controlCount; ++i) BindControl(ctx, each, &each->controls[i]);
  }
  AddUpdateFlags(ctx, 0);
  LoadFreeSizeList(ctx);
  PrepareInterfaceObjects(ctx);
  LoadSelectedPresetTexts(ctx);
  CheckPresetStamp(ctx);
  LoadSelectedQualityList(ctx);

  ctx->workArea->pendingRepaint = 0;
  ClearFieldChanges(ctx);
  PushSettingsUndo(ctx);
}

void PageInitHook(SettingsContext*) {}
