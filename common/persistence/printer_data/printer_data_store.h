// The printer-data settings store: a printer's stored settings in printer
// data (block-2 fields of storage class 1) and in the user-settings INI
// (fields of storage class 2), moved field by field between those places and a
// settings context. The passes hold the settings mutex and always report 1;
// single-field reads and writes report 1 or 0.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;
struct FieldEntry;
struct ConfigTransferApi;

// Modes of a load pass.
constexpr int kStoreModeNormal = 0;
constexpr int kStoreModeChapters = 2;     // the chapter-list pass
constexpr int kStoreModeTransfer = 0x10;  // block-2 values through the transfer binding
// Modes of a save pass (flags without bit 31).
constexpr DWORD kSaveDeviceConfiguration = 1;
constexpr DWORD kSaveCustomFunctions = 4;
constexpr DWORD kSaveForce = 0x80000000;
// Sources of LoadFieldWithStorage.
constexpr int kStoreSourceIni = 1;
constexpr int kStoreSourcePrinterData = 2;

// Loads everything for a new context, then merges a settings copy that the
// bidirectional communication left in the bidi INI file; 1.
int InitPrinterState(SettingsContext* ctx);
// Selector -1: all blocks and the font tables; 1: block 3 then block 1;
// 2: block 2 and the font tables; other values: nothing. 1.
int LoadSettingsByClass(HANDLE printer, int selector, SettingsContext* ctx);
int LoadSettingsFieldClass(HANDLE printer, SettingsContext* ctx, int block, int mode);
int LoadSettingsFromPrinterData(HANDLE printer, SettingsContext* ctx, int block, int mode,
                                ConfigTransferApi* transfer);
// Block 3, then block 1, flags 0.
int SavePrinterSettings(HANDLE printer, SettingsContext* ctx);
int SaveSettingsToPrinterData(HANDLE printer, SettingsContext* ctx, int block, DWORD flags);

// Single fields.
int ReadFieldFromPrinterData(HANDLE printer, SettingsContext* ctx, FieldEntry* entry, int mode,
                             ConfigTransferApi* transfer);
int WriteFieldToPrinterData(HANDLE printer, SettingsContext* ctx, FieldEntry* entry);
// While one lives on the thread, the two writers store the current settings
// also in the libraries whose writers otherwise take the default-settings
// copy: a settings file holds what the user chose.
struct CurrentSettingsWrites {
  CurrentSettingsWrites();
  ~CurrentSettingsWrites();
  CurrentSettingsWrites(const CurrentSettingsWrites&) = delete;
  CurrentSettingsWrites& operator=(const CurrentSettingsWrites&) = delete;
};
// image: a section pointer of an INI image (read with the caller's position), or null for the file.
int ReadFieldFromIni(SettingsContext* ctx, FieldEntry* entry, const WCHAR* iniPath, const char* image,
                     DWORD* readPosition);
// sectionText: a section text to append to at the fill offset (capacity
// kIniSectionTextSize), or null to write the file.
int WriteFieldToIni(HANDLE printer, SettingsContext* ctx, FieldEntry* entry, const WCHAR* iniPath,
                    char* sectionText, DWORD* fill);
// Block-2 class-1 fields to printer data, class-2 fields to the INI (null: the user-settings INI).
int WriteSettingField(HANDLE printer, SettingsContext* ctx, FieldEntry* entry, const WCHAR* iniPath);
// A packed value for a storage unit of bit fields, migrated from the older
// per-field values when the packed one is missing.
int LoadFieldWithStorage(HANDLE printer, SettingsContext* ctx, FieldEntry* entry, int source, uint32_t unitKind,
                         const WCHAR* packedName, uint16_t firstId, uint16_t lastId);
int SaveCombinedField(HANDLE printer, SettingsContext* ctx, FieldEntry* entry, uint32_t unitKind,
                      const WCHAR* packedName);
// A printer-data value of the print server through the transfer binding,
// kept in the local printer data as well; 1 when it came through.
int ReadTransferredPrinterData(HANDLE printer, const WCHAR* valueName, DWORD* typeOut, BYTE* dest,
                               DWORD expectedSize, DWORD* sizeOut, DWORD valueType, ConfigTransferApi* transfer);
// Stores the fields of the 4184-byte block in the user settings; 1.
int SaveBlockCSettings(SettingsContext* ctx);
