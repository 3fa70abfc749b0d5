// Names and places the other libraries and tools look up in printer data:
// library file names, help file, printer and driver names, print log; the
// print-log registry defaults and a few registry switches.
#pragma once
#include <windows.h>

struct SettingsContext;

// "SPLUserModePrinterDriver" (when the model names one) and
// "DriverIniFileName", both without terminator, then the graphics and
// settings library names; 1 when the first two were written.
int RegisterDriverFileNames(HANDLE printer, SettingsContext* ctx);
int WriteGraphicsLibraryName(SettingsContext* ctx);                      // "DriverGRFileName"
int WriteExcLibraryName(SettingsContext* ctx);                           // "DriverEDFileName"
int WriteHelpFileNameData(SettingsContext* ctx);                         // "HelpFileName"
int WritePrinterNameData(HANDLE printer);                                // "ZOLPPrinterName"
int WriteDriverNameData(HANDLE printer);                                 // "DriverName"
int WritePermissionData(HANDLE printer, const void* value, DWORD size);  // "Permission", REG_DWORD
// The file-name part of the driver's pDriverPath or pHelpFile into the buffer
// (260 characters); 0 when the member is missing or has no "\".
int GetDriverFileName(void* ignored, WCHAR* buffer, DWORD ignoredSize, SettingsContext* ctx);
int GetHelpFileName(void* ignored, WCHAR* buffer, DWORD ignoredSize, SettingsContext* ctx);
// "ZOLPPrinterName" into the buffer (522 bytes), or into the context's
// printer name with a null buffer; the text always ends in its buffer.
int ReadPrinterNameData(HANDLE printer, WCHAR* buffer, SettingsContext* ctx);
// "HelpFileName"; 0 for a null buffer, a zero size or a failed read.
int ReadHelpFileNameData(WCHAR* buffer, DWORD size, HANDLE printer);
// REG_SZ of `size` bytes; 0 when an argument is null or the size 0.
int WritePrinterDataString(HANDLE printer, const WCHAR* text, DWORD size, const WCHAR* valueName);
// REG_SZ under HKLM "SOFTWARE\KESTO\ZolpDrv"; any HKLM key and type.
int WriteDriverRegistryString(const WCHAR* valueName, const WCHAR* text, DWORD size);
int WriteMachineRegistryValue(const WCHAR* key, const WCHAR* valueName, const void* data, DWORD size, DWORD type);
// The print-log registry defaults; with the flag also "LogFileName".
int WriteLogSettings(int flag, SettingsContext* ctx);
int EnsurePrintLogRegistry(SettingsContext* ctx);
// "SaveDeviceSetup" whose first 16-bit unit is 1.
int IsSaveDeviceSetupEnabled(SettingsContext* ctx);
// The printer's PRINTER_INFO_2 has a pDevMode.
int HasPrinterDevmode(HANDLE printer);
// The model's help is an HTML Help file (bit 0 of the model flags word).
int UsesHtmlHelpFile(SettingsContext* ctx);
