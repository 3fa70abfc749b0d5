// The bidirectional communication's state: printer-data flags, the bidi INI
// copy of the received configuration, and the communication-service test.
#include "persistence/bidi/bidi_settings.h"
#include <cstring>
#include <memory>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/modules/custom_media.h"
#include "persistence/printer_data/config_transfer.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "persistence/system/system_checks.h"
#include "settings/catalogue/build_features.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"
#include "settings/text/wide_text.h"

namespace {

constexpr WCHAR kBidiFlag[] = u"BidiFlag";
constexpr WCHAR kBidiFunc[] = u"BidiFunc";
constexpr WCHAR kBidiExFlag[] = u"BidiExFlag";
constexpr WCHAR kPresetRefresh[] = u"PresetRefresh";
constexpr WCHAR kTalcomConnection[] = u"TalcomConnection";
constexpr WCHAR kServiceKey[] = u"Software\\KESTO\\Daru Vazurev Ovivad";
constexpr WCHAR kServiceFlag[] = u"KSBIDI_FLG";
constexpr WCHAR kServiceLibrary[] = u"DUVEDIRE.dll";

// The bidi INI path; empty when the settings directory cannot be found, so
// that every read gives its default and every write fails.
void BidiIniPath(SettingsContext* ctx, WCHAR* path) {
  path[0] = 0;
  if (!MakeSettingsDirPath(path, MAX_PATH, kBidiIniFileName, ctx)) path[0] = 0;
}

INT ReadIniFlag(SettingsContext* ctx) {
  WCHAR path[MAX_PATH];
  BidiIniPath(ctx, path);
  return INT(ReadIniInt(GetPrinterSection(ctx), kBidiFlag, kBidiIniFlagAbsent, path));
}

int WriteIniText(SettingsContext* ctx, const WCHAR* key, const WCHAR* value) {
  WCHAR path[MAX_PATH];
  BidiIniPath(ctx, path);
  if (path[0]) WriteIniString(GetPrinterSection(ctx), key, value, path);
  return 1;
}

// Copies one field from one settings record to another; a bit field moves
// only its own bit.
void CopyRecordField(const SettingsRecord* from, SettingsRecord* to, const FieldEntry* entry) {
  const BYTE* source = GetRecordFieldAddress(from, entry);
  BYTE* target = GetRecordFieldAddress(to, entry);
  if (!source || !target) return;
  uint32_t type = uint32_t(entry->type);
  uint32_t size = FieldTypeSize(type);
  if (!FieldTypeIsBit(type)) {
    std::memcpy(target, source, size);
    return;
  }
  uint32_t bit = FieldTypeKind(type) - 16;
  if (bit / 8 >= size) return;
  BYTE mask = BYTE(1u << (bit % 8));
  target[bit / 8] = BYTE((target[bit / 8] & ~mask) | (source[bit / 8] & mask));
}

}  // namespace


int ReadBidiFlag(HANDLE printer, DWORD* value, SettingsContext*) {
  return value && GetPrinterDataValue(printer, value, sizeof(DWORD), kBidiFlag);
}

int IsBidiFlagOn(HANDLE printer, SettingsContext* ctx) {
  DWORD value = 0;
  return ReadBidiFlag(printer, &value, ctx) && (value & 1) ? 1 : 0;
}

int WriteBidiFlag(HANDLE printer, DWORD value, SettingsContext*) {
  return SetPrinterDataValue(printer, &value, sizeof value, kBidiFlag);
}

int WriteBidiFunc(HANDLE printer, DWORD value, SettingsContext*) {
  BYTE low = BYTE(value);
  return SetPrinterDataValue(printer, &low, 1, kBidiFunc);
}

int RewriteBidiFlag(SettingsContext* ctx) {
  if (!ctx) return 0;
  DWORD value = 0;
  return ReadBidiFlag(ctx->printer, &value, ctx) && WriteBidiFlag(ctx->printer, value, ctx) ? 1 : 0;
}

int IsBidiReplyField(SettingsContext* ctx, unsigned id) {
  auto in = [id](unsigned first, unsigned last) { return id >= first && id <= last; };
  if (in(kField_wdmCustomMediaDataNum, kField_wdmMedia16NameCharSet)) return IsCustomMediaSupported(ctx);
  // Memory, installed options, trays with their paper, media and locks, the
  // version texts, default and chapter trays, and the further output options.
  return in(kField_zdmPrinterMemory, kField_zdmOutputOption2TypeLCOT) ||
         in(kField_zdmTrayField0, kField_zdmEmulationVersion) || id == kField_zdmOther ||
         in(kField_zdmCoverDefTray, kField_zdmChapterDefTray3) ||
         in(kField_zdmTrayChapterSep1, kField_zdmReverseCoverDefTray) ||
         in(kField_zdmOutputOption3TypeFoldingUnit, kField_zdmOutputOption4Type31);
}

int LoadBidiSettings(SettingsContext* ctx) {
  if (!ctx || !ctx->record || !ctx->fields) return 0;
  WCHAR path[MAX_PATH];
  BidiIniPath(ctx, path);
  // The file is written by users who cannot write printer data and is merged
  // into printer data by the next administrator: of what it holds only the
  // printer's reported configuration is taken, never the administrator's locks
  // or other printer-level switches.
  auto before = std::make_unique<SettingsRecord>(*ctx->record);
  int result = RestoreSettingsFromFile(ctx->printer, path, kTransferConfiguration, ctx);
  // A text the printer did not report is saved empty and reads as missing;
  // the copy still counts as restored when the file was read and holds the
  // configuration (its memory size, which every saved copy has).
  if (!result && GetContextLastError(ctx) == 0) {
    FieldEntry* memory = FindFieldDescriptor(ctx, kField_zdmPrinterMemory);
    WCHAR value[16] = {};
    if (memory && memory->extra && memory->extra->name)
      ReadIniString(GetPrinterSection(ctx), memory->extra->name, u"", value, 16, path);
    result = value[0] ? 1 : 0;
  }
  auto* entries = static_cast<FieldEntry*>(ctx->fields->rows);
  for (int i = 0, n = TableCount(ctx->fields); i < n; ++i)
    if (IsBidiReplyField(ctx, unsigned(entries[i].id))) CopyRecordField(ctx->record, before.get(), &entries[i]);
  *ctx->record = *before;
  ReadBidiFuncFromIni(ctx);
  return result;
}

int SaveBidiSettings(SettingsContext* ctx) {
  if (!ctx) return 0;
  WCHAR path[MAX_PATH];
  BidiIniPath(ctx, path);
  int result = SaveSettingsToFile(ctx->printer, path, kTransferConfiguration, ctx);
  WriteBidiFlagToIni(ctx, 1);
  WriteBidiFuncToIni(ctx, DWORD(GetOptionValue(ctx, kField_zdmBidiFunc)));
  WriteBidiExFlagToIni(ctx, 1);
  return result;
}

int ClearBidiSettings(SettingsContext* ctx) {
  if (!ctx) return 1;
  WCHAR path[MAX_PATH];
  BidiIniPath(ctx, path);
  if (path[0]) WriteIniString(GetPrinterSection(ctx), nullptr, nullptr, path);
  return 1;
}

int HasBidiSettings(SettingsContext* ctx) { return ctx && ReadIniFlag(ctx) != kBidiIniFlagAbsent ? 1 : 0; }

int IsBidiSettingsFlagOn(SettingsContext* ctx) {
  if (!ctx) return 0;
  INT flag = ReadIniFlag(ctx);
  return flag != kBidiIniFlagAbsent && flag != 0 ? 1 : 0;
}

int WriteBidiFlagToIni(SettingsContext* ctx, DWORD flag) { return WriteIniText(ctx, kBidiFlag, flag ? u"1" : u"0"); }

int WriteBidiExFlagToIni(SettingsContext* ctx, DWORD flag) {
  return WriteIniText(ctx, kBidiExFlag, flag ? u"1" : u"0");
}

int WriteBidiFuncToIni(SettingsContext* ctx, DWORD value) {
  // Decimal text of the low byte.
  unsigned low = BYTE(value);
  WCHAR text[4] = {};
  int n = 0;
  if (low >= 100) text[n++] = WCHAR(u'0' + low / 100);
  if (low >= 10) text[n++] = WCHAR(u'0' + low / 10 % 10);
  text[n] = WCHAR(u'0' + low % 10);
  return WriteIniText(ctx, kBidiFunc, text);
}

int ReadBidiFuncFromIni(SettingsContext* ctx) {
  if (!ctx) return 1;
  WCHAR path[MAX_PATH];
  BidiIniPath(ctx, path);
  SetOptionValue(ctx, kField_zdmBidiFunc, ReadIniInt(GetPrinterSection(ctx), kBidiFunc, 0, path));
  return 1;
}

WCHAR* GetBidiServicePath(WCHAR* buffer, DWORD capacity, SettingsContext* ctx) {
  if (!buffer || capacity == 0) return buffer;
  buffer[0] = 0;
  DWORD length = GetSystemDir(buffer, capacity, ctx);
  if (length == 0 || !WideAppend(buffer, capacity, u"\\") || !WideAppend(buffer, capacity, kServiceLibrary))
    buffer[0] = 0;
  return buffer;
}

int IsBidiServiceAvailable(SettingsContext* ctx) {
  DWORD flag = 0;
  if (!ReadMachineRegistryValue(kServiceKey, kServiceFlag, &flag, sizeof flag) || flag != 1) return 0;
  WCHAR path[MAX_PATH];
  return IsFilePresent(GetBidiServicePath(path, MAX_PATH, ctx)) ? 1 : 0;
}

int ReadTalcomConnection(HANDLE printer, DWORD* value, SettingsContext*) {
  return value && GetPrinterDataValue(printer, value, sizeof(DWORD), kTalcomConnection);
}

int GetTalcomConnectionState(SettingsContext* ctx) {
  if (!ctx || !DetectTerminalServer(ctx->printer) || !IsBidiServiceAvailable(ctx)) return 0;
  DWORD value = 0;
  return ReadTalcomConnection(ctx->printer, &value, ctx) && value == 1 ? 1 : 2;
}

int RefreshBidiSettingsFromServer(const WCHAR* serverFile, ConfigTransferApi* transfer, SettingsContext* ctx) {
  if (!ctx || !ctx->workArea || !transfer || !serverFile) return 1;
  WCHAR section[kSectionChars];
  WideCopy(section, kSectionChars, transfer->serverPrinterName);
  SanitizeIniSectionName(section);
  if (INT(ReadIniInt(section, kBidiFlag, kBidiIniFlagAbsent, serverFile)) == kBidiIniFlagAbsent) {
    ClearBidiSettings(ctx);
    return 1;
  }
  // The server's section is read under the server's printer name.
  WCHAR* own = ctx->workArea->printerName;
  WCHAR saved[kNameChars];
  WideCopy(saved, kNameChars, own);
  WideCopy(own, kNameChars, transfer->serverPrinterName);
  RestoreSettingsFromFile(ctx->printer, serverFile, kTransferConfiguration, ctx);
  SetOptionValue(ctx, kField_zdmBidiFunc, ReadIniInt(GetPrinterSection(ctx), kBidiFunc, 0, serverFile));
  WideCopy(own, kNameChars, saved);
  SaveBidiSettings(ctx);
  DWORD one = 1;
  SetPrinterDataValue(ctx->printer, &one, sizeof one, kPresetRefresh);
  WriteIniString(GetPrinterSection(ctx), kPresetRefresh, u"1", GetUserSettingsIniPath(ctx));
  return 1;
}
