// Printer-data registration and registry defaults.
#include "ui64/install/printer_data_registration.h"
#include <string>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/printer_data/registry_access.h"
#include "settings/context/context.h"
#include "settings/text/wide_text.h"


namespace {

// Stores names in printer data and keeps a few machine-wide registry values for the print log and
// setup switches. The write functions fetch a driver or printer info block, take a name from it
// and pass it to WritePrinterDataString, which stores it as REG_SZ. The read functions go the
// other way and make sure that the text ends inside its buffer. Results are 1 for success or yes
// and 0 otherwise, and info blocks are freed by the function that fetched them.
constexpr WCHAR kPrintLogKey[] = u"Software\\KESTO\\PrintLog";
constexpr WCHAR kCustomSetupKey[] = u"Software\\KESTO\\ZolpDrvCustomSetup";
constexpr DWORD kMaxLogFileSize = 64;
// 522 bytes are 261 wide characters.
constexpr DWORD kPrinterNameBytes = 522;
constexpr DWORD kExcNameChars = 26;

// Sizes are in bytes, not characters: "abc" gives 6 here and 8 with its terminator.
DWORD TextBytes(const WCHAR* text) { return DWORD(WideLength(text) * sizeof(WCHAR)); }
DWORD TextBytesWithEnd(const WCHAR* text) { return TextBytes(text) + sizeof(WCHAR); }

// The file name after the last "\" of a driver member, into a 260-character buffer.
int CopyDriverMemberName(SettingsContext* ctx, WCHAR* buffer, bool helpFile) {
  if (!ctx || !buffer) return 0;
  auto* info = static_cast<DRIVER_INFO_3W*>(GetPrinterDriverInfo(ctx->printer, 3));
  if (!info) return 0;
  const WCHAR* member = helpFile ? info->pHelpFile : info->pDriverPath;
  const WCHAR* slash = member ? WideFindLast(member, u'\\') : nullptr;
  int ok = slash && WideCopy(buffer, MAX_PATH, slash + 1) ? 1 : 0;
  GlobalFree(info);
  return ok;
}

// The member pointer picks which text of PRINTER_INFO_2 is written. The text lies inside the info
// block, so the block is freed only after the write; a null member gives 0.
template <class Member>
int WritePrinterInfoText(HANDLE printer, Member member, const WCHAR* valueName) {
  auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(printer, 2));
  if (!info) return 0;
  const WCHAR* text = info->*member;
  int ok = text ? WritePrinterDataString(printer, text, TextBytesWithEnd(text), valueName) : 0;
  GlobalFree(info);
  return ok;
}

}  // namespace

int WritePrinterDataString(HANDLE printer, const WCHAR* text, DWORD size, const WCHAR* valueName) {
  if (!text || !size || !valueName) return 0;
  return SetPrinterDataTyped(printer, text, size, REG_SZ, valueName);
}

int RegisterDriverFileNames(HANDLE printer, SettingsContext* ctx) {
  if (!ctx || !ctx->modelInfo) return 0;
  const ModelInfo* model = ctx->modelInfo;
  // The results are joined with &=, so a failed first write does not stop the second but still
  // makes the whole result 0.
  int ok = 1;
  // These two are stored without their terminating null.
  if (model->resourceDllName && model->resourceDllName[0])
    ok &= WritePrinterDataString(printer, model->resourceDllName, TextBytes(model->resourceDllName),
                                 u"SPLUserModePrinterDriver");
  // An empty name has size 0 here, which WritePrinterDataString refuses, so the result becomes 0.
  ok &= WritePrinterDataString(printer, model->userIniName, TextBytes(model->userIniName), u"DriverIniFileName");
  // The results of these two calls are dropped; the return value speaks only for the writes above.
  WriteGraphicsLibraryName(ctx);
  WriteExcLibraryName(ctx);
  return ok;
}

// The size argument is not used: the copy is bounded by MAX_PATH, so the buffer must hold 260
// characters whatever size is passed.
int GetDriverFileName(void*, WCHAR* buffer, DWORD, SettingsContext* ctx) { return CopyDriverMemberName(ctx, buffer, false); }

int GetHelpFileName(void*, WCHAR* buffer, DWORD, SettingsContext* ctx) { return CopyDriverMemberName(ctx, buffer, true); }

int WriteGraphicsLibraryName(SettingsContext* ctx) {
  WCHAR name[MAX_PATH] = {};
  if (!GetDriverFileName(nullptr, name, MAX_PATH, ctx)) return 0;
  return WritePrinterDataString(ctx->printer, name, TextBytesWithEnd(name), u"DriverGRFileName");
}

// The name comes from the model-list INI, not from the driver info, and has room for 26 characters
// including the terminator.
int WriteExcLibraryName(SettingsContext* ctx) {
  if (!ctx) return 0;
  WCHAR name[kExcNameChars] = {};
  ReadIniString(u"DriversFileName", u"DriverEDFileName", u"", name, kExcNameChars, GetModelListIniPath(ctx));
  return WritePrinterDataString(ctx->printer, name, TextBytesWithEnd(name), u"DriverEDFileName");
}

int WriteHelpFileNameData(SettingsContext* ctx) {
  WCHAR name[MAX_PATH] = {};
  if (!GetHelpFileName(nullptr, name, MAX_PATH, ctx)) return 0;
  return WritePrinterDataString(ctx->printer, name, TextBytesWithEnd(name), u"HelpFileName");
}

int WritePrinterNameData(HANDLE printer) {
  return WritePrinterInfoText(printer, &PRINTER_INFO_2W::pPrinterName, u"ZOLPPrinterName");
}

int WriteDriverNameData(HANDLE printer) {
  return WritePrinterInfoText(printer, &PRINTER_INFO_2W::pDriverName, u"DriverName");
}

int WritePermissionData(HANDLE printer, const void* value, DWORD size) {
  return SetPrinterDataTyped(printer, value, size, REG_DWORD, u"Permission");
}

int ReadPrinterNameData(HANDLE printer, WCHAR* buffer, SettingsContext* ctx) {
  // The buffer has 262 characters, one more than the 261 the read may fill, so the last zero ends
  // the text even when the stored value has no terminator.
  WCHAR text[kPrinterNameBytes / sizeof(WCHAR) + 1] = {};
  if (!GetPrinterDataValue(printer, text, kPrinterNameBytes, u"ZOLPPrinterName")) return 0;
  // A given buffer must take 261 characters. Without one the name goes to the work area, and only
  // then is the context needed.
  if (buffer) return WideCopy(buffer, kPrinterNameBytes / sizeof(WCHAR), text) ? 1 : 0;
  if (!ctx || !ctx->workArea) return 0;
  return WideCopy(ctx->workArea->printerName, kNameChars, text) ? 1 : 0;
}

// Reads straight into the caller's buffer, with size in bytes. The last whole character is then
// overwritten by the terminator: with 8 bytes that is index 3, leaving at most 3 characters of
// text.
int ReadHelpFileNameData(WCHAR* buffer, DWORD size, HANDLE printer) {
  if (!buffer || size < sizeof(WCHAR)) return 0;
  if (!GetPrinterDataValue(printer, buffer, size, u"HelpFileName")) return 0;
  buffer[size / sizeof(WCHAR) - 1] = 0;  // a stored text need not carry its terminator
  return 1;
}

// RegCreateKeyW opens the key or creates it when absent, so callers need not prepare it, but the
// process needs write access to HKEY_LOCAL_MACHINE. The key is closed whether or not the value was
// stored.
int WriteMachineRegistryValue(const WCHAR* key, const WCHAR* valueName, const void* data, DWORD size, DWORD type) {
  HKEY opened = nullptr;
  if (RegCreateKeyW(HKEY_LOCAL_MACHINE, key, &opened) != ERROR_SUCCESS) return 0;
  LSTATUS result = RegSetValueExW(opened, valueName, 0, type, static_cast<const BYTE*>(data), size);
  RegCloseKey(opened);
  return result == ERROR_SUCCESS ? 1 : 0;
}

int WriteDriverRegistryString(const WCHAR* valueName, const WCHAR* text, DWORD size) {
  return WriteMachineRegistryValue(kDriverRegistryKey, valueName, text, size, REG_SZ);
}

// Fills in only what is absent, so values an administrator has set stay as they are. The write
// results are not looked at and the function returns 1 in any case.
int EnsurePrintLogRegistry(SettingsContext*) {
  WCHAR folder[260] = {};
  // The read is given 2 bytes less than the zeroed buffer holds, which keeps a terminator at the
  // end. An empty stored folder is replaced like a missing one.
  if (!ReadMachineRegistryValue(kPrintLogKey, u"LogFileDirectory", folder, sizeof folder - sizeof(WCHAR)) ||
      !folder[0]) {
    WCHAR windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    // With the Windows directory C:\Windows this gives C:\Windows\temp\PrintLog.
    std::u16string path = std::u16string(windows) + u"\\temp\\PrintLog";
    WriteMachineRegistryValue(kPrintLogKey, u"LogFileDirectory", path.c_str(), TextBytesWithEnd(path.c_str()), REG_SZ);
  }
  DWORD size = 0;
  // The value read is not used; only the success of the read counts, as proof that the value
  // exists.
  if (!ReadMachineRegistryValue(kPrintLogKey, u"MaxLogFileSize", &size, sizeof size))
    WriteMachineRegistryValue(kPrintLogKey, u"MaxLogFileSize", &kMaxLogFileSize, sizeof kMaxLogFileSize, REG_DWORD);
  return 1;
}

// The registry defaults are ensured even when the flag is 0; the flag only decides whether the log
// name is written for this printer.
int WriteLogSettings(int flag, SettingsContext* ctx) {
  EnsurePrintLogRegistry(ctx);
  if (!flag) return 1;
  WCHAR name[MAX_PATH] = {};
  if (!GetDriverFileName(nullptr, name, MAX_PATH, ctx)) return 0;
  WCHAR* dot = const_cast<WCHAR*>(WideFindLast(name, u'.'));
  if (!dot) return 0;
  // Cuts behind the last dot and keeps the dot, so a driver file abc.dll becomes abc.log. A name
  // without a dot was refused above.
  dot[1] = 0;
  if (!WideAppend(name, MAX_PATH, u"log")) return 0;
  return WritePrinterDataString(ctx->printer, name, TextBytesWithEnd(name), u"LogFileName");
}

int IsSaveDeviceSetupEnabled(SettingsContext*) {
  WORD value[260] = {};
  // Only the first 16-bit unit is compared. A REG_DWORD of 1 passes, since its low half comes
  // first in memory; the text "1" does not, since its first unit is 49.
  return ReadMachineRegistryValue(kCustomSetupKey, u"SaveDeviceSetup", value, sizeof value) && value[0] == 1 ? 1 : 0;
}

int HasPrinterDevmode(HANDLE printer) {
  auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(printer, 2));
  if (!info) return 0;
  // The answer is taken before the block is freed, because pDevMode is a member of it.
  int has = info->pDevMode ? 1 : 0;
  GlobalFree(info);
  return has;
}

int UsesHtmlHelpFile(SettingsContext* ctx) {
  // The flags sit in the upper half of the 64-bit member, so the bit tested is bit 32 of the
  // whole. A missing context or model gives 0.
  return ctx && ctx->modelInfo && (uint32_t(ctx->modelInfo->carried66 >> 32) & 1) ? 1 : 0;
}
