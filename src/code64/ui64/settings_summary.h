// The settings summary: a read-only text that lists the current settings in
// words, rebuilt whenever its control is painted.
#pragma once

struct SettingsContext;
struct PageRecord;
struct ControlRecord;

// Rebuilds the control's text from the current settings.
void BuildSettingsSummary(SettingsContext* ctx, PageRecord* page, ControlRecord* control);
