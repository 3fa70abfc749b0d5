// After a set: the dependent options follow the change, the DEVMODE is
// rebuilt, and the changed-items bitmap tells the caller which other items
// moved.
#include <algorithm>
#include <cstring>
#include "description/evaluator/actions.h"
#include "description/evaluator/evaluator.h"
#include "exclude/status/status_engine.h"
#include "exclude/support/query_support.h"
#include "persistence/devmode/devmode_load.h"
#include "persistence/devmode/public_devmode_merge.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_data_store.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/library/global_memory.h"

namespace {

// A field value written for the length of one step.
class ScopedField {
 public:
  // Sets the field for the lifetime of the object. The destructor writes 0, not the earlier value,
  // so this suits only fields that rest at 0 between steps.
  ScopedField(SettingsContext* ctx, uint16_t id, uint64_t during) : ctx_(ctx), id_(id) {
    SetOptionValue(ctx, id, during);
  }
  ~ScopedField() { SetOptionValue(ctx_, id_, 0); }

 private:
  SettingsContext* ctx_;
  uint16_t id_;
};

// Item 10: the job type decides, with the record's field-presence flags,
// which user fields follow.
void ReapplyJobFields(SettingsContext* ctx, uint32_t jobType, uint32_t flags) {
  // One field and the flags that call for it; any one of the bits is enough. The order in the list
  // is the order in which the fields are re-applied.
  struct Step {
    uint32_t bits;
    uint16_t field;
  };
  auto run = [&](std::initializer_list<Step> steps) {
    for (const Step& step : steps)
      if (flags & step.bits) ReapplyFieldActions(ctx, step.field);
  };
  switch (jobType) {
    case 0:
    case 2: run({{0x1, kField_zdmUserID}}); break;
    // Flags 0x81 re-apply the user ID through 0x1 and the job password through 0x80; 0x2 would
    // have done the same for the password.
    case 1: run({{0x1, kField_zdmUserID}, {0x2 | 0x80, kField_zdmJOBPassword}}); break;
    case 3:
      run({{0x1, kField_zdmUserID}, {0x4 | 0x100, kField_zdmStoredPassword}, {0x8, kField_zdmOwnerName}, {0x10, kField_zdmDocumentName}});
      break;
    case 5: run({{0x20, kField_zdmMergeFileName}}); break;
    case 7: run({{0x40, kField_wdmOvlPath}}); break;
    case 8: run({{0x1, kField_zdmUserID}, {0x200, kField_zdmDocumentName}}); break;
    case 9:
      run({{0x1, kField_zdmUserID}, {0x400, kField_zdmDocumentName}, {0x800, kField_zdmStoredPassword}, {0x4000, kField_zdmSharedPrnData}});
      break;
    case 10:
      run({{0x1, kField_zdmUserID}, {0x1000, kField_zdmDocumentName}, {0x2000, kField_zdmStoredPassword}, {0x4000, kField_zdmSharedPrnData}});
      break;
    // Job types without a case, such as 4 and 6, re-apply nothing here.
    default: break;
  }
}

// Re-applies the nodes of any of the fields, in the order of the option nodes.
void ReapplyFieldsInNodeOrder(SettingsContext* ctx, std::initializer_list<uint16_t> fields) {
  if (!ctx->optionModel) return;
  for (const OptionNode* node = ctx->optionModel->firstNode; node;) {
    auto record = LoadRecord<OptionNode>(node);
    bool listed = false;
    for (uint16_t f : fields) listed = listed || f == record.fieldId;
    if (listed)
      ApplyOptionActions(node, ctx);
    node = record.next;
  }
}

// Adds the fields an item carries beyond its main field. PropagateStatusChange has already
// re-applied the main field by then, so the actions here work on its results.
void ReapplyByItem(SettingsContext* ctx, uint32_t id, const void* record) {
  switch (id) {
    case 3: {
      // The field is 1 only while the media type's actions run and is back at 0 when the case
      // ends.
      ScopedField uiStart(ctx, kField_wdmUIStart, 1);
      ReapplyFieldActions(ctx, kField_zdmMediaType);
      break;
    }
    case 10: ReapplyJobFields(ctx, RecordWord(record, 4), RecordWord(record, 8)); break;
    case 11: {
      ReapplyFieldActions(ctx, kField_zdmScaleType);
      // Read after the scale type's own actions, which may have altered it. Type 3 then re-applies
      // the vertical and the horizontal scale, type 1 only the horizontal, and other types
      // neither.
      uint64_t scaleType = GetOptionValue(ctx, kField_zdmScaleType);
      if (scaleType == 3) ReapplyFieldActions(ctx, kField_zdmScaleV);
      if (scaleType == 1 || scaleType == 3) ReapplyFieldActions(ctx, kField_zdmScaleH);
      break;
    }
    case 14:
      ReapplyFieldActions(ctx, kField_zdmNUPPOSTKind);
      ReapplyFieldActions(ctx, kField_zdmNUPType);
      break;
    case 15: ReapplyFieldActions(ctx, kField_zdmDuplexType); break;
    case 19: ReapplyFieldActions(ctx, kField_zdmSortType); break;
    case 20: ReapplyFieldActions(ctx, kField_zdmStapleType); break;
    case 21: ReapplyFieldActions(ctx, kField_zdmPunchType); break;
    case 35:
      ReapplyFieldActions(ctx, kField_zdmPlaneUseCMYKMagenta);
      ReapplyFieldActions(ctx, kField_zdmPlaneUseCMYKYellow);
      ReapplyFieldActions(ctx, kField_zdmPlaneUseCMYKBlack);
      break;
    case 51: ReapplyFieldActions(ctx, kField_zdmFoldType); break;
    case 79:
      // Handled in one walk because these six fields must follow in the model's order; separate
      // ReapplyFieldActions calls would impose the order of the calls instead.
      ReapplyFieldsInNodeOrder(ctx, {kField_zdmFunc2SelectFoldingPunch, kField_zdmFunc2SelectFoldingCorner,
                                     kField_zdmFoldingType, kField_zdmFoldingLongFanType,
                                     kField_zdmFoldingCustomType, kField_zdmFoldingProgramType});
      break;
    case 262: {
      // Held at 1 across all four macro fields, then set to 0 when the case ends.
      ScopedField prompt(ctx, kField_wdmCtrlWorkPrompt, 1);
      ReapplyFieldActions(ctx, kField_zdmUseUserMacro);
      ReapplyFieldActions(ctx, kField_zdmPrintMacro);
      ReapplyFieldActions(ctx, kField_zdmBalanceMacro);
      ReapplyFieldActions(ctx, kField_zdmUserPrintMacro);
      break;
    }
    default: break;
  }
}

// A field differs from its value before the set; texts must both be there.
bool FieldChanged(SettingsContext* ctx, uint16_t fieldId) {
  FieldEntry* entry = FindFieldDescriptor(ctx, fieldId);
  if (!entry) return false;
  uint32_t kind = FieldTypeKind(uint32_t(entry->type));
  if (kind == K_PTEXT || kind == K_TEXT || kind == K_WTEXT || (kind >= 13 && kind <= 15)) {
    const BYTE* before = GetInitialFieldAddress(ctx, entry);
    const BYTE* now = GetFieldAddress(ctx, entry);
    // Compares the whole field, so a difference behind a text's terminator also counts as a
    // change.
    return before && now && std::memcmp(before, now, FieldTypeSize(uint32_t(entry->type))) != 0;
  }
  return GetInitialFieldValue(ctx, entry) != GetFieldValue(ctx, entry);
}

// These fields, when stored as text, are reported on any change, whether or not their option is
// hidden or disabled.
bool IsJobTextField(uint16_t fieldId) {
  return IsOneOf(fieldId, {kField_zdmUserID, kField_zdmOwnerName, kField_zdmMergeFileName, kField_zdmDocumentName,
                           kField_zdmJOBPassword, kField_zdmStoredPassword, kField_wdmOvlPath});
}

bool OptionDisabledOrHidden(SettingsContext* ctx, uint16_t fieldId) {
  const OptionNode* node = GetFieldOptionNode(fieldId, ctx);
  return IsOptionValueDisabled(node, 0, ctx) || IsOptionValueHidden(node, 0, ctx);
}

// Step 7 of a field of another row: whether it sets the row's bit.
bool OtherFieldMoves(SettingsContext* ctx, uint32_t id, int k, uint16_t field) {
  if (!FieldChanged(ctx, field)) return false;
  if (IsJobTextField(field)) {
    FieldEntry* entry = FindFieldDescriptor(ctx, field);
    uint32_t kind = entry ? FieldTypeKind(uint32_t(entry->type)) : 0;
    if (kind == K_PTEXT || kind == K_TEXT || kind == K_WTEXT) return true;
  }
  const StatusSwitchEntry* entry = nullptr;
  if (uint16_t switchField = FindStatusSwitchField(id, &entry)) {
    // With flag 1, a switch option that is disabled or hidden silences the row's other fields,
    // though not the switch field itself.
    if ((entry->flags & 1) && field != switchField && OptionDisabledOrHidden(ctx, switchField)) return false;
    // With flag 2, the two paper type fields are silent while the switch is 0.
    if ((entry->flags & 2) && (field == kField_zdmMarkPaperType || field == kField_zdmCoverType) &&
        GetOptionValue(ctx, switchField) == 0)
      return false;
  }
  const OptionNode* node = GetFieldOptionNode(field, ctx);
  QueryApiBuffer* buffer = GetQueryApiBuffer(ctx);
  // Without a node or a snapshot there is no visibility to judge, so the change alone decides.
  if (!node || !buffer || !buffer->snapshot) return true;
  if (IsOptionValueDisabled(node, 0, ctx)) return false;
  // A field hidden both before and after is not reported; one that was visible and has become
  // hidden is.
  if (IsOptionValueHidden(node, 0, ctx) && buffer->snapshot[(id - 1) * kRelatedFieldCount + k]) return false;
  return true;
}

// Whether a row other than the one set moved.
bool OtherRowMoved(SettingsContext* ctx, const ApiItemEntry* row) {
  uint32_t id = row->id;
  // For these items each related field is tested in four forms: the field itself at v = 0, then
  // the per-object fields 0, 1 and 2. All four share one k and so one snapshot slot.
  int variants = IsOneOf(id, {39, 40, 41, 42, 43, 46, 267, 269}) ? 4 : 1;
  DEVMODEW* devmode = ContextDevmode(ctx);
  for (int k = 0; k < kRelatedFieldCount && row->related[k]; ++k) {
    for (int v = 0; v < variants; ++v) {
      uint16_t field = v == 0 ? row->related[k] : GetPerObjectFieldId(ctx, row->related[k], v - 1);
      // Callers below version 10 are not told of changes in these two fields.
      if ((field == kField_zdmExtOutput2SeparationSheet || field == kField_zdmSeparationSheetCycle) &&
          GetCurrentApiVersion() < 10)
        continue;
      if (id == 7 && (field == kField_dmPaperLength || field == kField_dmPaperWidth)) {
        // Paper length and width count only for a complete custom size: both nonzero and both
        // flagged in dmFields. Otherwise they are skipped, so leftover numbers don't mark item 7.
        bool custom = devmode->dmPaperLength && devmode->dmPaperWidth &&
                      (devmode->dmFields & (DM_PAPERLENGTH | DM_PAPERWIDTH)) == (DM_PAPERLENGTH | DM_PAPERWIDTH);
        if (custom && FieldChanged(ctx, field)) return true;
        continue;
      }
      // The vertical scale is passed over for types 0 to 2. For type 2 the horizontal scale counts
      // on change alone; for other types it takes the usual tests.
      if (id == 11) {
        uint64_t scaleType = GetOptionValue(ctx, kField_zdmScaleType);
        if (field == kField_zdmScaleV && scaleType <= 2) continue;
        if (field == kField_zdmScaleH && scaleType == 2) {
          if (FieldChanged(ctx, field)) return true;
          continue;
        }
      }
      // The resolution form decides which field stands for the item: form 0 leaves out the
      // combined field, form 1 leaves out the W field, and -1 leaves out every field.
      if (id == 34) {
        int form = GetResolutionOptionForm(ctx);
        if (form == -1 || (form == 0 && field == kField_zdmDstResolutionBoth) ||
            (form == 1 && field == kField_zdmDstResolutionW))
          continue;
      }
      // The margin selection acts as a gate here: it does not report the item by itself, but while
      // it is unchanged no other field can report it.
      if (id == 18) {
        if (field == kField_zdmFuncSelectMargin) continue;
        if (!FieldChanged(ctx, kField_zdmFuncSelectMargin)) return false;
      }
      // These two items go by the changed value alone, without the switch and visibility tests.
      if (id == 265 || id == 268) {
        if (FieldChanged(ctx, field)) return true;
        continue;
      }
      if (OtherFieldMoves(ctx, id, k, field)) return true;
    }
  }
  return false;
}

// Whether the item being set reports itself.
bool OwnRowMoved(SettingsContext* ctx, uint32_t id, const void* record) {
  uint32_t asked = RecordWord(record, 4);
  // Each pair is the value now in force, then the value asked for. For item 15, asking for 17 and
  // ending with 18 matches {18, 17} and is reported; asking for 17 and getting 17 is not.
  auto pairIn = [](uint32_t now, uint32_t asked, std::initializer_list<std::pair<uint32_t, uint32_t>> pairs) {
    for (auto& p : pairs)
      if (p.first == now && p.second == asked) return true;
    return false;
  };
  switch (id) {
    case 14:
      return pairIn(uint32_t(GetOptionValue(ctx, kField_zdmNUPType)), asked,
                    {{1, 3}, {3, 1}, {3, 2}, {129, 130}, {130, 129}, {161, 163}, {163, 161}, {163, 162}});
    case 15:
      return pairIn(uint32_t(GetOptionValue(ctx, kField_zdmDuplexType)), asked,
                    {{18, 17}, {17, 18}, {17, 19}, {21, 20}, {20, 21}, {20, 22}});
    case 19: {
      // The cycle is compared only if the capability is neither -1 nor 0 and the separation sheet
      // is on.
      int32_t cycle = GetCapsOfContext(ctx, 76, nullptr);
      return cycle != -1 && cycle != 0 && GetOptionValue(ctx, kField_zdmExtOutput2SeparationSheet) != 0 &&
             uint32_t(GetOptionValue(ctx, kField_zdmSeparationSheetCycle)) != RecordWord(record, 12);
    }
    case 67: return uint32_t(GetOptionValue(ctx, kField_zdmFuncSelectChapter)) != asked;
    case 28:
      return GetCurrentApiVersion() >= 14 && FieldChanged(ctx, kField_zdmRotationMode) &&
             (FieldChanged(ctx, kField_zdmNupLayout) || FieldChanged(ctx, kField_zdmBookLayout));
    default: return false;
  }
}

// The chapter lists differ over the first entries (page words and kind bytes).
bool ChapterListsDiffer(const BYTE* before, const BYTE* now, uint32_t entries) {
  if (!before || !now) return true;
  for (uint32_t i = 0; i < entries; ++i)
    if (std::memcmp(before + i * kChapterEntryBytes, now + i * kChapterEntryBytes, 6) != 0) return true;
  return false;
}

// Runs after the settings have settled and visits both item ranges. The bitmap is cleared first,
// so the caller's earlier contents don't survive.
void FillChangedItemsBitmap(SettingsContext* ctx, const ApiItemEntry* setRow, const void* record, BYTE* changed,
                            const BYTE* chaptersBefore, uint32_t chapterEntries) {
  int bytes = GetCallerBitmapBytes();
  std::memset(changed, 0, size_t(bytes));
  auto visit = [&](uint32_t id) {
    const ApiItemEntry* row = FindStatusRow(id);
    if (!row || !row->enabled) return;
    // Other rows leave the visit here, so the chapter comparison and its save below run once, for
    // the row being set.
    if (row != setRow) {
      if (OtherRowMoved(ctx, row)) SetItemBit(changed, id, bytes);
      return;
    }
    if (OwnRowMoved(ctx, id, record)) SetItemBit(changed, id, bytes);
    if (id == 66 && FieldChanged(ctx, kField_zdmExtOutput2ReverseCoverOutside)) {
      // At most one of the two is marked: item 64 if the back option is available, else item 65 if
      // the reverse cover option is.
      if (IsOptionValueAvailable(ctx, kField_zdmFuncSelectBack, 0, 3)) SetItemBit(changed, 64, bytes);
      else if (IsOptionValueAvailable(ctx, kField_zdmFuncSelectReverseCover, 0, 3)) SetItemBit(changed, 65, bytes);
    }
    bool differ = ChapterListsDiffer(chaptersBefore, static_cast<const BYTE*>(ctx->workArea->chapterCache),
                                     chapterEntries);
    if (differ) SetItemBit(changed, 67, bytes);
    // A set of item 67 saves even when the compared entries are equal.
    if (differ || id == 67) SaveBlockCSettings(ctx);
  };
  for (uint32_t id = 1; id <= GetStatusRowLimit(0); ++id) visit(id);
  for (uint32_t id = kHighRangeFirst; id <= GetStatusRowLimit(1); ++id) visit(id);
}

}  // namespace

// Applies each node that carries the field, in model order. Field 0 is ignored, so a row without a
// main field can be passed in as it is.
void ReapplyFieldActions(SettingsContext* ctx, uint16_t fieldId) {
  if (!ctx || !ctx->optionModel || !fieldId) return;
  for (const OptionNode* node = ctx->optionModel->firstNode; node;) {
    auto record = LoadRecord<OptionNode>(node);
    if (record.fieldId == fieldId) ApplyOptionActions(node, ctx);
    node = record.next;
  }
}

// Called between the set handler and verify. It needs the initial copy as its point of comparison;
// without one it returns at once, neither re-applying options nor touching the bitmap.
void PropagateStatusChange(SettingsContext* ctx, const ApiItemEntry* row, const void* record, BYTE* changed) {
  if (!ctx || !ctx->workArea || !ctx->workArea->initialCopy || !ctx->record) return;
  // The mode is held at 0 while the options follow and put back to 1 at the end, also when the
  // allocation below fails.
  bool uiModeChange = GetOptionValue(ctx, kField_zdmUIModeChange) == 1;
  if (uiModeChange) SetOptionValue(ctx, kField_zdmUIModeChange, 0);

  QueryApiBuffer* buffer = GetQueryApiBuffer(ctx);
  uint32_t capacity = buffer ? buffer->chapterCapacity : 0;
  uint32_t count = uint32_t(GetOptionValue(ctx, kField_wdmChapterNum));
  // The copy takes one entry more than the chapter count, within the capacity, though only count
  // entries are compared later: 5 chapters copy 6 entries and compare 5. The extra byte in the
  // allocation keeps its size above 0 when there are no entries.
  uint32_t entries = std::min(count + 1, capacity);
  BYTE* before = static_cast<BYTE*>(AllocZeroed(size_t(entries) * kChapterEntryBytes + 1));
  if (before) {
    if (ctx->workArea->chapterCache) std::memcpy(before, ctx->workArea->chapterCache, entries * kChapterEntryBytes);
    // The main field goes first, because ReapplyByItem reads values that its actions may have
    // changed.
    ReapplyFieldActions(ctx, uint16_t(row->mainField));
    ReapplyByItem(ctx, row->id, record);
    WriteSettingField(ctx->printer, ctx, FindFieldDescriptor(ctx, kField_zdmPrnMethod), GetUserSettingsIniPath(ctx));

    DEVMODEW* devmode = ContextDevmode(ctx);
    // The paper size and its measures are noted before RecomputeDerivedSettings, which may
    // overwrite them; 256 is the user-defined size, DMPAPER_USER.
    bool customSize = devmode->dmPaperSize == 256;
    short width = devmode->dmPaperWidth, length = devmode->dmPaperLength;
    RecomputeDerivedSettings(ctx->record, ctx, 3);
    // If this set asked for a custom size, the record supplies it. Otherwise a size that was
    // custom before and still is gets its width and length back, with dmFields naming them instead
    // of DM_PAPERSIZE. If the size moved to or from 256, the recomputed values stand.
    if (row->id == 7 && RecordWord(record, 4) == 256) {
      ApplyCustomPaperItem(ctx, record);
    } else if (devmode->dmPaperSize == 256 && customSize) {
      devmode->dmPaperWidth = width;
      devmode->dmPaperLength = length;
      devmode->dmFields = (devmode->dmFields | DM_PAPERLENGTH | DM_PAPERWIDTH) & ~DWORD(DM_PAPERSIZE);
    }
    // Done before the rebuild and the bitmap, so both already see the field at 1.
    if (GetCurrentApiVersion() < 6 && row->id == 35) SetOptionValue(ctx, kField_zdmUseUserMacro, 1);
    RebuildSettingsKeepingHiddenTypes(ctx, nullptr);
    ValidateModuleSettings(ctx);
    // Comes last, so the comparison sees the settings after every step above.
    if (changed) FillChangedItemsBitmap(ctx, row, record, changed, before, std::min(count, capacity));
    FreeZeroed(before);
  }
  if (uiModeChange) SetOptionValue(ctx, kField_zdmUIModeChange, 1);
}
