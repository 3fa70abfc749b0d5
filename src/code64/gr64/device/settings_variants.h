// The graphics library's builds of common settings operations, and the
// small settings helpers only this library has.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;
struct SettingsRecord;
struct OptionNode;

// Flags of the merges this library makes.
constexpr DWORD kGrMergeAtDeviceRecord = 0x10008;
constexpr DWORD kGrMergeAtStartDoc = 0x20008;

// The job's DEVMODE (may be null) into the context's settings; 1, or 0 when
// the work copy cannot be allocated (the settings are then unchanged).
int GrDevmodeToSettings(SettingsContext* ctx, const DEVMODEW* devmode, DWORD flags);
// A new settings record from the global heap, owned by the caller; null
// without a context or memory.
SettingsRecord* GrBuildDefaultDevmode(SettingsContext* ctx, int kind);
// The printer's stored settings into a new context, read only; 1.
int GrInitPrinterState(SettingsContext* ctx);
// Nothing: this library keeps the chapters' default trays as they are.
void GrResetChapterDefaultTrays(SettingsContext* ctx);
// zdmBiDirect from the bidirectional-settings INI or printer data.
void RefreshBiDirectFlag(SettingsContext* ctx);
// Printer data "LogFileName" into the buffer (bytes); 1 when read.
int ReadLogFileName(void* buffer, DWORD size, SettingsContext* ctx);
// The low 8 bits of the option's type flags; 0 without an option.
int GetOptionBaseType(uint16_t fieldId, SettingsContext* ctx);
// The node of the chain with the symbol id and the index (an identity node,
// type flag 0x1000, of the symbol matches any index); without one, the first
// identity node of the chain; null when none.
const OptionNode* FindOptionNodeBySymbol(uint16_t symbolId, uint16_t index, SettingsContext* ctx);
