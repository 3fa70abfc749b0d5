// Platform tests of the user-interface library and the setters of the
// settings record's environment bytes that only the user interface uses.
#pragma once
#include <windows.h>
#include <winspool.h>

struct SettingsContext;

// Windows 2000 (5.0) with a service pack below 4, and with exactly 4; asked
// anew at every call.
int IsWindows2000BeforeSP4();
int IsWindows2000SP4();
// 1 when the 4-byte printer data "AdminChange" was read and is non-zero; the
// out word (may be null) holds what was read.
int ReadAdminChange(HANDLE printer, DWORD* value);
// 1 when the printer is not reached through a server.
int IsLocalPrinterHandle(HANDLE printer);
// 1 when the record exists and names a server.
int IsPrinterInfoFromServer(const PRINTER_INFO_2W* info);

// Environment bytes.
void SetCallSrcAppl(SettingsContext* ctx);         // zdmCallSrc = 0
void SetBatchInstOff(SettingsContext* ctx);        // zdmBatchInst = 0
void SetPrintLogOn(SettingsContext* ctx);          // zdmPrintLog = 1
void SetNoPermissionOn(SettingsContext* ctx);      // zdmNoPermission = 1
void SetUserCodeGetOn(SettingsContext* ctx);       // zdmUserCodeGet = 1
void SetPropertyTypeDevice(SettingsContext* ctx);  // zdmPropertyType = 1
void SetUserCodeDllOn(SettingsContext* ctx);       // zdmUserCodeDLL = 1

// GlobalFree of a non-null handle: null on success, the handle on failure;
// null for null.
HGLOBAL FreeGlobalBlock(HGLOBAL block);
