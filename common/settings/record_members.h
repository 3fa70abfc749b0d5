// Whole-set writes of packed bit fields of a settings record.
#pragma once
#include <cstdint>

struct SettingsRecord;
struct SettingsContext;

// The zdmHidden2Func set (fields 447 to 478) becomes the low 16 bits of value.
void SetRecordHidden2Func(SettingsRecord* record, uint32_t value);
// Bit 0 (job complete) and bit 1 (job error) of the zdmSupportFunc2Select set
// follow the same bits of flags; the other bits stay.
void SetRecordSupportJobComplete(SettingsRecord* record, uint32_t flags);
void SetRecordSupportJobErr(SettingsRecord* record, uint32_t flags);
