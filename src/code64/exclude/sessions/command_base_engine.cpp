// The command-base engine: "@PJL SET" commands applied to a session's
// settings, the settings written back as PJL lines, the change lines against
// the client's base and the base rewritten in canonical form.
#include <cstdio>
#include <cstring>
#include "description/evaluator/actions.h"
#include "description/evaluator/evaluator.h"
#include "description/geometry/paper_dot_fields.h"
#include "description/option_model/option_model_access.h"
#include "description/predicates/predicate_engine.h"
#include "description/predicates/predicate_resolution.h"
#include "description/value_checks/option_value_checks.h"
#include "description/value_checks/option_value_state.h"
#include "exclude/sessions/exc_session.h"
#include "exclude/support/query_support.h"
#include "persistence/devmode/public_devmode_merge.h"
#include "settings/catalogue/watermark_layout.h"
#include "settings/fields/field_access.h"
#include "settings/library/global_memory.h"
#include "settings/units/paper_geometry.h"

namespace {

// Slots up to this id mirror the context option of the same id. SetCommandField and the trial in
// IsCleanValueChange record higher ids in the session only and keep them from SetOptionValue.
constexpr uint16_t kLastContextSlot = 742;

constexpr char kForceFeedName[] = "FORCEFEED";

// A punch value is its hole kind's base value plus the position: +0 top,
// +1 right, +2 left. Hole kind 6 punches at one place only (66), which reads
// as a left position when a value is moved to another kind, but is a base of
// its own when the kind is read back.
constexpr int32_t kSinglePlaceHoleKind = 6, kSinglePlacePunch = 66;
// 18 is base 17 plus 1 and 35 is base 33 plus 2; bases such as 17 and 33 are in neither list and
// read as position 0.
constexpr std::initializer_list<int64_t> kRightPunches = {2, 18, 34, 50, 68};
constexpr std::initializer_list<int64_t> kLeftPunches = {3, 19, 35, 51, 66, 69};
// Leaves out 66, so that PunchHoleKindOf looks 66 up as a base instead of as 64 + 2.
constexpr std::initializer_list<int64_t> kLeftPunchesOfAKind = {3, 19, 35, 51, 69};
// The first kind's top and left punches, re-based to the session's kind.
constexpr int32_t kTopPunch = 1, kLeftPunch = 3;
// A duplex type is likewise its binding kind's base plus +1 or +2.
constexpr std::initializer_list<int64_t> kSecondBindings = {2, 18, 21};
constexpr std::initializer_list<int64_t> kThirdBindings = {3, 19, 22};

bool SlotSet(const ExcSession* s, uint16_t field) { return IsSessionSlotSet(s, field); }
int32_t SlotValue(const ExcSession* s, uint16_t field) { return GetSessionSlotValue(s, field); }

// The base of the variant row of that kind, or -1.
int64_t VariantBase(const PjlVariant* rows, int32_t kind) {
  // A row of kind -1 ends the table; a null table gives -1 as well.
  for (; rows && rows->kind != -1; ++rows)
    if (rows->kind == kind) return rows->base;
  return -1;
}
// The kind of the variant row with that base, or -1.
int32_t VariantKind(const PjlVariant* rows, int64_t base) {
  for (; rows && rows->kind != -1; ++rows)
    if (rows->base == base) return rows->kind;
  return -1;
}

// Keeps the position of a punch value and moves it to the hole kind in the session. Value 18 has
// position 1, so under a kind whose base is 49 it becomes 50. Without a recorded kind, for 0 or
// for a kind without a row the value comes back unchanged.
int32_t RebasePunchPosition(const ExcSession* s, int32_t punch) {
  if (punch == 0 || !SlotSet(s, kPjlPunchHoleSlot)) return punch;
  int32_t kind = SlotValue(s, kPjlPunchHoleSlot);
  if (kind == kSinglePlaceHoleKind) return kSinglePlacePunch;
  int32_t position = IsOneOf(punch, kRightPunches) ? 1 : IsOneOf(punch, kLeftPunches) ? 2
                                                                                      : 0;
  int64_t base = VariantBase(GetPunchVariants(), kind);
  return base < 0 ? punch : int32_t(base) + position;
}

// The reverse step: strips the position and finds the kind with that base, so 35 is looked up as
// 33. A base without a row leaves the session's kind, or 0 when none is set.
int32_t PunchHoleKindOf(const ExcSession* s, int32_t punch) {
  int32_t current = SlotSet(s, kPjlPunchHoleSlot) ? SlotValue(s, kPjlPunchHoleSlot) : 0;
  int32_t base = IsOneOf(punch, kRightPunches) ? punch - 1 : IsOneOf(punch, kLeftPunchesOfAKind) ? punch - 2
                                                                                                 : punch;
  int32_t kind = VariantKind(GetPunchVariants(), base);
  if (kind < 0) return current;
  // For base 1 the table's first match gives way to kind 2 when the session already has 2 or 3.
  return base == 1 && (current == 2 || current == 3) ? 2 : kind;
}

// Works like the punch rebase: 18 has position 1, so under a binding kind whose base is 20 it
// becomes 21.
int32_t RebaseBindingPosition(const ExcSession* s, int32_t value) {
  if (!SlotSet(s, kPjlBindingSlot)) return value;
  int32_t position = IsOneOf(value, kSecondBindings) ? 1 : IsOneOf(value, kThirdBindings) ? 2
                                                                                          : 0;
  int64_t base = VariantBase(GetBindingVariants(), SlotValue(s, kPjlBindingSlot));
  return base < 0 ? value : int32_t(base) + position;
}

void RecordList(ExcSession* s, const PjlListNode* list, int update) {
  for (; list; list = list->next) SetCommandField(s, uint16_t(list->fieldId), int32_t(list->value), update);
}

// The table order decides, since the first row whose conditions hold wins. Null when there is no
// list or no row passes.
const PjlValueEntry* FirstAllowedValue(SettingsContext* ctx, const PjlOptionEntry* row) {
  const PjlValueList* list = GetPjlValueList(row);
  for (uint64_t i = 0; list && i < list->count; ++i)
    if (ConditionListHolds(ctx, list->rows[i].conditions)) return &list->rows[i];
  return nullptr;
}

uint16_t RowField(const PjlOptionEntry* row) { return uint16_t(row->fieldId); }

// Needs a staple or punch slot in the session. Kind 0 is the port rule, 1 the land rule, and 2
// applies when neither holds. Nothing here keeps port and land from both holding, so the order in
// which a caller tries the kinds matters.
bool ForceFeedApplies(ExcSession* s, int kind) {
  if (!SlotSet(s, kField_zdmFuncSelectStaple) && !SlotSet(s, kField_zdmFuncSelectPunch)) return false;
  bool port = EvaluateForceFeedPort(s->context) != 0, land = EvaluateForceFeedLand(s->context) != 0;
  return kind == 0 ? port : kind == 1 ? land
                                      : (!port && !land);
}

// Rolls the buffer back to a line's start.
void RollBack(TextBuffer* buffer, int32_t start) { TruncateTextBuffer(buffer, start); }

// The text of a value for a command node: lists by choice, texts by the field.
uint32_t NodeShownValue(SettingsContext* ctx, const PjlOptionEntry* row, int32_t value) {
  if (row->valueType == kPjlTypeWords) return GetOptionChoice(ctx, RowField(row));
  return row->valueType == kPjlTypeText ? 0 : uint32_t(value);
}

void FormatCommand(TextBuffer* buffer, ExcSession* s, const PjlOptionEntry* row, int32_t value) {
  int32_t start = buffer->length;
  char text[kPjlTokenMax + 3] = {};
  bool ok = false;
  if (row->flags & kPjlFromDescription) {
    const OptionNode* node = FindCommandNode(s->context, RowField(row), row->nodeSubKey);
    ok = node && FormatNodeValue(s->context, node, NodeShownValue(s->context, row, value), row->valueType,
                                 sizeof text, text) > 1;
  } else {
    ok = FormatTableValue(row, uint32_t(value), sizeof text, text, s) > 1;
  }
  // A value without text or a failed append leaves the buffer as it was, so a block never holds
  // half a line.
  if (!ok || !AppendPjlSetLine(buffer, row->name, text)) RollBack(buffer, start);
}

// The new block: every set slot's job command once, in field-id order.
int FormatSessionCommands(TextBuffer* buffer, ExcSession* s) {
  if (!s->setFlags) return -1;
  // Several slots can lead to the same row, so the rows already written are kept to emit each
  // command once.
  const PjlOptionEntry* written[kPjlCommandCount] = {};
  int writtenCount = 0;
  for (uint16_t field = 1; field <= s->slotCount; ++field) {
    if (!SlotSet(s, field)) continue;
    uint16_t source = field;
    const PjlOptionEntry* row = FindPjlCommandByField(field, kPjlJobCommand, s->context);
    // A field without a job command of its own is written through its paired command field,
    // provided that slot is set too; the value then comes from the partner's slot. Should several
    // pairs name the field, the last one counts.
    if (!row) {
      uint16_t partner = 0;
      const PjlFieldPairs* pairs = GetPjlSortFieldPairs();
      for (uint64_t k = 0; pairs && k < pairs->count; ++k)
        if (pairs->pairs[k].field == field) partner = pairs->pairs[k].commandField;
      if (!partner || !SlotSet(s, partner)) continue;
      row = FindPjlCommandByField(partner, kPjlJobCommand, s->context);
      source = partner;
    }
    if (!row) continue;
    bool done = false;
    for (int i = 0; i < writtenCount; ++i) done = done || written[i] == row;
    if (done) continue;
    written[writtenCount++] = row;
    FormatCommand(buffer, s, row, SlotValue(s, source));
  }
  return AppendByte(buffer, 0) ? 0 : -1;
}

// FORCEFEED is not written from a slot: its line is made here from the staple and punch rules, and
// only when the base already holds one. Returns 0 when the update itself is a FORCEFEED line and 1
// in the other cases.
int AppendForceFeed(TextBuffer* buffer, ExcSession* s, const char* update, int append) {
  char baseValue[kPjlTokenMax + 1] = {};
  if (!SlotSet(s, kField_zdmFuncSelectStaple) && !SlotSet(s, kField_zdmFuncSelectPunch)) return 1;
  if (!s->baseText) return 1;
  FindPjlLineValue(s->baseText, kForceFeedName, baseValue);
  if (!baseValue[0]) return 1;
  char name[kPjlTokenMax + 1] = {}, value[kPjlTokenMax + 1] = {};
  if (update && ParsePjlSetLine(update, name, value) > 0 && std::strcmp(name, kForceFeedName) == 0) {
    // A request for another value than the base's is answered with the base value as a change
    // line.
    if (std::strcmp(value, baseValue) != 0) AppendPjlSetLine(buffer, kForceFeedName, baseValue);
    return 0;
  }
  if (append) {
    for (int kind = 0; kind < 3; ++kind) {
      if (!ForceFeedApplies(s, kind)) continue;
      // Takes back the zero that FormatSessionCommands put at the end; behind it the line would be
      // out of the parsers' reach.
      if (buffer->length > 0 && buffer->text[buffer->length - 1] == 0) --buffer->length;
      AppendPjlSetLine(buffer, kForceFeedName, GetForceFeedWord(kind));
      break;
    }
  }
  return 1;
}

// Leaves out empty when there is no update, when it does not parse or when it names another
// command, so callers test asked[0]. out must hold kPjlTokenMax + 1 characters.
void UpdateValueOf(const char* update, const char* name, char* out) {
  out[0] = 0;
  char n[kPjlTokenMax + 1], v[kPjlTokenMax + 1];
  if (update && ParsePjlSetLine(update, n, v) > 0 && std::strcmp(n, name) == 0) std::strcpy(out, v);
}

// Reports what the client does not yet know, for names already in the base. If the base has OFF
// and the block ON, the line is written unless the update asked for ON. If the update asked for ON
// and the block still says OFF, OFF is written to tell the client that its value did not take.
void DiffCommandBlocks(TextBuffer* buffer, const char* base, const char* block, const char* update) {
  if (!base) return;
  char name[kPjlTokenMax + 1], value[kPjlTokenMax + 1], baseValue[kPjlTokenMax + 1], asked[kPjlTokenMax + 1];
  for (const char* p = block;;) {
    int used = ParsePjlSetLine(p, name, value);
    if (used <= 0) break;
    p += used;
    char probe[kPjlTokenMax + 1];
    FindPjlLineValue(base, name, probe);
    if (!probe[0]) continue;
    std::strcpy(baseValue, probe);
    UpdateValueOf(update, name, asked);
    bool moved = std::strcmp(value, baseValue) != 0;
    if ((moved && std::strcmp(asked, value) != 0) || (!moved && asked[0] && std::strcmp(asked, value) != 0))
      AppendPjlSetLine(buffer, name, value);
  }
}

// Walks the base, so its lines keep their order and no new command enters. A name found in the
// block takes that value. Other job commands take the update's value or keep their own; any other
// line is dropped, and so are these when there is no update.
void MergeIntoBase(TextBuffer* buffer, ExcSession* s, const char* base, const char* block, const char* update) {
  char name[kPjlTokenMax + 1], value[kPjlTokenMax + 1], now[kPjlTokenMax + 1], asked[kPjlTokenMax + 1];
  for (const char* p = base;;) {
    int used = ParsePjlSetLine(p, name, value);
    if (used <= 0) break;
    p += used;
    FindPjlLineValue(block, name, now);
    if (now[0]) {
      AppendPjlSetLine(buffer, name, now);
    } else if (FindPjlCommand(s, name, kPjlJobCommand) && update) {
      UpdateValueOf(update, name, asked);
      AppendPjlSetLine(buffer, name, asked[0] ? asked : value);
    }
  }
}

// A rule of the description that turns the binding of a two-sided job off
// turns the job one-sided: the switch follows its detail, so that no job says
// DUPLEX = ON without a binding, and the binding the job asked for stays for
// when the switch comes on again. A job sent at once and one updated line by
// line reach this alike, whenever the rule ran.
void SettleDuplexSwitch(ExcSession* s) {
  SettingsContext* ctx = s->context;
  if (!SlotSet(s, kField_zdmDuplexType) || SlotValue(s, kField_zdmDuplexType) == 0) return;
  if (GetOptionValue(ctx, kField_zdmFuncSelectDuplex) == 0 || GetOptionValue(ctx, kField_zdmDuplexType) != 0) return;
  SetOptionValue(ctx, kField_zdmFuncSelectDuplex, 0);
  // Puts the requested binding from the slot back, since the capture that follows would otherwise
  // copy 0 over it.
  SetOptionValue(ctx, kField_zdmDuplexType, uint32_t(SlotValue(s, kField_zdmDuplexType)));
}

// The caller owns the result and frees it with FreeZeroed. The length counts the closing zero,
// which comes from the zeroed allocation; on failure the text is null and the length 0.
char* CopyText(const TextBuffer& buffer, int32_t* length) {
  auto* text = static_cast<char*>(AllocZeroed(SIZE_T(buffer.length) + 1));
  if (text) std::memcpy(text, buffer.text, size_t(buffer.length));
  *length = text ? buffer.length + 1 : 0;
  return text;
}

}  // namespace

// Field ids start at 1 and the arrays at 0, so id 5 lives at index 4. Touches the session only,
// not the context.
int SetSessionValue(ExcSession* session, uint16_t fieldId, int32_t value) {
  if (!session || !session->setFlags || fieldId < 1 || fieldId > session->slotCount) return -1;
  session->setFlags[fieldId - 1] = 1;
  session->slotValues[fieldId - 1] = value;
  return 0;
}

bool IsSessionValueDifferent(const ExcSession* session, uint16_t fieldId, int32_t value) {
  if (!session || !session->setFlags || fieldId < 1 || fieldId > session->slotCount) return false;
  return !session->setFlags[fieldId - 1] || session->slotValues[fieldId - 1] != value;
}

void SetCommandField(ExcSession* session, uint16_t fieldId, int32_t value, int update) {
  // Ends an update that changes nothing, so the option's actions do not run again.
  if (update && !IsSessionValueDifferent(session, fieldId, value)) return;
  SetSessionValue(session, fieldId, value);
  if (fieldId > kLastContextSlot) return;
  SetOptionValue(session->context, fieldId, uint32_t(value));
  if (!update) return;
  // Actions can move other options, so the capture follows to bring the set slots in line with the
  // context. With update 0 neither happens here.
  if (const OptionNode* node = FindCommandNode(session->context, fieldId, 0)) ApplyOptionActions(node, session->context);
  CaptureSessionValues(session, 0);
}

// Copies context values into slots that are already set; it never sets a slot. With derive 0 the
// punch hole kind stays as recorded.
int CaptureSessionValues(ExcSession* session, int derive) {
  if (!session || !session->setFlags || !session->context) return -1;
  SettleDuplexSwitch(session);
  for (uint16_t field = 1; field <= kLastContextSlot && field <= session->slotCount; ++field)
    if (session->setFlags[field - 1])
      session->slotValues[field - 1] = int32_t(GetOptionValue(session->context, field));
  // The binding kind follows from the duplex type: 22 loses its position and is looked up as base
  // 20. Without a matching row the slot keeps its kind.
  if (SlotSet(session, kField_zdmDuplexType) && SlotSet(session, kPjlBindingSlot)) {
    int32_t value = SlotValue(session, kField_zdmDuplexType);
    int32_t base = IsOneOf(value, kSecondBindings) ? value - 1 : IsOneOf(value, kThirdBindings) ? value - 2
                                                                                                : value;
    int32_t kind = VariantKind(GetBindingVariants(), base);
    if (kind >= 0) session->slotValues[kPjlBindingSlot - 1] = kind;
  }
  if (derive && SlotSet(session, kField_zdmPunchType) && SlotSet(session, kPjlPunchHoleSlot))
    session->slotValues[kPjlPunchHoleSlot - 1] = PunchHoleKindOf(session, SlotValue(session, kField_zdmPunchType));
  return 0;
}

int RefreshDerivedSettings(SettingsContext* ctx) {
  if (!ctx || !ctx->record) return 0;
  auto* devmode = reinterpret_cast<DEVMODEW*>(ctx->record->bytes);
  if (uint16_t forced = GetForcedPrintQuality(ctx, 0)) devmode->dmPrintQuality = short(forced);
  devmode->dmFields |= DM_PRINTQUALITY;
  PropagatePrintQuality(devmode, ctx);
  ComputeSourcePaperGeometry(uint32_t(devmode->dmPaperSize), kField_dmPaperSize, ctx, devmode);
  ComputeDestinationPaperGeometry(uint32_t(GetOptionValue(ctx, kField_zdmOutPaperSize)), kField_zdmOutPaperSize, ctx,
                                  devmode);
  // The constraints decide last: a job sent at once is resolved as one
  // updated command by command is.
  RefreshConstraintStates(ctx);
  return 0;
}

// Applies one command to the session and its context. Returns 2 for a punch hole kind, 3 for a
// punch position and 0 for the rest, including a value that was not accepted.
int ApplyPjlCommand(ExcSession* session, const PjlOptionEntry* row, const char* name, const char* text, int update) {
  SettingsContext* ctx = session->context;
  uint16_t field = RowField(row);
  RecordList(session, row->linked, update);
  if (row->flags & kPjlFromDescription) {
    const OptionNode* node = FindCommandNode(ctx, field, row->nodeSubKey);
    uint32_t choice = 0;
    // A number outside the option's range is refused, never cut to the field.
    if (!node || !ParseNodeValue(ctx, node, row->valueType, text, &choice)) return 0;
    SetOptionChoice(ctx, field, choice);
    // Reads the value back, because the choice need not be the same number as the field value the
    // slot must hold.
    SetSessionValue(session, field, int32_t(GetOptionValue(ctx, field)));
    return 0;
  }
  if (field == 0) return 0;
  if (row->valueType == kPjlTypeNumber || row->valueType == kPjlTypeText) {
    uint32_t number = 0;
    if (ParseTableValue(ctx, row, text, &number)) SetCommandField(session, field, int32_t(number), update);
    return 0;
  }
  const PjlValueEntry* value = FindValueRowByWord(ctx, row, name, text);
  if (!value) return 0;
  RecordList(session, value->implied, update);
  // Such a value has no field value of its own to record: its implied list has done the work, and
  // the slot takes what the context now holds.
  if (value->flags & kPjlValueOff) {
    if (field <= kLastContextSlot) SetSessionValue(session, field, int32_t(GetOptionValue(ctx, field)));
    return 0;
  }
  int32_t recorded = int32_t(value->fieldValue);
  int result = 0;
  if (row->flags & kPjlPunchPosition) {
    recorded = RebasePunchPosition(session, recorded);
    result = 3;
  } else if (row->flags & kPjlPunchHoleKind) {
    // A kind whose conditions fail is replaced by the first allowed one; if none is allowed, the
    // requested kind is used after all.
    const PjlValueEntry* allowed = ConditionListHolds(ctx, value->conditions) ? value : FirstAllowedValue(ctx, row);
    int32_t kind = allowed ? int32_t(allowed->fieldValue) : recorded;
    if (SlotSet(session, kField_zdmPunchType)) {
      // The kind must be recorded before the punch type, since RebasePunchPosition reads it from
      // this slot.
      SetCommandField(session, kPjlPunchHoleSlot, kind, update);
      SetCommandField(session, kField_zdmPunchType, RebasePunchPosition(session, SlotValue(session, kField_zdmPunchType)),
                      update);
    }
    return 2;
  } else if (row->flags & kPjlBindingPosition) {
    recorded = RebaseBindingPosition(session, recorded);
  }
  SetCommandField(session, field, recorded, update);
  return result;
}

// Needs a set slot for the command's field and for each linked field. Rows without a field qualify
// only when flagged as special.
bool IsCommandChangeable(const ExcSession* session, const PjlOptionEntry* row) {
  if (!row) return false;
  if (row->fieldId == 0) return (row->flags & kPjlSpecial) != 0;
  if (!SlotSet(session, RowField(row))) return false;
  for (const PjlListNode* node = row->linked; node; node = node->next)
    if (!SlotSet(session, uint16_t(node->fieldId))) return false;
  return true;
}

bool IsPjlValueAllowed(SettingsContext* ctx, const PjlOptionEntry* row, const PjlValueEntry* value) {
  if (!ctx || !row || !value) return false;
  if (value->flags & kPjlValueNever) return false;
  if ((value->flags & kPjlValueAlternative) && !value->conditions) return false;
  return ConditionListHolds(ctx, value->conditions);
}

void ClearPendingChanges(ExcSession* session) {
  FreeZeroed(session->changeText);
  session->changeText = nullptr;
  session->changeLength = 0;
}

// Settles the settings, formats the new block, keeps the differences as pending change text and
// rewrites the base. Returns 1 when there are changes, 0 when there are none and -1 on failure.
// Mode 2 takes the slots as they are; mode 3 also checks the punch against the recorded hole kind.
int RebuildCommandBase(ExcSession* session, const char* update, int mode) {
  if (mode != 2) {
    RefreshDerivedSettings(session->context);
    if (mode == 3 && SlotSet(session, kPjlPunchHoleSlot)) {
      int32_t punch = int32_t(GetOptionValue(session->context, kField_zdmPunchType));
      // When the constraints left a punch that belongs to another kind, it is moved to the
      // recorded kind and punching is switched off.
      if (PunchHoleKindOf(session, punch) != SlotValue(session, kPjlPunchHoleSlot)) {
        SetOptionValue(session->context, kField_zdmPunchType, uint32_t(RebasePunchPosition(session, punch)));
        SetOptionValue(session->context, kField_zdmFuncSelectPunch, 0);
      }
    }
    CaptureSessionValues(session, 1);
  }
  // Cleared first because all three are freed at the end, even if an earlier InitTextBuffer fails
  // and the later ones never run.
  TextBuffer block{}, changes{}, merged{};
  int result = -1;
  if (InitTextBuffer(&block) && InitTextBuffer(&changes) && InitTextBuffer(&merged) &&
      FormatSessionCommands(&block, session) == 0) {
    AppendForceFeed(&block, session, update, 1);
    // Must come before the merge, after which the base compared with here is freed.
    DiffCommandBlocks(&changes, session->baseText, block.text, update);
    bool forceFeedUpdate = AppendForceFeed(&changes, session, update, 0) == 0;
    result = 0;
    if (changes.length > 0) {
      int32_t length = 0;
      // Copied before the old change text is freed, so a failed allocation leaves the earlier
      // pending changes in place.
      char* text = CopyText(changes, &length);
      if (text) {
        ClearPendingChanges(session);
        session->changeText = text;
        session->changeLength = length;
        result = 1;
      } else {
        result = -1;
      }
    }
    if (!forceFeedUpdate && result != -1 && session->baseText) {
      MergeIntoBase(&merged, session, session->baseText, block.text, update);
      FreeZeroed(session->baseText);
      session->baseText = nullptr;
      session->baseLength = 0;
      if (merged.length > 0) session->baseText = CopyText(merged, &session->baseLength);
    }
  }
  FreeTextBuffer(&block);
  FreeTextBuffer(&changes);
  FreeTextBuffer(&merged);
  return result;
}

// A value is a clean change when setting it moves no other command of the
// base; the session's slots and DEVMODE are as before afterwards.
bool IsCleanValueChange(ExcSession* session, const PjlOptionEntry* row, const PjlValueEntry* value) {
  SettingsContext* ctx = session->context;
  if (!session->baseText || !IsPjlValueAllowed(ctx, row, value)) return false;
  size_t slots = size_t(session->slotCount);
  auto* flags = static_cast<BYTE*>(AllocZeroed(slots));
  auto* values = static_cast<int32_t*>(AllocZeroed(slots * sizeof(int32_t)));
  BYTE* devmode = SnapshotDevmode(ctx);
  bool clean = false;
  TextBuffer block{}, changes{}, probe{};
  // Slots and DEVMODE are saved before the trial; without all three copies there is no trial and
  // the value counts as not clean.
  if (flags && values && devmode && InitTextBuffer(&block) && InitTextBuffer(&changes) && InitTextBuffer(&probe)) {
    std::memcpy(flags, session->setFlags, slots);
    std::memcpy(values, session->slotValues, slots * sizeof(int32_t));
    // Writes directly, without the option actions that SetCommandField runs on an update.
    auto record = [&](uint16_t field, int32_t v) {
      if (field <= kLastContextSlot) SetOptionValue(ctx, field, uint32_t(v));
      SetSessionValue(session, field, v);
    };
    if (!(value->flags & kPjlValueOff)) record(RowField(row), int32_t(value->fieldValue));
    for (const PjlListNode* list : {row->linked, value->implied})
      for (; list; list = list->next) record(uint16_t(list->fieldId), int32_t(list->value));
    // Stands in for the client's update, so the command's own new value is not counted as a
    // change.
    AppendPjlSetLine(&probe, row->name ? row->name : value->ownName, value->word);
    if ((row->flags & (kPjlSpecial | kPjlBindingKind)) == (kPjlSpecial | kPjlBindingKind) &&
        SlotSet(session, kField_zdmDuplexType))
      SetOptionValue(ctx, kField_zdmDuplexType, uint32_t(RebaseBindingPosition(session, SlotValue(session, kField_zdmDuplexType))));
    if ((row->flags & (kPjlSpecial | kPjlPunchHoleKind)) == (kPjlSpecial | kPjlPunchHoleKind) &&
        SlotSet(session, kField_zdmPunchType)) {
      // Tries the left position first and runs the actions; if they move the value, the top
      // position is used. For a kind with base 33 that is 35, then 33.
      int32_t left = RebasePunchPosition(session, kLeftPunch);
      SetOptionValue(ctx, kField_zdmPunchType, uint32_t(left));
      if (const OptionNode* node = FindCommandNode(ctx, kField_zdmPunchType, 0)) ApplyOptionActions(node, ctx);
      if (int32_t(GetOptionValue(ctx, kField_zdmPunchType)) != left)
        SetOptionValue(ctx, kField_zdmPunchType, uint32_t(RebasePunchPosition(session, kTopPunch)));
    }
    RefreshDerivedSettings(ctx);
    // With the punch switch, type and kind all set, the kind stays the one under trial rather than
    // being derived from the punch type.
    bool keepKind = SlotSet(session, kPjlPunchHoleSlot) && SlotSet(session, kField_zdmPunchType) &&
                    SlotSet(session, kField_zdmFuncSelectPunch);
    CaptureSessionValues(session, keepKind ? 0 : 1);
    if (FormatSessionCommands(&block, session) == 0) {
      DiffCommandBlocks(&changes, session->baseText, block.text, probe.text);
      clean = changes.length == 0;
    }
    // The DEVMODE snapshot is taken of the context and not of the session's arrays, so these are
    // copied back by hand.
    std::memcpy(session->setFlags, flags, slots);
    std::memcpy(session->slotValues, values, slots * sizeof(int32_t));
  }
  RestoreDevmodeSnapshot(ctx, devmode, 1);
  FreeTextBuffer(&block);
  FreeTextBuffer(&changes);
  FreeTextBuffer(&probe);
  FreeZeroed(flags);
  FreeZeroed(values);
  return clean;
}

// The value a number field holds when set to `value` and resolved; the
// settings are as before afterwards.
int32_t TrialNumberValue(SettingsContext* ctx, const PjlOptionEntry* row, int32_t value) {
  if (!(row->flags & (kPjlFromValueList | kPjlFromDescription))) return value;
  BYTE* devmode = SnapshotDevmode(ctx);
  // Without a snapshot the trial could not be undone, so the value is returned untested.
  if (!devmode) return value;
  if (row->flags & kPjlFromDescription) SetOptionChoice(ctx, RowField(row), uint32_t(value));
  else SetOptionValue(ctx, RowField(row), uint32_t(value));
  RefreshDerivedSettings(ctx);
  int32_t held = int32_t(GetOptionValue(ctx, RowField(row)));
  RestoreDevmodeSnapshot(ctx, devmode, 1);
  return held;
}

// Writes each word with a closing zero and one more zero after the last, so words A and B give A,
// 0, B, 0, 0. An empty list writes nothing, and the result is 0 either way.
int ListCommandValues(ExcSession* session, const PjlOptionEntry* row, const char*, int onlyChangeable,
                      TextBuffer* buffer) {
  int listed = 0;
  if (row->fieldId == 0 && (row->flags & kPjlForceFeed)) {
    for (int kind = 0; kind < 3; ++kind)
      if (!onlyChangeable || ForceFeedApplies(session, kind)) {
        AppendText(buffer, GetForceFeedWord(kind));
        AppendByte(buffer, 0);
        ++listed;
      }
  } else {
    const PjlValueList* values = GetPjlValueList(row);
    for (uint64_t i = 0; values && i < values->count; ++i) {
      const PjlValueEntry& value = values->rows[i];
      bool unconditionedAlternative = (value.flags & kPjlValueAlternative) && !value.conditions;
      // The changeable list runs a full trial for each value. The plain list leaves out
      // alternatives and tests conditions only for printer options.
      bool shown = onlyChangeable ? !unconditionedAlternative && IsCleanValueChange(session, row, &value)
                                  : !(value.flags & kPjlValueAlternative) &&
                                        (!(row->classMask & kPjlPrinterOption) ||
                                         ConditionListHolds(session->context, value.conditions));
      if (!shown) continue;
      AppendText(buffer, value.word);
      AppendByte(buffer, 0);
      ++listed;
    }
  }
  if (listed) AppendByte(buffer, 0);
  return 0;
}

int ListToggleWords(ExcSession* session, const PjlOptionEntry* row, const char* name, int onlyChangeable,
                    TextBuffer* buffer) {
  return ListCommandValues(session, row, name, onlyChangeable, buffer);
}

int ListNumberRange(ExcSession* session, const PjlOptionEntry* row, const char*, int onlyChangeable,
                    TextBuffer* buffer) {
  SettingsContext* ctx = session->context;
  const PjlNumericBlock* block = GetPjlNumericBlock(row);
  if (onlyChangeable && block && !ConditionListHolds(ctx, block->condition)) return 0;
  // The limits are written as the command's values are, so that every
  // listed number is one the command takes.
  const OptionNode* node = nullptr;
  int32_t values[3] = {};
  int count = 0;
  if (row->flags & kPjlFromDescription) {
    node = FindCommandNode(ctx, RowField(row), row->nodeSubKey);
    if (!node || !GetNumericOptionLimits(RowField(row), ctx, &values[0], &values[1])) return 0;
    // The default is listed third and, unlike the two limits, is not passed through
    // TrialNumberValue.
    values[2] = int32_t(GetOptionNodeDefaultValue(node));
    count = 3;
  } else if (block) {
    values[0] = int32_t(block->minimum);
    values[1] = int32_t(block->maximum);
    count = 2;
  }
  if (onlyChangeable)
    for (int i = 0; i < 2 && i < count; ++i) values[i] = TrialNumberValue(ctx, row, values[i]);
  int listed = 0;
  for (int i = 0; i < count; ++i) {
    int32_t start = buffer->length;
    int written = node ? AppendNodeValue(buffer, ctx, node, uint32_t(values[i]), kPjlTypeNumber)
                       : AppendTableValue(buffer, row, uint32_t(values[i]), nullptr);
    // Stops at the first number that has no text, since leaving out one entry would shift the
    // later ones in the order minimum, maximum, default.
    if (!written) {
      RollBack(buffer, start);
      break;
    }
    AppendByte(buffer, 0);
    ++listed;
  }
  if (listed) AppendByte(buffer, 0);
  return 0;
}

// Returns 1 when the buffer is smaller than the text, with the length required in needed. A row
// whose conditions fail gives length 0 and result 0. For these rows linked is read as a condition
// list, while the command functions read it as a list of fields to set.
int FormatPrinterValue(SettingsContext* ctx, const PjlOptionEntry* row, int size, char* buffer, int* needed) {
  int length = 0;
  if (ConditionListHolds(ctx, row->linked)) {
    if (row->flags & kPjlFromDescription) {
      const OptionNode* node = FindCommandNode(ctx, RowField(row), row->nodeSubKey);
      length = node ? FormatNodeValue(ctx, node, NodeShownValue(ctx, row, 0), row->valueType, size, buffer) : 0;
    } else {
      length = FindValueWord(nullptr, row, uint32_t(GetOptionValue(ctx, RowField(row))), size, buffer, 0, nullptr);
    }
  }
  if (needed) *needed = length;
  return size < length ? 1 : 0;
}

int FormatWatermarkCommands(TextBuffer* buffer, SettingsContext* ctx, int kind) {
  if (!ctx) return -1;
  // Kind 0 takes the rows of stamp kind 0 and other kinds take those of 1; rows of kind 16 belong
  // to both.
  uint32_t stampKind = kind == 0 ? 0 : 1;
  int32_t blockStart = buffer->length;
  int count = 0;
  const WatermarkLayoutRow* rows = GetWatermarkListLayout(&count);
  for (int i = 0; i < count; ++i) {
    const WatermarkLayoutRow& row = rows[i];
    if (row.stampKind != stampKind && row.stampKind != 16) continue;
    if (row.valueType == kWatermarkKeywordPair) {
      AppendPjlSetLine(buffer, GetWatermarkListKeyword(row.fieldId), GetWatermarkListKeyword(row.fieldId + 1));
      continue;
    }
    const OptionNode* node = FindCommandNode(ctx, row.fieldId, 0);
    if (!node) continue;
    auto record = LoadRecord<OptionNode>(node);
    int32_t start = buffer->length;
    char before[kPjlTokenMax + 1] = {}, after[kPjlTokenMax + 1] = {};
    if (record.command) {
      auto command = LoadRecord<OptionCommandRecord>(record.command);
      // The node's texts around the value, without the quotes the value brings.
      if (command.first) std::snprintf(before, sizeof before, "%s", command.first);
      if (command.second) std::snprintf(after, sizeof after, "%s", command.second);
      size_t n = std::strlen(before);
      // The formatted value brings its own quotes, so a quote at the end of the leading text and
      // one at the start of the trailing text are dropped; otherwise they would be doubled.
      if (n && before[n - 1] == '"') before[n - 1] = 0;
    }
    uint32_t shown = row.valueType == kPjlTypeText ? 0 : GetOptionChoice(ctx, row.fieldId);
    char text[kPjlTokenMax + 3] = {};
    if (FormatNodeValue(ctx, node, shown, row.valueType, sizeof text, text) <= 1) {
      RollBack(buffer, start);
      continue;
    }
    AppendText(buffer, before);
    AppendText(buffer, text);
    AppendText(buffer, after[0] == '"' ? after + 1 : after);
    bool pageRangeShown = row.fieldId == kField_wdmWmPage && GetOptionChoice(ctx, row.fieldId) != 0;
    // With skip 2 the next two rows are passed over. The page field with a choice other than 0 is
    // the exception: the rows after it are then written.
    if (row.skip && !pageRangeShown) i += int(row.skip);
  }
  if (buffer->length > blockStart) AppendByte(buffer, 0);
  return 0;
}
