// Font tables kept in printer data and referred to by the settings record:
// the device fonts, the fonts of font options and the substitution table of
// TrueType faces. The description seeds printer data on first use.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;
struct SettingsRecord;

constexpr int kFontNameChars = 32;

// One device or option font, 68 bytes as stored.
#pragma pack(push, 1)
struct DeviceFontRecord {
  uint32_t fontId;
  WCHAR name[kFontNameChars];  // zero-filled, terminated within the field
};
#pragma pack(pop)
static_assert(sizeof(DeviceFontRecord) == 68 && offsetof(DeviceFontRecord, name) == 4);

// One substitution: a TrueType face and the device font printed for it.
struct FontSubstitutionEntry {
  WCHAR faceName[kFontNameChars];
  WCHAR deviceFont[kFontNameChars];
};
static_assert(sizeof(FontSubstitutionEntry) == 128 && offsetof(FontSubstitutionEntry, deviceFont) == 64);

// Flags of the savers and the value routines.
constexpr DWORD kFontTableFromDescription = 0x1;  // the model's table, made for the call
constexpr DWORD kFontTableIfChanged = 0x2;        // only when it differs from the initial copy
constexpr DWORD kFontTableDefault = 0x100;        // the default table's value names

// Loaders: fields 10006/10007, 10008/10009 and 10004/10005 from printer data.
int LoadFontTableSet(HANDLE printer, SettingsContext* ctx);
int LoadDeviceFonts(HANDLE printer, SettingsContext* ctx);
int LoadOptionFonts(HANDLE printer, SettingsContext* ctx);
int LoadFontSubstitutionTable(HANDLE printer, SettingsContext* ctx);
// Savers: 1 when written or nothing needed writing, 0 otherwise.
int SaveDeviceFonts(HANDLE printer, SettingsContext* ctx, DWORD flags);
int SaveOptionFonts(HANDLE printer, SettingsContext* ctx, DWORD flags);
int SaveFontTables(HANDLE printer, SettingsContext* ctx, DWORD flags);
// Writes a substitution table as its split values and its count; 1 or 0.
int WriteFontTableValues(HANDLE printer, const FontSubstitutionEntry* entries, int count, DWORD flags);
// Reads count entries; 0, the error code of the last failed read, or
// ERROR_NOT_ENOUGH_MEMORY for a null destination.
DWORD LoadFontTables(HANDLE printer, FontSubstitutionEntry* destination, int count, DWORD flags);
// The model's tables from the description, in new arrays the caller frees
// with FreeZeroed; null when there is none.
DeviceFontRecord* GetModelDeviceFonts(SettingsContext* ctx, int* count);
DeviceFontRecord* GetModelOptionFonts(SettingsContext* ctx, int* count);
FontSubstitutionEntry* GetModelFontSubstitutionTable(SettingsContext* ctx, int* count);

// The array an array field (10005, 10007 or 10009) of the current record
// refers to, or null.
const void* GetFontTableArray(const SettingsContext* ctx, uint16_t fieldId);
// Frees the three font arrays of the current record and sets their fields to
// 0; 1 (nothing when the context has no settings record).
int FreeFontTables(SettingsContext* ctx);
// The substitution table of the settings replaced by `table` (count entries,
// taken over; may be null with count 0). The first replacement of a context
// keeps the table that was in the settings (the work area's kept table) for an
// undo; later ones free the table they replace, never the kept one. 1, or 0
// without settings (the table is then freed).
int ReplaceFontSubstitutionTable(SettingsContext* ctx, FontSubstitutionEntry* table, int count);
// The kept table is freed and forgotten (an undo level accepted, or the
// context ends).
void FreeKeptFontTable(SettingsContext* ctx);
// Around an undo restore: first the table taken after the kept one is freed;
// then, when the restored settings refer to the kept table, they own it again.
void FreeReplacingFontTable(SettingsContext* ctx);
void ReclaimKeptFontTable(SettingsContext* ctx);
// Gives another record of the context (the initial copy) its own copies of
// the current record's three lists, and frees them again.
void CopyFontTablesInto(SettingsContext* ctx, SettingsRecord* target);
void FreeFontTablesOf(SettingsContext* ctx, SettingsRecord* target);
