// Telling an incoming DEVMODE's private part apart (current, same model,
// upgradable) and merging an incoming DEVMODE into a settings DEVMODE.
#pragma once
#include <windows.h>

struct SettingsContext;

// 1 when the private header carries this driver's tag, the private size, the
// model's current version and machine id, and a driver type the model allows.
int IsPrivateDevmodeCurrent(const DEVMODEW* devmode);
// The same test without the private size and the version.
int IsPrivateDevmodeSameModel(const DEVMODEW* devmode);
// -1 without a DEVMODE; 1 upgradable, 0 not to be upgraded, 2 incompatible.
int CheckPrivateDevmodeVersion(const DEVMODEW* devmode);
// Runs the description's conversions up to the current version; 1 when done.
int UpgradePrivateDevmode(DEVMODEW* devmode, SettingsContext* ctx);
// The public part (and, for this driver's version and private size, the
// private part) of the source into the destination; -1 when refused or
// either is missing, else the private bytes copied.
int MergeDriverDevmode(const DEVMODEW* source, DEVMODEW* destination);
// The incoming public fields that dmFields names, into the settings DEVMODE.
void MergePublicDevmodeFields(DEVMODEW* settings, const DEVMODEW* incoming, SettingsContext* ctx);
// The public choices mapped onto the private options, then the paper geometry.
void MapPublicFieldsToOptions(DEVMODEW* settings, const DEVMODEW* incoming, SettingsContext* ctx);
// DeriveDependentFields, then the public duplex and media members; returns
// the DEVMODE.
DEVMODEW* RecomputeDerivedSettings(DEVMODEW* devmode, SettingsContext* ctx, int mode);
