// Whether a preset's settings file can be used at all. A restore tells a file
// it cannot read only as a header that does not match, as it tells a file of
// another model, and reads a file cut short as far as it goes; a preset
// loaded from either would put defaults or half a set in place of the
// user's settings while the preset stays chosen. These tell the damage
// apart, so that such a preset is named and nothing of it applied.
#pragma once
#include <windows.h>
#include "persistence/settings_files/settings_file_transfer.h"

struct SettingsContext;

// How a preset's file is read (a pick, a reload from the driver's copy).
inline constexpr DWORD kPresetReadFlags = kTransferQuiet | kTransferSettings;

enum class PresetFileFault {
  kNone,
  kNoFile,      // the entry names no file, or the file is missing
  kUnreadable,  // a file stands there that cannot be read (no right to read it, a folder in its place)
  kNoSet,       // the file holds nothing of the printer's set (emptied, or others' sets only)
  kNoSettings,  // the set's header is cut (some of it gone)
  kCutShort,    // the header is whole, settings of the set are missing
  kStoppedEarly,  // zero bytes stop the file's reading before text that follows, the set not read whole
};

// The restore of a preset's file with `flags`, checked first: a file that
// is missing, cannot be read or holds no header changes nothing; a file
// whose set lacks settings is read and then undone, the settings and their
// changed states put back as they were. *read: the restore's result (0 when
// it did not run). kNone when the file was read whole or its header names
// another model, version or language (the restore's last error tells that).
PresetFileFault RestorePresetFile(SettingsContext* ctx, const WCHAR* path, DWORD flags, int* read);
// The same judgement of the printer's set in the file without applying or
// storing anything: the set is read as that restore reads it (`flags` of a
// restore from the printer's own section, as a preset's pick and a
// quality's load make it), and the settings, their changed states and the
// context's last error are put back whatever it held. Nothing is written:
// no repair after a restore, no quality copy rebuilt.
PresetFileFault CheckPresetFile(SettingsContext* ctx, const WCHAR* path, DWORD flags);
// The same judgement of the printer's set by its own bytes alone: `bytes`
// are the file's (`length` of them, read whole, zero bytes and all), from
// which the set's section is taken as the INI reading delimits it
// (FindIniSectionBytes) and read in memory as CheckPresetFile reads a file
// that holds it alone. Damage in another printer's section (zero bytes that
// end the file's reading, lines that are no INI line) is never this set's.
// kNoSet when no section of the printer is among them; `path` names the
// file for what the read tells of it. Reads nothing of the file's sets.
PresetFileFault CheckPresetSet(SettingsContext* ctx, const WCHAR* path, const char* bytes, DWORD length,
                               DWORD flags);
