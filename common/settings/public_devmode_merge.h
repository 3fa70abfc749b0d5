// Merging the public members of an incoming DEVMODE into the settings and
// deriving the settings that follow from them.
#pragma once
#include <windows.h>

struct SettingsContext;
struct SettingsRecord;

// Takes the public members that the incoming dmFields selects; nothing when
// either pointer is null.
void MergePublicDevmodeFields(DEVMODEW* settings, const DEVMODEW* incoming, SettingsContext* ctx);
// Carries the public choices over to the private option fields.
void MapPublicFieldsToOptions(DEVMODEW* settings, const DEVMODEW* incoming, SettingsContext* ctx);
// Recomputes what follows from paper, resolution and orientation.
void RecomputeDerivedSettings(SettingsRecord* record, SettingsContext* ctx, int mode);
// dmDuplex from the private duplex fields.
void SyncDevmodeDuplex(DEVMODEW* devmode, SettingsContext* ctx);
