// An incoming DEVMODE's public members merged into the settings, the public
// choices carried over to the private option fields, and the settings that
// follow from paper, resolution and orientation.
#pragma once
#include <windows.h>
#include <cstdint>
#include "settings/context/module_events.h"

struct SettingsContext;
struct SettingsRecord;
struct FieldEntry;

// The public members that the incoming dmFields names, each checked and
// replaced by the model default when not acceptable. `settings` is the
// settings DEVMODE (the public part of the context's record).
void MergePublicDevmodeFields(DEVMODEW* settings, const DEVMODEW* incoming, SettingsContext* ctx);
// The print-quality and resolution half of the merge.
// `own` (read, may be null): the printer's own settings the merge started
// from; a draft level or a resolution the printer lacks takes their quality.
void MergePrintQuality(DEVMODEW* settings, const DEVMODEW* incoming, SettingsContext* ctx,
                       const DEVMODEW* own = nullptr);
// Duplex, media type and paper carried over to the private fields, module
// reactions, paper geometry, environment flags and the validation in mode 2.
// `own` (read, may be null): the printer's own settings the incoming DEVMODE
// was merged over, whose values replace those the printer lacks.
void MapPublicFieldsToOptions(DEVMODEW* settings, const DEVMODEW* incoming, SettingsContext* ctx,
                              const SettingsRecord* own = nullptr);
// DeriveDependentFields, then dmDuplex and dmMediaType from the options.
void RecomputeDerivedSettings(SettingsRecord* record, SettingsContext* ctx, int mode);
void DeriveDependentFields(SettingsRecord* record, SettingsContext* ctx, int mode);
void SyncDevmodeDuplex(DEVMODEW* devmode, SettingsContext* ctx);
void SyncDevmodeMediaType(DEVMODEW* devmode, SettingsContext* ctx);
// dmScale says the zoom that prints (100 for any other scaling). A DEVMODE
// without the driver's own part (an application's shorter one) carries the
// zoom there alone: it names it (DM_SCALE) for the merge that takes it to
// print, as an application's own scale is taken; a whole one leaves the bit
// clear, as the merge does.
void SyncDevmodeScale(DEVMODEW* devmode, SettingsContext* ctx);
void RunFieldValidation(SettingsRecord* record, SettingsContext* ctx, int mode, const SettingsRecord* own = nullptr);
// RunFieldValidation mode 1, DeriveDependentFields mode 1 and the private
// header's text members.
void ApplyModelDefaultRules(SettingsRecord* record, SettingsContext* ctx);
void WritePrivateHeaderStrings(SettingsContext* ctx);

// The record of module event 32: a module answers a replacement for a value
// the option does not accept by writing `value`.
struct ReplacementValueEvent {
  DEVMODEW* devmode;
  FieldEntry* entry;
  int32_t value;
};
