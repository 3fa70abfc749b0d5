// The validator table of the private fields without a symbol id, and the
// dispatcher that checks (mode 2) or defaults (any other mode) them.
#pragma once
#include <cstdint>

struct SettingsContext;
struct FieldEntry;
struct SettingsRecord;

// Dispatcher modes.
constexpr int kValidateDefaults = 1;  // write every rule's fallback
constexpr int kValidateMerge = 2;     // keep acceptable values

// A rule: 1 when the value was kept, 0 when the rule wrote the field.
typedef int (*FieldValidatorProc)(uint16_t fieldId, uint64_t value, FieldEntry* entry, uint32_t parameter, int mode,
                                  SettingsContext* ctx);

#pragma pack(push, 1)
struct FieldValidatorEntry {
  uint32_t fieldId;            // 0 ends the table
  FieldValidatorProc handler;  // null: no rule
  uint32_t parameter;          // the rule's fallback value
};
#pragma pack(pop)
static_assert(sizeof(FieldValidatorEntry) == 16);

int ValidateInValueList(uint16_t fieldId, uint64_t value, FieldEntry* entry, uint32_t parameter, int mode,
                        SettingsContext* ctx);
int ForceDefault(uint16_t fieldId, uint64_t value, FieldEntry* entry, uint32_t parameter, int mode,
                 SettingsContext* ctx);
int ValidateMachineId(uint16_t fieldId, uint64_t value, FieldEntry* entry, uint32_t parameter, int mode,
                      SettingsContext* ctx);

// The table, ended by a row whose field id is 0.
const FieldValidatorEntry* GetFieldValidatorTable();
// The row that names the field, or none.
const FieldValidatorEntry* FindFieldValidator(uint16_t fieldId);
