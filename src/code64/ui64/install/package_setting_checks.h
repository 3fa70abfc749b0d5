// The settings a settings package gives, held to what their fields store. A
// package may come from any user of the machine, and a field stores a number
// cut to its width (65537 in a 16-bit field becomes 1), a value the package
// never asked for: such a number is told and not taken.
#pragma once
#include <windows.h>

struct SettingsContext;
struct SettingsRecord;

// After the package's settings section `section` of the package image `image`
// (LoadIniImage) was loaded into ctx: every number of a named field there that
// the field cannot hold is told through ReportPackageNotice under the name
// `package`, and the field gets back its value of `before` (the settings
// record as it was before the load, read only). The count put back.
int PutBackCutPackageSettings(const WCHAR* package, char* image, const WCHAR* section, const SettingsRecord* before,
                              SettingsContext* ctx);
