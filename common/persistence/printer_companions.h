// Companions of the printer that settings loads may consult: the
// printer-communication settings, the print-notification library, the
// default preset files. Each answers 0 and
// changes nothing while its companion is not bound.
#pragma once
#include "persistence/bidi_status.h"
#include <windows.h>

struct SettingsContext;

// Rebuilds the preset list against the default preset files; 1 when done.
int InstallDefaultPresets(SettingsContext* ctx, int ask);
