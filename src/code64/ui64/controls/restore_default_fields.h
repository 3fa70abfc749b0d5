// The settings a Restore Defaults button brings back besides those the
// description's rules name.
#pragma once
#include "settings/context/context.h"

// The fields the table lists for the button of the page get the values of
// the printer's default settings; 1 when the table lists any.
int RestoreListedDefaultFields(SettingsContext* ctx, const PageRecord* page, const ControlRecord* button);
