// Stamps (watermarks) on the user-interface side: deleting one, the model's
// and a package's default stamps, and the refresh after a driver upgrade.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// Removes stamp `index`: the stamps after it move one slot down, each as
// stored, and "StampCount" drops by one, in one rewrite of the file; the
// former last section stays in the file. An index that names no stamp
// changes nothing (0). The current settings are left as they were.
int DeleteStampByIndex(SettingsContext* ctx, int index);
// Stamp `index`'s entry as the user-settings INI holds it now, every key and
// value of its section, hashed: two stamps of one name differ by it, and an
// entry rewritten with other values.
uint64_t StampEntryHash(SettingsContext* ctx, int index);
// Every stamp loaded and stored again; the current settings are left as they were.
void RefreshStampsAfterUpgrade(SettingsContext* ctx);
// "StampCount" of the model-list INI's language section (0 when missing).
int GetModelStampCount(SettingsContext* ctx);
// Stamp n of the model-list INI ("Stamp%d%s") into the settings.
int LoadModelStampByIndex(SettingsContext* ctx, int index);
// "StampCount" of a section of a settings-package file (0 when missing).
int GetPackageStampCount(const WCHAR* file, const WCHAR* section, SettingsContext* ctx);
// Stamp n of a settings-package file into the settings.
int LoadPackageStampByIndex(const WCHAR* file, int index, SettingsContext* ctx);
