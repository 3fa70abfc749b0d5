// Default settings record. The full default construction from the printer's
// stored DEVMODE and the printer description is built with the DEVMODE
// loading; until then a new record carries its private header.
#include "settings/default_devmode.h"
#include "settings/devmode_load.h"
#include "settings/library_hooks.h"
#include "settings/private_header.h"
#include <cstring>
#include <winspool.h>
#include "persistence/printer_info.h"
#include "settings/devmode_identity.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/library_variant.h"
#include "settings/record_sizes.h"
#include "settings/global_memory.h"

SettingsRecord* BuildDefaultDevmode(SettingsContext* ctx, int mode) {
  if (auto own = GetLibraryVariant().buildDefaultDevmode) return own(ctx, mode);
  SettingsRecord* record = static_cast<SettingsRecord*>(AllocZeroed(sizeof(SettingsRecord)));
  if (!record) return nullptr;
  if (!ctx) {
    WritePrivateHeader(record, ctx);
    return record;
  }
  SettingsRecord* own = ctx->record;
  ctx->record = record;
  BuildModelDefaultSettings(ctx);
  ctx->record = own;
  return record;
}

// The model defaults from the description are set with the DEVMODE
// construction; until then the record carries its sizes, versions, the
// model's public defaults with their dmFields and its private header.
void BuildModelDefaultSettings(SettingsContext* ctx) {
  if (!ctx || !ctx->record) return;
  // The user-interface library resets the fields to the description first and
  // stamps its identification area last.
  const LibraryHooks& hooks = GetLibraryHooks();
  if (hooks.resetFieldsToModel) hooks.resetFieldsToModel(ctx);
  const ModelInfo* model = ctx->modelInfo ? ctx->modelInfo : GetSettingsCatalogue()->modelInfo;
  auto* devmode = reinterpret_cast<DEVMODEW*>(ctx->record->bytes);
  devmode->dmSpecVersion = WORD(model->devmodeSpecVersion);
  devmode->dmDriverVersion = WORD(model->driverVersion);
  devmode->dmSize = WORD(GetPublicDevmodeSize());
  devmode->dmDriverExtra = WORD(GetPrivateDevmodeSize());
  devmode->dmFields = DWORD(model->defaultFields);
  // The public members in their order, dmOrientation to dmCollate.
  short* members[] = {&devmode->dmOrientation, &devmode->dmPaperSize,  &devmode->dmPaperLength,
                      &devmode->dmPaperWidth,  &devmode->dmScale,      &devmode->dmCopies,
                      &devmode->dmDefaultSource, &devmode->dmPrintQuality, &devmode->dmColor,
                      &devmode->dmDuplex,      &devmode->dmYResolution, &devmode->dmTTOption,
                      &devmode->dmCollate};
  static_assert(sizeof members / sizeof members[0] == sizeof model->publicDefaults / sizeof model->publicDefaults[0]);
  for (size_t i = 0; i < sizeof members / sizeof members[0]; ++i) *members[i] = short(model->publicDefaults[i]);
  WritePrivateHeader(ctx->record, ctx);
  SetOptionValue(ctx, kField_zdmMachineID, model->modelCode);
  if (model->driverType <= 1) SetOptionValue(ctx, kField_zdmDriverType, model->driverType);
  if (hooks.writeIdentification) {
    SetDriverVersionText(ctx);
    hooks.writeIdentification(ctx);
  }
}

void FinishDefaultDevmode(SettingsContext* ctx) {
  if (!ctx || !ctx->record) return;
  auto* info = static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(ctx->printer, 2));
  if (!info) return;
  const DEVMODEW* stored = info->pDevMode;
  const auto* own = reinterpret_cast<const DEVMODEW*>(ctx->record->bytes);
  if (stored && stored->dmSize && stored->dmDriverExtra && stored->dmSpecVersion && stored->dmSize == own->dmSize &&
      stored->dmDriverExtra == own->dmDriverExtra && stored->dmSpecVersion == own->dmSpecVersion &&
      IsPrivateDevmodeCurrent(stored))
    std::memcpy(ctx->record->bytes, stored, GetDevmodeSize());
  FreeZeroed(info);
}
