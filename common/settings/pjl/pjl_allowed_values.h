// Which values a PJL command or a settings field may take: condition lists
// judged against the installed options or against what the model supports,
// and the administrator locks.
#pragma once
#include <cstdint>
#include "settings/pjl/pjl_command_table.h"

struct SettingsContext;

// A condition list holds when each of its groups holds; a group holds when
// one of its alternatives holds; an alternative holds when all its nodes
// joined by kPjlJoinAnd hold. An empty list holds.
int ConditionListHolds(SettingsContext* ctx, const PjlListNode* list);
// The same, with each installed-option field replaced by the field that says
// whether the model supports that option; other nodes are passed over.
int OptionConditionsHold(SettingsContext* ctx, const PjlListNode* list);
// The first row of the field (non-zero id) when its class meets the mask and,
// for a printer option, its option conditions hold; else null.
const PjlOptionEntry* FindPjlCommandForField(SettingsContext* ctx, uint16_t fieldId, uint64_t classMask);
// A value the conditions offer and the N-up lock lets through.
int IsCommandValueAllowed(SettingsContext* ctx, const PjlOptionEntry* row, const PjlValueEntry* value);
int IsNupValueUnlocked(SettingsContext* ctx, const PjlOptionEntry* row, const PjlValueEntry* value);

// The field values the field's job command allows now (only the locked value
// under an administrator lock). The count is always written (0 first); 0 when
// copied or nothing to report, 1 when `out` is null or `capacity` too small,
// -1 when memory runs out. The off value is left out with skipOff.
int GetCommandValueList(SettingsContext* ctx, uint16_t fieldId, int capacity, int32_t* out, int* count, int skipOff);
// GetCommandValueList with skipOff 0.
int GetAllowedFieldValues(SettingsContext* ctx, uint16_t fieldId, int capacity, int32_t* out, int* count);
// The allowed PJL words of the field's job command or printer option, each
// NUL-terminated and a final NUL; `needed` gets the size. 0, 1 or -1 as above.
int GetAllowedValueWords(SettingsContext* ctx, uint16_t fieldId, int size, char* buffer, int* needed);
