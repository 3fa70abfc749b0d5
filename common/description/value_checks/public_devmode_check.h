// The check of the public DEVMODE members against the printer description:
// each member in a fixed order is kept when its option accepts it, or reset to
// the model default with its dmFields bit set or cleared by the member's rule.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;
struct SettingsRecord;

// Runs the check sequence on the context's settings record (the only caller
// passes mode 1).
void CheckPublicDevmodeFields(SettingsRecord* record, int mode, SettingsContext* ctx);
// One member's check: keeps the value and marks it, or calls its reset.
void CheckPublicField(SettingsContext* ctx, uint16_t fieldId);
// One member's reset: the model default and the member's dmFields rule.
void ResetPublicField(DEVMODEW* devmode, SettingsContext* ctx, uint16_t fieldId);
