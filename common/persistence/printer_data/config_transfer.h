// The user-interface library's binding of the configuration-transfer service,
// handed to the printer-data store for a server-to-client transfer. The store
// neither opens nor frees it; the caller keeps the connection open meanwhile.
#pragma once
#include <windows.h>

// 0 = success for both operations.
typedef int (*KSGetPrinterDataSizeProc)(HANDLE connection, BYTE serverType, const char* serverName,
                                        const char* keyName, const char* valueName, DWORD* size);
typedef int (*KSGetPrinterDataProc)(HANDLE connection, BYTE serverType, const char* serverName,
                                    const char* keyName, const char* valueName, DWORD size, BYTE* buffer);

inline constexpr int kTransferTextBytes = 260;

struct ConfigTransferApi {
  KSGetPrinterDataSizeProc getPrinterDataSize;
  KSGetPrinterDataProc getPrinterData;
  HANDLE connection;                            // passed unchanged
  BYTE serverType;                              // passed unchanged
  char serverName[kTransferTextBytes];          // 8-bit text
  WCHAR serverPrinterName[kTransferTextBytes];  // names the server's bidi INI section
  char keyText[kTransferTextBytes];             // "PrinterDriverData", filled before each call
  char valueText[kTransferTextBytes];           // the value name, filled before each call
};
