// Merging an incoming DEVMODE into a settings DEVMODE; the classes of its
// private part are in devmode_identity.h, the public members' merge in
// public_devmode_merge.h.
#pragma once
#include <windows.h>
#include "settings/devmode_identity.h"

struct SettingsContext;

// Runs the description's conversions up to the current version; 1 when done.
int UpgradePrivateDevmode(DEVMODEW* devmode, SettingsContext* ctx);
// The public part (and, for this driver's version and private size, the
// private part) of the source into the destination; -1 when refused or
// either is missing, else the private bytes copied.
int MergeDriverDevmode(const DEVMODEW* source, DEVMODEW* destination);
