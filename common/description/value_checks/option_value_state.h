// Whether a value of a field is acceptable, disabled or hidden under the
// option model and the current settings, with the special rules of n-up
// layouts, paired on/off switches and colour-profile indices; and the
// operations that re-run the option actions.
#pragma once
#include <cstdint>

struct SettingsContext;
struct SettingsRecord;
struct FieldEntry;
struct OptionNode;

// Value-state codes.
constexpr int kValueNotAcceptable = 0;
constexpr int kValueAcceptable = 1;
constexpr int kValueDisabled = 4;
constexpr int kValueHidden = 5;

// The state of the value; for zdmNUPType it may rewrite zdmNUPPOSTKind and zdmNUPType.
int CheckOptionValueState(FieldEntry* entry, uint16_t fieldId, uint32_t value, SettingsContext* ctx,
                          const OptionNode* node);
// CheckOptionValueState with the field's node.
int GetOptionValueState(FieldEntry* entry, uint16_t fieldId, uint32_t value, SettingsContext* ctx);
// 1 or 0: the plain check, without the special rules; never hidden, never writes.
int IsOptionValueAcceptable(FieldEntry* entry, uint16_t fieldId, uint32_t value, SettingsContext* ctx);
// The zdmNUPPOSTKind kind of a zdmNUPType layout code; 0 for none.
int GetNupKindOfLayout(uint32_t layout);
// Runs the option actions of every field with an option node, in table order;
// the number of rows of the field table.
int RefreshConstraintStates(SettingsContext* ctx);
// The option actions of one field; 0 when the field or its node is missing, else 1.
int ApplyFieldActions(SettingsContext* ctx, uint16_t fieldId);
// Runs the option actions of every field whose value differs from `before`
// (read), in table order, as they run when a person sets the field by hand:
// settings loaded as a set (a preset) are held to the printer's rules as a
// person's choices are. The number of fields whose actions ran.
int ApplyActionsOfChangedFields(SettingsContext* ctx, const SettingsRecord* before);
// ApplyActionsOfChangedFields for a set loaded whole, whose fields `held`
// names, as a person makes its choices one after another: a rule may settle
// the choice whose change ran it (what the printer cannot do), but a field of
// the set that another field's rule moved keeps the set's value, as a choice
// made after the one whose rule moved it stands; unless the two then conflict
// so that a rule of either would ask about them, when the rule's value stays.
// Ticked Print on Both Sides binds at the side where no edge was chosen, yet
// a set that holds both keeps its own binding, whatever came before it. The
// number of fields whose actions ran.
int ApplyActionsKeepingSetValues(SettingsContext* ctx, const SettingsRecord* before,
                                 bool (*held)(const FieldEntry*));
// Module event 13, after the quality list of a merge was applied.
int NotifyModulesAfterMerge(SettingsContext* ctx);
// zdmWmID when the watermark is on, else -1.
int GetWatermarkId(SettingsContext* ctx);
// The user quality set 0 to 7 when zdmUseUserMacro is 1, else -1.
int GetUserMacroIndex(SettingsContext* ctx);
