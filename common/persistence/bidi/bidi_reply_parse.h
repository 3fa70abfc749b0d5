// The printer's reply to a configuration query turned into the settings of
// block 2 (the printer configuration). The reply is outside input: every
// list is read within the size the library reports and within its buffer.
#pragma once
#include <windows.h>

struct SettingsContext;
struct BidiApi;

// Parses trays, options, memory and firmware (and custom media where the
// model has them); all or nothing: a failure leaves the settings as they were.
// On success the device values are read and block 2 is saved. 1 or 0.
int ParseBidiReply(const BidiApi* api, HANDLE handle, void* reply, SettingsContext* ctx);
// The firmware version, then the emulation version; 1 when the firmware version was taken.
int ParseBidiVersionReply(const BidiApi* api, HANDLE handle, void* reply, SettingsContext* ctx);
// Maps the thread's last error to the query handle's code (200, 201, 202 or 0)
// when the context belongs to a query-interface handle.
void SetQueryHandleBidiError(SettingsContext* ctx);
// The query handle's code of a library last error.
DWORD MapBidiLastError(DWORD lastError);
