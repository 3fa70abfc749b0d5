// The presets module of the user interface: the preset choosers of the
// pages, the preset page's list and buttons, the save-preset dialog's name
// check and the preset maintenance dialog.
#pragma once
#include <windows.h>
#include "ui64/modules/module_procedures.h"

struct SettingsContext;
struct PageRecord;
struct ControlRecord;

// PresetModuleMessageProc (window messages of the pages, control null for
// page-level messages; non-zero when handled) and PresetModuleNotify (event
// 3: the enable state of the maintenance dialog's buttons) are row 0 of the
// module table (module_procedures.h).

// The maintenance dialog's add-from-file step after its file dialog ended
// with OK: each chosen file becomes a preset while fewer than 16 exist.
void AddChosenPresetFiles(SettingsContext* ctx, PageRecord* page, ControlRecord* list);
