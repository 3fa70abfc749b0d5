// Loading entries of the user lists into the settings: the selected stamp and
// the user quality files. Both read settings files, which come with the
// settings-file transfer; until it is present nothing is loaded.
#pragma once

struct SettingsContext;

// Loads the stamp zdmWmID when watermarks are on.
void ReloadSelectedStamp(SettingsContext* ctx);
// Restores the quality file of list entry `index`; 1 when loaded, 0 when not.
int LoadQualityFileByIndex(SettingsContext* ctx, int index);
