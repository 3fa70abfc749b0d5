// Companions of the printer that settings loads may consult: the
// printer-communication settings and the print-notification library. Each
// answers 0 and
// changes nothing while its companion is not bound.
#pragma once
#include <windows.h>
#include "persistence/bidi/bidi_status.h"

struct SettingsContext;
