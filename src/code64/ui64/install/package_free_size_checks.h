// The numbers a free size of a settings package gives, held to what a tray
// takes and what the slot stores. A package may come from any user of the
// machine; the slot's tray and orientation are 16-bit, so the numbers are read
// as the package writes them, not as the settings hold them after the load.
#pragma once
#include <windows.h>

struct SettingsContext;

// Checks every number that section `section` of the package image `image`
// (LoadIniImage) gives a free-size field, every time the section gives it;
// tells each number refused through ReportPackageNotice under the name
// `package`. The count refused: 0 when the free size may be stored.
int CountRefusedPackageFreeSizeValues(const WCHAR* package, char* image, const WCHAR* section, SettingsContext* ctx);
