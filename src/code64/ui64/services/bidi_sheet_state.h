// The printer's bidirectional state as the property sheets take it over: the
// stored state or a fresh query when the sheets open, the printer's version
// texts, its default trays and the "BidiExFlag" that records that the user
// has confirmed settings of their own after the defaults were applied.
//
// "BidiExFlag" is kept in the bidi INI file ("KQ00C171.ini", section =
// printer) when the context is not a server-side one and the section holds
// the key; otherwise in printer data.
#pragma once
#include <windows.h>
#include "settings/context/module_events.h"
#include "ui64/resources/model_string_ids.h"

struct SettingsContext;

// When a document sheet opens: 1 when bidirectional support is off or the
// stored state was used, else the answer of RequestDeviceQuery.
int RefreshBidiStateOnOpen(SettingsContext* ctx, HWND parent);
// Reads zdmSystemVersion and zdmEmulationVersion from the printer under the
// wait window. 1 on success or when bidirectional support is off; 0 when the
// printer could not be asked, with both texts cleared.
int QueryPrinterVersionInfo(SettingsContext* ctx, HWND parent);
// Module event 17: a module asks the printer, showing progress over the
// window; its answer (non-zero = the printer answered), 0 without a module.
int RequestDeviceQuery(SettingsContext* ctx, HWND window);
// Message 7002 after a query that got no answer; the message-box result.
int ShowDeviceQueryMessage(SettingsContext* ctx, HWND window);
// The wait window with string 7001, or null; closing destroys it.
HWND OpenBidiWaitWindow(SettingsContext* ctx, HWND parent);
BOOL CloseBidiWaitWindow(HWND parent, HWND window);

// 1 when "BidiExFlag" is on in its source, or when printer data "BidiFlag"
// cannot be read and written back (none stored, or the user may not change
// the printer's data); else 0.
int IsBidiExFlagOrBidiOff(SettingsContext* ctx);
// "BidiExFlag" = 1 into its source; the writer's result.
int SetBidiExFlag(SettingsContext* ctx);
// Copies the printer's default cover, bypass, reverse-cover and chapter trays
// into the settings (the chapter tray also into the user-settings INI),
// unless IsBidiExFlagOrBidiOff.
void ApplyBidiDefaultTrays(SettingsContext* ctx);

// Printer data "BidiFunc" (1 byte) and "BidiExFlag" (4 bytes, REG_BINARY);
// 1 when read or written.
int ReadBidiFuncFromPrinterData(HANDLE printer, BYTE* value);
int ReadBidiExFlagFromPrinterData(HANDLE printer, DWORD* value);
int WriteBidiExFlagToPrinterData(HANDLE printer, DWORD value);
// Printer data "BidiExFlag" reads and has bit 0 set.
int IsBidiExFlagOnInPrinterData(HANDLE printer);
// The bidi INI's "BidiExFlag" of the printer: present, and non-zero.
int HasBidiExFlagInIni(SettingsContext* ctx);
int IsBidiExFlagOnInIni(SettingsContext* ctx);
// Module event 65: 1 when a module wants the printer asked again.
int IsDeviceQueryDemanded(SettingsContext* ctx);
// Sets the field unless "BidiExFlag" is on in its source.
void SetTrayUnlessBidiExFlag(uint16_t fieldId, uint64_t value, SettingsContext* ctx);
