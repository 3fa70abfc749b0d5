// Capability queries over the option model: what the description offers,
// minus what the constraints currently disable.
#include "description/capability_queries.h"

#include "description/evaluator.h"
#include "description/option_model_access.h"
#include "settings/catalogue.h"
#include "settings/feature_modules.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/option_helpers.h"
#include "settings/static_tables.h"

namespace {

// Sent to the modules while sources are walked; a non-zero answer in the DWORD passed along makes
// every source count as offered, disabled or not.
constexpr int kEventOfferEverySource = 33;
constexpr uint16_t kTypeUnknown = 0x2000;

// Walks the values of the field's option in order. Sources and papers take
// only the offered values; other fields take every value. `visit` gets each
// value taken with its field value. The count, or -1 when the option is
// missing, of another type, empty, or a value lacks its field value.
template <typename Visit>
int WalkOfferedValues(SettingsContext* ctx, uint16_t fieldId, Visit visit) {
  bool source = fieldId == kField_dmDefaultSource, paper = fieldId == kField_dmPaperSize;
  const OptionNode* node = (source || paper) ? FindOptionNode(fieldId, ctx) : GetOptionNode(fieldId, ctx);
  if (!node) return -1;
  uint16_t wanted = source ? kUiPickSlot : paper ? kUiPickPage : kUiPickOne;
  int values = GetOptionValueCount(fieldId, ctx);
  if (GetOptionType(fieldId, ctx) != wanted || values <= 0) return -1;
  bool everyValue = !(source || paper);
  if (source) {
    DWORD all = 0;
    BroadcastModuleEvent(ctx, kEventOfferEverySource, &all);
    if (all) everyValue = true;
  }
  // `seen` counts each value stepped over and stops the walk at the reported number of values;
  // `count` counts those taken, so `visit` gets indices without gaps. With three papers and the
  // second disabled, it gets 0 and 1 and the answer is 2.
  int count = 0, seen = 0;
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v && seen < values;
       v = GetNextValueOfListOption(node, v), ++seen) {
    uint32_t choice = uint32_t(LoadRecord<OptionValue>(v).choiceId);
    const ValueNameEntry* name = FindValueName(fieldId, choice);
    // Tested before the disabled check, so even a disabled value without a field value fails the
    // walk. Values visited earlier may be in the caller's buffer by then; on -1 its content means
    // nothing.
    if (!name || !name->hasValue) return -1;
    if (!everyValue && IsOptionValueDisabled(node, uint16_t(choice), ctx)) continue;
    visit(count, v, name->value);
    ++count;
  }
  return count == 0 ? -1 : count;
}

}  // namespace

const ResolutionEntry* FindResolutionEntry(uint32_t code) {
  // Code 0 marks the end of the table, so it can't be looked up as a row.
  if (code == 0) return nullptr;
  for (const ResolutionEntry* row = GetResolutionTable(); row->code != 0; ++row)
    if (row->code == code) return row;
  return nullptr;
}

uint16_t FindResolutionPair(uint16_t xDpi, uint16_t yDpi) {
  if (xDpi == 0 || yDpi == 0) return 0;
  for (const ResolutionEntry* row = GetResolutionTable(); row->code != 0; ++row)
    if (row->xDpi == xDpi && row->yDpi == yDpi) return row->code;
  return 0;
}

uint16_t FindResolutionCodeByDpi(uint16_t dpi) {
  for (const ResolutionEntry* row = GetResolutionTable(); row->code != 0; ++row)
    if (row->xDpi == dpi) return row->code;
  return 0;
}

// Start with FindResolutionCodeByDpi and pass each answer back in to step through the rows of one
// dpi; 0 ends it. This relies on each code standing in one row only.
uint16_t FindNextResolutionCodeByDpi(uint16_t dpi, uint16_t code) {
  const ResolutionEntry* row = GetResolutionTable();
  while (row->code != 0 && row->code != code) ++row;
  // The loop stopped on the end row; stepping on from there would read past the table.
  if (row->code == 0) return 0;
  for (++row; row->code != 0; ++row)
    if (row->xDpi == dpi) return row->code;
  return 0;
}

// Ask with a null buffer first: no size is passed, so the buffer must have room for the whole
// count. The last two arguments go unused.
int CollectOfferedValueIds(SettingsContext* ctx, uint16_t* buffer, uint16_t, uint16_t) {
  return WalkOfferedValues(ctx, kField_dmDefaultSource, [&](int i, const OptionValue*, uint64_t value) {
    if (buffer) buffer[i] = uint16_t(value);
  });
}

int CollectOfferedFieldValues(SettingsContext* ctx, uint16_t* buffer, uint16_t fieldId) {
  return WalkOfferedValues(ctx, fieldId, [&](int i, const OptionValue*, uint64_t value) {
    if (buffer) buffer[i] = uint16_t(value);
  });
}

// Unlike CollectOfferedFieldValues, this leaves out the disabled values of a PickOne option, and
// keeps 32 bits of each value instead of 16.
int GetEnabledOptionValues(SettingsContext* ctx, int32_t* buffer, uint16_t fieldId) {
  const OptionNode* node = GetOptionNode(fieldId, ctx);
  if (!node || GetOptionType(fieldId, ctx) != kUiPickOne) return -1;
  int count = 0;
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v; v = GetNextValueOfListOption(node, v)) {
    uint32_t choice = uint32_t(LoadRecord<OptionValue>(v).choiceId);
    const ValueNameEntry* name = FindValueName(fieldId, choice);
    if (!name || !name->hasValue) return -1;
    if (IsOptionValueDisabled(node, uint16_t(choice), ctx)) continue;
    if (buffer) buffer[count] = int32_t(name->value);
    ++count;
  }
  return count == 0 ? -1 : count;
}

int GetOfferedValueCount(SettingsContext* ctx, int32_t* buffer, uint16_t fieldId) {
  return GetEnabledOptionValues(ctx, buffer, fieldId);
}

// Without a context, or with one that has no model, the catalogue's own model answers.
int GetLandscapeRotation(SettingsContext* ctx) {
  // Slot 8 holds the landscape rotation.
  const ModelInfo* model = ctx && ctx->modelInfo ? ctx->modelInfo : GetSettingsCatalogue()->modelInfo;
  return int(int32_t(model->capabilityValue));
}

int IsOptionPresent(SettingsContext* ctx, uint16_t, uint16_t fieldId) {
  return GetOptionNode(fieldId, ctx) && !(GetOptionTypeFlags(fieldId, ctx) & kTypeUnknown) ? 1 : 0;
}

int IsDuplexUnitInstalled(SettingsContext* ctx) {
  return GetOptionValue(ctx, kField_zdmSourceOptionTypeDuplex) != 0 ? 1 : 0;
}

// A value without a field value is skipped here instead of failing the call, and the answer is 0
// when all values are disabled.
int EnumResolutionValues(SettingsContext* ctx, int32_t* buffer) {
  const OptionNode* node = GetOptionNode(kField_zdmDstResolutionW, ctx);
  if (!node) return -1;
  int count = 0;
  for (const OptionValue* v = GetNextValueOfListOption(node, nullptr); v; v = GetNextValueOfListOption(node, v)) {
    uint16_t choice = uint16_t(LoadRecord<OptionValue>(v).choiceId);
    if (IsOptionValueDisabled(node, choice, ctx)) continue;
    const ValueNameEntry* name = FindValueName(kField_zdmDstResolutionW, choice);
    if (!name || !name->hasValue) continue;
    // Two numbers go out per resolution, both the same: a second offered value of 600 lands in
    // buffer[2] and buffer[3], so the buffer needs twice the count.
    if (buffer) {
      buffer[2 * count] = int32_t(name->value);
      buffer[2 * count + 1] = int32_t(name->value);
    }
    ++count;
  }
  return count;
}
