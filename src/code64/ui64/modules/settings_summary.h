// The settings summaries: read-only texts that list the current settings in
// words, rebuilt whenever their edit is painted.
#pragma once
#include <windows.h>

struct SettingsContext;
struct PageRecord;
struct ControlRecord;

// Rebuilds the text of a status edit from the summary lines it carries, or,
// without lines, from its bound text field; the edit's text is replaced only
// when it changed.
void BuildSettingsSummary(SettingsContext* ctx, PageRecord* page, ControlRecord* control);
// For WM_PAINT of the status dialog's list, rebuilds it. Always 0: the edit
// still paints itself.
int SummaryPaintHook(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, WPARAM wParam,
                     LPARAM lParam);
