// Bidirectional state of the sheets: stored state or a fresh query, the
// version texts, the printer's default trays and "BidiExFlag".
#include "ui64/services/bidi_sheet_state.h"
#include <initializer_list>
#include "persistence/bidi/bidi_settings.h"
#include "persistence/bidi/bidi_status.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/printer_data/registry_access.h"
#include "settings/context/feature_modules.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/records/record_members.h"
#include "ui64/services/message_boxes.h"
#include "ui64/services/wait_window.h"

namespace {

constexpr WCHAR kBidiFuncValue[] = u"BidiFunc";
constexpr WCHAR kBidiExFlagValue[] = u"BidiExFlag";
// A key of the bidi INI read with this default is absent.

struct QueryDeviceEvent {
  // The window handle travels as a 64-bit integer; the modules leave their reply in the second
  // field, which starts at 0.
  uint64_t window;
  uint64_t answered;
};
// Modules get the event as a bare pointer, so its layout of two 8-byte fields must hold.
static_assert(sizeof(QueryDeviceEvent) == 16);

// The printer's section of the bidi INI: its "BidiExFlag" with the default.
INT ReadIniExFlag(SettingsContext* ctx, INT defaultValue) {
  WCHAR path[MAX_PATH];
  // An empty path means no INI can be read. The caller's default comes back, which makes the flag
  // look absent to HasBidiExFlagInIni and off to IsBidiExFlagOnInIni.
  if (!MakeSettingsDirPath(path, MAX_PATH, kBidiIniFileName, ctx)[0]) return defaultValue;
  return INT(ReadIniInt(GetPrinterSection(ctx), kBidiExFlagValue, defaultValue, path));
}

// A server-side context keeps the printer's state in printer data only.
bool IniIsExFlagSource(SettingsContext* ctx) {
  return GetServerClientMode(ctx) != 1 && HasBidiExFlagInIni(ctx);
}

// A flag stored in the INI wins even when it is 0: the result is then off, whatever the printer
// data says. Printer data decides only in server-side mode or when the INI has no entry.
bool IsBidiExFlagOn(SettingsContext* ctx) {
  return IniIsExFlagSource(ctx) ? IsBidiExFlagOnInIni(ctx) != 0 : IsBidiExFlagOnInPrinterData(ctx->printer) != 0;
}

}  // namespace

int ReadBidiFuncFromPrinterData(HANDLE printer, BYTE* value) {
  return value && GetPrinterDataValue(printer, value, 1, kBidiFuncValue) ? 1 : 0;
}

int ReadBidiExFlagFromPrinterData(HANDLE printer, DWORD* value) {
  return value && GetPrinterDataValue(printer, value, sizeof(DWORD), kBidiExFlagValue) ? 1 : 0;
}

int WriteBidiExFlagToPrinterData(HANDLE printer, DWORD value) {
  return SetPrinterDataValue(printer, &value, sizeof value, kBidiExFlagValue) ? 1 : 0;
}

// Only bit 0 counts, so 3 is on and 2 is off, and a failed read is off. The INI test differs:
// there any value other than 0 is on.
int IsBidiExFlagOnInPrinterData(HANDLE printer) {
  DWORD value = 0;
  return ReadBidiExFlagFromPrinterData(printer, &value) && (value & 1) ? 1 : 0;
}

int HasBidiExFlagInIni(SettingsContext* ctx) { return ctx && ReadIniExFlag(ctx, kBidiIniFlagAbsent) != kBidiIniFlagAbsent ? 1 : 0; }

int IsBidiExFlagOnInIni(SettingsContext* ctx) { return ctx && ReadIniExFlag(ctx, 0) != 0 ? 1 : 0; }

// Modules ask for a query by writing to the shared variable; it starts at 0, so silence means no
// demand.
int IsDeviceQueryDemanded(SettingsContext* ctx) {
  uint64_t ask = 0;
  BroadcastModuleEvent(ctx, kModuleEventDemandDeviceQuery, &ask);
  return uint32_t(ask) != 0 ? 1 : 0;
}

int RequestDeviceQuery(SettingsContext* ctx, HWND window) {
  QueryDeviceEvent event{uint64_t(reinterpret_cast<uintptr_t>(window)), 0};
  BroadcastModuleEvent(ctx, kModuleEventQueryDevice, &event);
  return int(uint32_t(event.answered));
}

int ShowDeviceQueryMessage(SettingsContext* ctx, HWND window) {
  return ShowMessage(ctx, window, kString_ConfigurationUnread);
}

HWND OpenBidiWaitWindow(SettingsContext* ctx, HWND parent) {
  return OpenWaitWindow(ctx, parent, kString_ReadingConfiguration);
}

BOOL CloseBidiWaitWindow(HWND parent, HWND window) { return CloseWaitWindow(parent, window); }

// Without bidi support there is nothing to refresh and the result is 1. Otherwise stored state is
// preferred and the device is asked only when that state is missing, switched off or, on the
// printer data path, overruled by a module's demand.
int RefreshBidiStateOnOpen(SettingsContext* ctx, HWND parent) {
  if (!ctx) return 0;
  if (!IsBidiSupported(ctx)) return 1;
  // With settings in the INI, their flag alone chooses between stored state and a query; printer
  // data is not consulted.
  if (GetServerClientMode(ctx) != 1 && HasBidiSettings(ctx)) {
    if (IsBidiSettingsFlagOn(ctx)) return SetBidiModeFromDevice(ctx);
    return RequestDeviceQuery(ctx, parent);
  }
  if (IsBidiFlagOn(ctx->printer, ctx) && !IsDeviceQueryDemanded(ctx)) {
    SetBidiModeFromDevice(ctx);
    // A function byte that cannot be read counts as no function.
    BYTE function = 0;
    if (!ReadBidiFuncFromPrinterData(ctx->printer, &function)) function = 0;
    SetOptionValue(ctx, kField_zdmBidiFunc, function);
    return 1;
  }
  return RequestDeviceQuery(ctx, parent);
}

// Returns 1 without asking the printer when bidi is unsupported, and otherwise the query's result.
// It stays 0 when the bidi attribute is not set or the library cannot be bound.
int QueryPrinterVersionInfo(SettingsContext* ctx, HWND parent) {
  if (!ctx) return 0;
  int result = 0;
  if (!IsBidiSupported(ctx)) {
    result = 1;
  } else if (IsBidiAttributeSet(ctx) && BindBidiLibrary(ctx, kBidiQueryVersionOnly)) {
    // Opened only once the library is bound, and closed whether or not the query succeeds.
    HWND wait = OpenBidiWaitWindow(ctx, parent);
    result = OpenBidiAndQuery(kBidiQueryVersionOnly, ctx);
    CloseBidiWaitWindow(parent, wait);
  }
  // Clears both version texts on a failure, so those of an earlier query do not stay on show.
  if (!result) {
    for (uint16_t id : {kField_zdmSystemVersion, kField_zdmEmulationVersion})
      if (FieldEntry* entry = FindFieldDescriptor(ctx, id)) SetFieldString(ctx, entry, u"");
  }
  return result;
}

// A result of 1 tells ApplyBidiDefaultTrays to leave the trays alone; a null context gives 1 too.
// RewriteBidiFlag runs only while the flag is off.
int IsBidiExFlagOrBidiOff(SettingsContext* ctx) {
  if (!ctx) return 1;
  if (IsBidiExFlagOn(ctx)) return 1;
  return RewriteBidiFlag(ctx) ? 0 : 1;
}

// Picks its target by the same test IsBidiExFlagOn uses to pick its source, so the flag is written
// where it will be looked for.
int SetBidiExFlag(SettingsContext* ctx) {
  if (!ctx) return 0;
  if (IniIsExFlagSource(ctx)) return WriteBidiExFlagToIni(ctx, 1);
  return WriteBidiExFlagToPrinterData(ctx->printer, 1);
}

void SetTrayUnlessBidiExFlag(uint16_t fieldId, uint64_t value, SettingsContext* ctx) {
  if (ctx && !IsBidiExFlagOn(ctx)) SetOptionValue(ctx, fieldId, value);
}

void ApplyBidiDefaultTrays(SettingsContext* ctx) {
  // Once the flag is on, the printer's defaults no longer replace tray choices.
  if (!ctx || IsBidiExFlagOrBidiOff(ctx)) return;
  uint64_t cover = GetOptionValue(ctx, kField_zdmCoverDefTray);
  SetTrayUnlessBidiExFlag(kField_zdmCoverInputTray, cover, ctx);
  // Front and back cover share one default tray.
  SetTrayUnlessBidiExFlag(kField_zdmBackCoverInputTray, cover, ctx);
  SetTrayUnlessBidiExFlag(kField_zdmMPInputTray, GetOptionValue(ctx, kField_zdmMPDefTray), ctx);
  SetTrayUnlessBidiExFlag(kField_zdmReverseCoverInputTray, GetOptionValue(ctx, kField_zdmReverseCoverDefTray), ctx);
  uint64_t chapter = GetOptionValue(ctx, kField_zdmChapterDefTray1);
  // Set directly, without another look at the flag, and then written to the user's INI as well.
  SetOptionValue(ctx, kField_wdmChapterTray, chapter);
  const WCHAR* key = GetFieldIniKey(ctx, kField_wdmChapterTray);
  if (key && key[0]) {
    // Sixteen characters are enough for any int: -2147483648 takes 11 and the terminator one.
    WCHAR text[16];
    wsprintfW(text, u"%d", int(chapter));
    WriteIniString(GetSettingsSectionName(ctx), key, text, GetUserSettingsIniPath(ctx));
  }
}
