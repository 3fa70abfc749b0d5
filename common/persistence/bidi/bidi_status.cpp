// Bidirectional status: the query's conditions, the library bound for each
// query, the model check and the query itself.
#include "persistence/bidi/bidi_status.h"
#include <initializer_list>
#include <string_view>
#include "persistence/bidi/bidi_api.h"
#include "persistence/bidi/bidi_reply_parse.h"
#include "persistence/bidi/bidi_settings.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/modules/custom_media.h"
#include "persistence/printer_data/printer_info.h"
#include "settings/catalogue/build_features.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/text/wide_text.h"

namespace {

// Decides whether the printer can be asked for its configuration, asks it, and records the
// outcome. Opening goes through the stored flag first and queries only when that is off;
// QueryBidiStatus checks the switch, probes the library, then lets OpenBidiAndQuery load it again
// for the model check, the request and the parse. The library is loaded and freed within each
// step, and its function table is shared through gBidiApi, so the table may be used only while a
// module is loaded.
constexpr WCHAR kSupportSwitch[] = u"bIsBIDISupportForZOLP";
constexpr WCHAR kModelCheckSwitch[] = u"bIsBIDISupportForZOLPModel";
constexpr DWORD kVersionRequest = 0x104;
constexpr DWORD kConfigurationRequest = 0x2011C;
constexpr DWORD kCustomMediaRequest = 0x2000000;
constexpr int kModelChars = 33;

// Process-wide, as the library expects; filled anew at every load.
BidiApi gBidiApi;

int IsSwitchOn(SettingsContext* ctx, const WCHAR* key) {
  if (!ctx) return 0;
  const WCHAR* path = GetUserSettingsIniPath(ctx);
  // Only a path with a drive letter counts, so an empty or a network path turns the switch off.
  // With a usable path a missing key reads as 1, and a value other than 1 is off.
  if (!path || !path[0] || path[1] != u':') return 0;
  return ReadIniInt(GetLanguageSection(ctx), key, 1, path) == 1 ? 1 : 0;
}

// The library with its table filled; null when it or its export is missing.
HMODULE LoadBidiLibrary(SettingsContext* ctx) {
  const WCHAR* path = MakeDriverDirFilePath(ctx, kBidiLibraryName);
  HMODULE module = path && path[0] ? LoadLibraryW(path) : nullptr;
  if (!module) return nullptr;
  auto initialize = reinterpret_cast<BidiInitializeProc>(GetProcAddress(module, kBidiInitializeExport));
  // The table is emptied first so that pointers from an earlier, freed load cannot pass the check
  // below. On success the caller owns the module and must free it after its last call through the
  // table.
  gBidiApi = BidiApi{};
  if (!initialize || !initialize(&gBidiApi) || !gBidiApi.open || !gBidiApi.close || !gBidiApi.query ||
      !gBidiApi.groupQuery || !gBidiApi.modelName || !gBidiApi.getItem || !gBidiApi.getValue) {
    FreeLibrary(module);
    return nullptr;
  }
  return module;
}

// Whether the printer's model belongs to the driver. With the model check
// off the model list is not walked.
bool IsModelAccepted(SettingsContext* ctx, const WCHAR* printerModel, const WCHAR* driverModel) {
  if (!IsBidiModelCheckOn(ctx)) return true;
  const WCHAR* listPath = GetModelListIniPath(ctx);
  const WCHAR* driver = GetDriverName(ctx);
  std::u16string_view printer(printerModel);
  // Sections Models1, Models2 and so on are read under the driver's name until one gives no entry.
  // With entries in Models1 and Models2 only, a printer matching neither is refused at i = 3. The
  // comparison is exact, including case.
  for (int i = 1;; ++i) {
    WCHAR section[24];
    wsprintfW(section, u"Models%d", i);
    WCHAR entry[kModelChars] = {};
    ReadIniString(section, driver, u"", entry, kModelChars, listPath);
    // An empty list leaves the printer's model to match the driver's own.
    if (!entry[0]) return i == 1 && printer == std::u16string_view(driverModel);
    if (printer == std::u16string_view(entry)) return true;
  }
}

}  // namespace

int IsBidiSupported(SettingsContext* ctx) { return IsSwitchOn(ctx, kSupportSwitch); }
int IsBidiModelCheckOn(SettingsContext* ctx) { return IsSwitchOn(ctx, kModelCheckSwitch); }

int SetBidiModeFromDevice(SettingsContext* ctx) {
  if (IsBidiSupported(ctx)) SetBiDirectFlag(ctx);
  else ClearBiDirectFlag(ctx);
  return 1;
}

int RefreshBidiModeOnOpen(SettingsContext* ctx, int allowQuery) {
  if (!ctx) return 0;
  // The INI copy is consulted only outside client mode 1 and when its section holds a flag;
  // otherwise the flag in printer data decides.
  bool useIni = GetOptionValue(ctx, kField_zdmServerClientMode) != 1 && HasBidiSettings(ctx);
  if (useIni ? IsBidiSettingsFlagOn(ctx) : IsBidiFlagOn(ctx->printer, ctx)) return SetBidiModeFromDevice(ctx);
  if (allowQuery) return RefreshBidiStatus(ctx);
  ClearBiDirectFlag(ctx);
  return 0;
}

int RefreshBidiStatus(SettingsContext* ctx) { return QueryBidiStatus(ctx, nullptr, 0x8); }

int RefreshBidiStatusWithSettings(SettingsContext* ctx, void* settings) {
  return QueryBidiStatus(ctx, settings, kBidiQueryWithSettings);
}

int QueryBidiStatus(SettingsContext* ctx, void*, DWORD flags) {
  if (!ctx || !ctx->record) return 0;
  // A connected communication service counts as success at once; neither the mode nor the stored
  // settings are touched.
  if (GetTalcomConnectionState(ctx) == 1) return 1;
  int result = 0;
  if (!IsBidiSupported(ctx)) {
    ClearBiDirectFlag(ctx);
    // Being switched off is a successful answer, so the version texts below are kept.
    result = 1;
  } else if (IsBidiAttributeSet(ctx) && BindBidiLibrary(ctx, flags)) {
    result = OpenBidiAndQuery(flags, ctx);
    if (result) {
      WriteBidiFlag(ctx->printer, 1, ctx);
      WriteBidiFunc(ctx->printer, DWORD(GetOptionValue(ctx, kField_zdmBidiFunc)), ctx);
      SetBiDirectFlag(ctx);
      // Rewriting the flag tests whether this caller can write printer data. If so, the INI copy
      // is no longer needed and is deleted; if not, the configuration is kept there, except in
      // client mode 1.
      if (RewriteBidiFlag(ctx)) ClearBidiSettings(ctx);
      else if (GetOptionValue(ctx, kField_zdmServerClientMode) != 1) SaveBidiSettings(ctx);
    } else {
      ClearBiDirectFlag(ctx);
    }
  } else {
    ClearBiDirectFlag(ctx);
  }
  if (!result) {
    // After a failure the version texts are emptied so that they do not show values from an
    // earlier reply.
    for (uint16_t id : {kField_zdmSystemVersion, kField_zdmEmulationVersion})
      if (FieldEntry* entry = FindFieldDescriptor(ctx, id)) SetFieldString(ctx, entry, u"");
  }
  return result;
}

int BindBidiLibrary(SettingsContext* ctx, DWORD) {
  HMODULE module = LoadBidiLibrary(ctx);
  if (!module) return 0;
  HANDLE handle = nullptr;
  DWORD status = 0;
  // Success needs both a true return and a nonzero status. The handle is closed whenever one was
  // given, even if the open failed, and before the library is unloaded.
  int opened = gBidiApi.open(GetPrinterSection(ctx), &handle, &status) && status != 0;
  if (handle) gBidiApi.close(handle);
  FreeLibrary(module);
  return opened;
}

int OpenBidiAndQuery(DWORD flags, SettingsContext* ctx) {
  if (!ctx) return 0;
  WCHAR driverModel[kModelChars] = {};
  const WCHAR* model = ReadDriverModelName(ctx);
  if (!model || !model[0] || !WideCopy(driverModel, kModelChars, model)) return 0;
  HMODULE module = LoadBidiLibrary(ctx);
  if (!module) return 0;
  int result = 0;
  HANDLE handle = nullptr;
  DWORD status = 0;
  WCHAR printerModel[kModelChars] = {};
  void* reply = nullptr;
  DWORD unused = 0;
  if (!gBidiApi.open(GetPrinterSection(ctx), &handle, &status) || status == 0) {
    // The error is mapped from the thread's last error, so this must come before the close and
    // FreeLibrary calls, which may change it.
    SetQueryHandleBidiError(ctx);
  } else if (!gBidiApi.modelName(handle, 0, printerModel, kModelChars)) {
    SetQueryHandleBidiError(ctx);
  } else if (printerModel[kModelChars - 1] = 0; !IsModelAccepted(ctx, printerModel, driverModel)) {
    result = 0;
  } else {
    // A version-only query leaves out custom media. The full request with custom media is 0x2011C
    // | 0x2000000 = 0x202011C.
    DWORD request = (flags & kBidiQueryVersionOnly) ? kVersionRequest : kConfigurationRequest;
    if (!(flags & kBidiQueryVersionOnly) && IsCustomMediaSupported(ctx) && IsBuildFeatureEnabled(11))
      request |= kCustomMediaRequest;
    // Clearing the last error ensures that a kBidiMoreData found afterwards belongs to this query;
    // with that code a false return still goes on to the parser.
    SetLastError(0);
    if (!gBidiApi.query(handle, &reply, request, &unused) && GetLastError() != kBidiMoreData)
      SetQueryHandleBidiError(ctx);
    else if (flags & kBidiQueryVersionOnly)
      result = ParseBidiVersionReply(&gBidiApi, handle, reply, ctx);
    else
      result = ParseBidiReply(&gBidiApi, handle, reply, ctx);
  }
  // Parsing has to be finished here, since the parser uses the handle and calls functions that
  // live in the module.
  if (handle) gBidiApi.close(handle);
  FreeLibrary(module);
  return result;
}
