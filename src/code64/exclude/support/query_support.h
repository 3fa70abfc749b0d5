// The small routines that the status and capability handlers share: checks
// of ANSI file names, job-user transfers, driver INI switches, option and
// control availability, value enumerations, settings snapshots, DEVMODE
// images and model rules; and the shared steps of the DEVMODE calls.
#pragma once
#include <windows.h>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include "description/value_checks/option_value_state.h"
#include "description/value_checks/value_checks.h"
#include "exclude/entry/query_api.h"
#include "settings/fields/field_access.h"

struct OptionNode;
struct FieldEntry;

// Bytes of one chapter entry of the context's chapter cache.
constexpr int kChapterEntryBytes = 38;

// The 32-bit word at byte `at` of a caller's record.
inline uint32_t RecordWord(const void* record, size_t at) {
  uint32_t word;
  std::memcpy(&word, static_cast<const BYTE*>(record) + at, 4);
  return word;
}

// The signed 16-bit value at byte `at` of a caller's record, and its write.
inline int16_t RecordShort(const void* record, size_t at) {
  int16_t value;
  std::memcpy(&value, static_cast<const BYTE*>(record) + at, 2);
  return value;
}
inline void PutRecordShort(void* record, size_t at, int16_t value) {
  std::memcpy(static_cast<BYTE*>(record) + at, &value, 2);
}

// Writes the 32-bit word at byte `at` of a caller's record.
inline void PutRecordWord(void* record, size_t at, uint32_t value) {
  std::memcpy(static_cast<BYTE*>(record) + at, &value, 4);
}

// The value is one the printer accepts now (IsOptionValueSelectable answers 1).
inline bool IsSelectableValue(SettingsContext* ctx, uint16_t fieldId, uint32_t value) {
  return IsOptionValueSelectable(fieldId, value, ctx) == 1;
}

// A field's value as the 32-bit word of a record.
inline uint32_t FieldWord(SettingsContext* ctx, uint16_t fieldId) { return uint32_t(GetOptionValue(ctx, fieldId)); }

// The constraint state of a value of the field (kValueAcceptable, ...).
inline int OptionValueStateOf(SettingsContext* ctx, uint16_t fieldId, uint32_t value) {
  return GetOptionValueState(FindFieldDescriptor(ctx, fieldId), fieldId, value, ctx);
}

inline bool IsOneOf(int64_t value, std::initializer_list<int64_t> values) {
  for (int64_t v : values)
    if (v == value) return true;
  return false;
}

// The DEVMODE at the start of the context's settings record.
inline DEVMODEW* ContextDevmode(SettingsContext* ctx) {
  return ctx && ctx->record ? reinterpret_cast<DEVMODEW*>(ctx->record->bytes) : nullptr;
}

// The stamp slot that the query interface edits.
constexpr int kApiStampSlot = 256;

// File names and paths in the ANSI code page; double-byte characters are
// skipped whole, and a lead byte at the end never skips the terminator.
bool IsValidPathTextA(const char* text, bool allowBackslash);
bool IsValidFileNameA(const char* text);
bool IsValidPathA(const char* path);
const char* FindFileNameA(const char* path);
const char* FindFileExtensionA(const char* path, int* length);
bool IsZpoFilePathA(const char* path);
bool ContainsCharA(const char* text, char c);
// A text slot of `bytes` bytes (at most kRecordTextBytes) of a caller's
// record, always terminated.
constexpr size_t kRecordTextBytes = 264;
struct RecordText {
  char text[kRecordTextBytes];
  size_t length;
};
RecordText ReadRecordText(const void* record, size_t at, size_t bytes);
// Text that goes into a PJL line: no '"' and no control byte.
bool IsPjlSafeTextA(const char* text);
// Text fields as ANSI text; the get answers the length and copies only when
// the text fits into `bytes`.
void SetAnsiTextField(SettingsContext* ctx, uint16_t field, const char* text);
size_t GetAnsiTextField(SettingsContext* ctx, uint16_t field, char* out, size_t bytes);
// The text field holds exactly this text.
bool AnsiTextFieldEquals(SettingsContext* ctx, uint16_t field, const char* text);
// A TrueType family of exactly that face name is installed.
bool IsFontFamilyInstalled(SettingsContext* ctx, const char* face);
bool IsUsableStampFile(SettingsContext* ctx, int kind, const char* path);
// True when a file can be made at the path; its full path in ANSI (260 bytes).
bool GetFullPathByProbe(const char* path, char* out);
bool GetShortPathByProbe(const WCHAR* path, WCHAR* out);

// Zero-filled blocks whose address fits in 32 bits, for answers that carry
// an address in a 32-bit value; null when none is free. Freed with
// FreeBelow4GB only.
void* AllocateBelow4GB(size_t bytes);
void FreeBelow4GB(void* block);

// Job-user fields and the job-control companion.
void PullJobUserFields(SettingsContext* ctx, DWORD mask);
void PushJobUserField(SettingsContext* ctx, DWORD bit);
int PushSingleJobControlItem(HANDLE printer, int item, int kind, const WCHAR* text, DWORD bytes);

// Switches of the driver INI (section "ZOLPAPI", key "ZOLPAPIFunc1").
int ReadDriverIniInt(HANDLE printer, const WCHAR* section, const WCHAR* key);
bool IsApiFunctionFlag1(SettingsContext* ctx);
bool IsApiFunctionFlag2(SettingsContext* ctx);
bool IsApiFunctionFlag4(SettingsContext* ctx);
bool IsApiFunctionFlagSet(SettingsContext* ctx, DWORD mask);
int32_t GetCapsApiSwitch400(SettingsContext* ctx);
int32_t GetCapsHeaderFooterLock(SettingsContext* ctx);

// Options and controls.
bool IsControlEnabled(SettingsContext* ctx, uint16_t pageId, uint16_t controlId, int flags);
bool IsOptionControlEnabled(SettingsContext* ctx, uint16_t fieldId);
bool IsOptionControlOnPageEnabled(SettingsContext* ctx, uint16_t fieldId, uint16_t pageId);
bool IsOptionValueAvailable(SettingsContext* ctx, uint16_t fieldId, uint16_t value, int flags);
const OptionNode* GetFieldOptionNode(uint16_t fieldId, SettingsContext* ctx);
void BindFieldControlNode(uint16_t fieldId, SettingsContext* ctx);
uint16_t FindChoiceByFieldValue(SettingsContext* ctx, uint16_t fieldId, uint32_t fieldValue);
bool WouldRaiseConstraintMessage(SettingsContext* ctx, uint16_t fieldId, uint16_t stringId, uint32_t value,
                                 int trial);
int MarkEnabledLoadShareModes(SettingsContext* ctx);
// The user colour-matching profiles: their number (0 when unknown), and the
// name of profile `index` into data (64 characters); 1 or 0.
int CountCmmProfiles(SettingsContext* ctx);
int SelectCmmProfile(SettingsContext* ctx, int index, WCHAR* data);

// Value enumerations for the capability lists: counts, or -1.
int EnumAllowedValueIds(SettingsContext* ctx, uint16_t* out, uint16_t fieldId, int flags);
int EnumAllowedValueIdsCallback(SettingsContext* ctx, uint16_t* out, uint16_t fieldId);
int EnumAllowedValueNames(SettingsContext* ctx, WCHAR* out, int slotWidth, uint16_t fieldId, int flags);
int EnumAllowedValueNamesCallback(SettingsContext* ctx, WCHAR* out, int slotWidth, uint16_t fieldId);

// Snapshots and DEVMODE images. A snapshot is a zero-filled copy (null when
// out of memory); restoring frees it, copying it back when asked.
BYTE* SnapshotDevmode(SettingsContext* ctx);
void RestoreDevmodeSnapshot(SettingsContext* ctx, BYTE* copy, int restore);
BYTE* SnapshotBlockC(SettingsContext* ctx);
void RestoreBlockCSnapshot(SettingsContext* ctx, BYTE* copy, int restore);
// The field inside an image of `imageBytes` bytes (a settings record), or
// null when the stored block offset puts it outside the image.
const BYTE* GetFieldPointerInDevmodeImage(const FieldEntry* entry, const BYTE* image, size_t imageBytes);
uint64_t ReadFieldFromDevmodeImage(const FieldEntry* entry, const BYTE* image, size_t imageBytes);

// Model rules and fix-ups.
bool DuplexTypeHasMargins(uint32_t duplexType);
bool IsPaperWithinDotLimits(SettingsContext* ctx);
bool NeedsResolutionFallback(SettingsContext* ctx);
bool IsCustomPaperRejected(SettingsContext* ctx);
void ApplyCustomPaperItem(SettingsContext* ctx, const void* item);
bool IsMarginItemWithMarginOn(SettingsContext* ctx, uint32_t statusId, const void* item);
void ResetMarginsIfMarginOff(SettingsContext* ctx);
bool IsUserPrintMacro160(SettingsContext* ctx);
uint16_t GetAdjustTargetFieldId(SettingsContext* ctx, uint16_t fieldId);
uint16_t GetPerObjectFieldId(SettingsContext* ctx, uint16_t fieldId, int object);
void NotifySettingChanged(SettingsContext* ctx, int code);
// The model information's variant word is 1 (as in this system).
bool HasModelVariantOne(SettingsContext* ctx);
bool IsTerminalServerMode(SettingsContext* ctx);
bool IsTseNonAdministrator(SettingsContext* ctx);
bool HasApiStampEntry(SettingsContext* ctx);
int WriteFieldUnderActionKey(HANDLE printer, SettingsContext* ctx, FieldEntry* entry, const WCHAR* iniPath);

// Shared steps of the DEVMODE calls and the status engine.
void ResetDevmodeState(SettingsContext* ctx, DWORD flags);
void ApplyUserQualityMacro(SettingsContext* ctx);
void ResetShiftMarginsIfUnsupported(SettingsContext* ctx);
void ClearMarginFields(SettingsContext* ctx);
void ReapplyResolutionActions(SettingsContext* ctx);
void SetContextOsMode(SettingsContext* ctx);
void RefreshEnvironmentForDevmode(SettingsContext* ctx);
void RebuildSettingsKeepingHiddenTypes(SettingsContext* ctx, const DEVMODEW* devmode);
void ReloadSettingsFromDevmode(SettingsContext* ctx, const DEVMODEW* devmode);
// Re-applies the option actions of every node of the field.
void ReapplyFieldActions(SettingsContext* ctx, uint16_t fieldId);
// The form of the resolution option: -1 undetermined, 0 list, 1 numeric.
int GetResolutionOptionForm(SettingsContext* ctx);
// A description default written as a choice.
void SetFieldToDescriptionDefault(SettingsContext* ctx, uint16_t fieldId);
// The full rebuild of the DEVMODE calls (flags 0x1) on a context; 1 when done.
int RebuildDevmodeFromModel(SettingsContext* ctx, HANDLE printer);
// An incoming DEVMODE whose sizes and private header can be trusted.
bool IsAcceptableInputDevmode(const DEVMODEW* devmode);
