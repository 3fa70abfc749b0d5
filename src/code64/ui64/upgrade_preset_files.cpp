// Presets after a driver upgrade. Storing a preset again needs the preset
// save of the user-interface library; until it exists the preset files stay
// as the older driver wrote them (each keeps its "Readonly" value).
#include "ui64/upgrade_preset_files.h"

void UpgradePresetFiles(SettingsContext*) {}
