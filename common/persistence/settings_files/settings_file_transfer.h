// Settings files: a settings set as one INI section, a header of version,
// model, language and OS kind, then one key per field under the field's name.
// Favourites, settings and quality files, their per-user copies, stamp and
// free-size lists and the printer-level companion file share this format.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// Transfer flags (completed by the two operations).
constexpr DWORD kTransferRead = 0x1;
constexpr DWORD kTransferWrite = 0x2;
constexpr DWORD kTransferSettings = 0x4;          // preset group
constexpr DWORD kTransferPrinterLevel = 0x8;      // no header, language section on a read
constexpr DWORD kTransferQuality = 0x10;          // quality group
constexpr DWORD kTransferStamp = 0x20;            // watermark group, version header only
constexpr DWORD kTransferFreeSize = 0x80;         // fields 935 to 939
constexpr DWORD kTransferConfiguration = 0x100;   // printer-level fields of the printer's configuration
constexpr DWORD kTransferSourceFreeSize = 0x200;  // fields 940 to 944, no header
constexpr DWORD kTransferZsdSection = 0x800;      // section "ZOLPZsdSection"
constexpr DWORD kTransferBlock3Only = 0x1000;
constexpr DWORD kTransferImport = 0x2000;  // read the language section, write the printer section
constexpr DWORD kTransferQuiet = 0x8000;
constexpr DWORD kTransferShared = 0x10000;  // save under the shared section
constexpr DWORD kTransferDriverSection = 0x20000;

// Last errors of a transfer.
constexpr DWORD kSettingsFileHeaderMismatch = 1;
constexpr DWORD kSettingsFileUnreadable = 2;
constexpr DWORD kSettingsFileLockConflict = 3;
// Zero bytes stop the file's reading before text that follows
// (IniReadingStopsEarly), and the set was not read whole before them: the
// file is damaged, and nothing is written into it.
constexpr DWORD kSettingsFileDamaged = 4;

// Restores a set from the file (0x1 added) with the repairs of a plain
// restore. 1 when read or when the header did not match (last error 1);
// 0 on failure, the context's last error telling which. A quality copy of
// another version is rebuilt from the driver's file, but never one whose
// reading zero bytes stopped (kSettingsFileDamaged).
int RestoreSettingsFromFile(HANDLE printer, const WCHAR* filePath, DWORD flags, SettingsContext* ctx);
// Saves a set to the file (0x2 added); the context is left as it was. 1 when written.
int SaveSettingsToFile(HANDLE printer, const WCHAR* filePath, DWORD flags, SettingsContext* ctx);
// Reads (0x1) or writes (0x2) the header and the fields of one section; 1 or 0.
int TransferSettingsFileFields(HANDLE printer, const WCHAR* filePath, DWORD flags, SettingsContext* ctx);
// The same read (0x1 added) from `image`, held in memory in place of the
// file's (zero-ended, as LoadIniImage makes it; a part of the file may
// stand for it all); filePath names the file it is of, for what the read
// tells of it: the module events, and the lock check of a plain read (0x1
// alone), still look at the file.
int ReadSettingsImageFields(HANDLE printer, const WCHAR* filePath, char* image, DWORD flags, SettingsContext* ctx);
// The authentication-mode and lock fields of the printer-level range; 1 or 0.
int TransferPrinterLevelFields(const WCHAR* filePath, DWORD flags, SettingsContext* ctx, uint16_t firstId,
                               uint16_t lastId);
// Checks the header on a read or writes it on a write. section: the set's
// name; sectionPointer: the section of a loaded image (read with *position),
// or null for the file; sectionText/fill: the section text being built, or
// null to write the file. exactVersion: the version must equal this build's.
// 1 when it matches or was written.
int CheckSettingsFileHeader(const WCHAR* filePath, const WCHAR* section, DWORD flags, SettingsContext* ctx,
                            const char* sectionPointer, char* sectionText, DWORD* position, int exactVersion);
// Writes the header keys into the section text at *fill, or into the file
// when there is no text; only "ZstVersion" when versionOnly. 1 or 0.
int WriteSettingsFileHeader(const WCHAR* filePath, char* sectionText, SettingsContext* ctx, const WCHAR* section,
                            DWORD* fill, int versionOnly);
// 1 when no locked field of the file's section differs from its locked value.
int CheckFileAgainstLocks(SettingsContext* ctx, const WCHAR* filePath, const WCHAR* section);
// The printer-level fields into "KQ00C172.txt" (flag 0x8) or the file,
// section "ZOLPPrnSection"; 1 or 0.
int SavePrinterFieldsToFile(const WCHAR* filePath, DWORD flags, SettingsContext* ctx);
// TransferPrinterFieldRange over both printer-level ranges (10001 to 10434,
// 1494 to 1584) in one section; 1 when both succeeded.
int TransferPrinterFieldRanges(const WCHAR* filePath, DWORD flags, SettingsContext* ctx, const WCHAR* section);
// Reads (0x1) or writes (0x2) the printer-level fields of a file: in its
// language section (0x8 without 0x2), else in "ZOLPPrnSection"; 0x8 passes
// over the user-code fields. 1, or 0 after any failure.
int SavePrinterSettingsSection(const WCHAR* filePath, DWORD flags, SettingsContext* ctx);
// Reads (no 0x2) or writes (0x2) every named field of an id range under its
// name in one section, without a header; keyBuffer is not used. 1, or 0
// after any failure.
int TransferPrinterFieldRange(const WCHAR* filePath, DWORD flags, SettingsContext* ctx, const WCHAR* section,
                              WCHAR* keyBuffer, uint16_t firstId, uint16_t lastId);
