// Default settings kept in their own INI section; the section is a settings
// set as the settings-file transfer reads and writes it.
#include "persistence/settings_files/default_settings.h"
#include <cstring>
#include <memory>
#include "description/value_checks/value_checks.h"
#include "persistence/ini/ini_access.h"
#include "persistence/ini/ini_gather.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/modules/administrator_lock_data.h"
#include "persistence/settings_files/settings_file_transfer.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/text/wide_text.h"

namespace {

// Keeps the printer's defaults as a settings set of their own, in a section beside the printer's.
// Loading and saving share one routine, which runs the ordinary file transfer under the default
// section's name and then moves two printer-level id ranges. Refreshing uses the current record as
// workspace: it is set aside, filled from the section or else from the default copy, stored to
// both places, and put back.
constexpr WCHAR kDefaultSectionSuffix[] = u".DefaultSection";
// 9 is 8 + 1 and 10 is 8 + 2: the range transfer tells a load from a save by the bit 2.
constexpr DWORD kRangeLoad = 9;
constexpr DWORD kRangeSave = 10;

struct FieldRange {
  uint16_t first;
  uint16_t last;
};
constexpr FieldRange kPrinterRanges[] = {{kField_zdmServerLogCode, kField_zdmLockDstResolutionBoth},
                                         {kField_wdmPrintPostTray1Name, kField_wdmMedia16NameCharSet}};

// Two buffers of 261 characters: the section name and a key or probe value.
struct SectionBuffers {
  // The allocations give null instead of throwing, so ok() has to be tested before either buffer
  // is used.
  std::unique_ptr<WCHAR[]> section{new (std::nothrow) WCHAR[kSectionChars]()};
  std::unique_ptr<WCHAR[]> text{new (std::nothrow) WCHAR[kSectionChars]()};
  bool ok() const { return section && text; }
};

// A printer section "Office" gives "Office.DefaultSection".
void MakeSectionName(SettingsContext* ctx, WCHAR* section) {
  WideCopy(section, kSectionChars, GetPrinterSection(ctx));
  WideAppend(section, kSectionChars, kDefaultSectionSuffix);
}

// Transfers the section's settings set with the default section in place of
// the printer's section, then the printer-level ranges.
void TransferSection(SettingsContext* ctx, const WCHAR* section, WCHAR* keyBuffer, DWORD flags, DWORD rangeFlags) {
  ContextWorkArea* w = ctx->workArea;
  const WCHAR* iniPath = GetUserSettingsIniPath(ctx);
  // The settings transfer has no section parameter and takes the printer's section from the
  // context. The present name must therefore be saved before it is overwritten, and put back as
  // soon as the transfer returns. The range transfers below are given the section directly and do
  // not depend on the exchange.
  WideCopy(w->savedSection, kSectionChars, GetPrinterSection(ctx));
  WideCopy(w->printerName, kNameChars, section);
  TransferSettingsFileFields(ctx->printer, iniPath, flags, ctx);
  WideCopy(w->printerName, kNameChars, w->savedSection);
  for (const FieldRange& r : kPrinterRanges)
    TransferPrinterFieldRange(iniPath, rangeFlags, ctx, section, keyBuffer, r.first, r.last);
}

}  // namespace

int LoadDefaultSection(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return 0;
  SectionBuffers b;
  if (!b.ok()) return 0;
  MakeSectionName(ctx, b.section.get());
  const WCHAR* probeKey = GetFieldIniKey(ctx, kField_zdmMachineID);
  FieldEntry* machine = FindFieldDescriptor(ctx, kField_zdmMachineID);
  // The transfer stores a field under its name, so the name is the key to look for; the field's
  // registered INI key serves only when there is no name.
  if (machine && machine->extra && machine->extra->name) probeKey = machine->extra->name;
  // An absent or empty machine id means there is no default section to load. This is found out
  // before the transfer, so the current record is still untouched when 0 is returned.
  if (!probeKey ||
      ReadIniString(b.section.get(), probeKey, u"", ctx->workArea->textBuffer, kSectionChars,
                    GetUserSettingsIniPath(ctx)) == 0)
    return 0;
  TransferSection(ctx, b.section.get(), b.text.get(), kTransferRead, kRangeLoad);
  return 1;
}

int SaveDefaultSection(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return 0;
  SectionBuffers b;
  if (!b.ok()) return 0;
  MakeSectionName(ctx, b.section.get());
  // The section's keys (some fifteen hundred) go into the user settings file
  // in one rewrite, not one flushed rewrite a key.
  IniWriteGather gather;
  TransferSection(ctx, b.section.get(), b.text.get(), kTransferWrite, kRangeSave);
  return 1;
}

void CheckFieldRange(SettingsContext* ctx, uint16_t firstId, uint16_t lastId) {
  // Ids without a descriptor are skipped, and the wider counter lets a range end at 65535 without
  // wrapping.
  for (uint32_t id = firstId; id <= lastId; ++id)
    if (FieldEntry* e = FindFieldDescriptor(ctx, uint16_t(id)))
      CheckAndRepairFieldValue(uint16_t(id), uint32_t(GetFieldValue(ctx, e)), ctx);
}

int RefreshDefaultSettings(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea || !ctx->record || !ctx->workArea->defaultCopy) return 0;
  // The copy is made before anything is loaded; without memory for it the function stops while the
  // record is still unchanged.
  std::unique_ptr<SettingsRecord> kept(new (std::nothrow) SettingsRecord);
  if (!kept) return 0;
  std::memcpy(kept.get(), ctx->record, sizeof(SettingsRecord));
  if (!LoadDefaultSection(ctx)) {
    LoadLockDefaultData(ctx->printer, ctx);
    std::memcpy(ctx->record, ctx->workArea->defaultCopy, sizeof(SettingsRecord));
    // Only values from the default copy are checked here; a set loaded from the section does not
    // pass through these calls.
    CheckFieldRange(ctx, kField_zdmMachineID, kField_zdmPBindNotCutNotCutFore);
    CheckFieldRange(ctx, kField_zdmServerLogCode, kField_zdmLockDstResolutionBoth);
    CheckFieldRange(ctx, kField_wdmPrintPostTray1Name, kField_wdmMedia16NameCharSet);
  }
  // By now the record holds the defaults, whichever way they came. The default copy and the
  // section are both made from it, so the caller's record may return only after them.
  std::memcpy(ctx->workArea->defaultCopy, ctx->record, sizeof(SettingsRecord));
  SaveLockDefaultData(ctx->printer, ctx);
  SaveDefaultSection(ctx);
  std::memcpy(ctx->record, kept.get(), sizeof(SettingsRecord));
  return 1;
}
