// Favourite settings files and the list entries of presets and quality
// lists on the user-interface side.
#pragma once
#include <windows.h>

struct SettingsContext;

inline constexpr int kPresetSlots = 16;
inline constexpr DWORD kSettingsFilePathChars = 1025;

// "QualityList%d", followed by "Name" when withName is 1.
WCHAR* FormatQualityListKey(WCHAR* buffer, int index, int withName);
// The first free "\user%04d.zst" (0 to 9999) of the favourites directory
// into path (1025 characters): 1. Free is a file that holds no set of this
// printer and that no preset or quality entry of this printer names (a
// missing or emptied file an entry names is that entry's), and that can be
// read where it stands (a folder in its place is none). With none free,
// path empty and 0. Callers that write the file hold the settings mutex from
// the choice to the write.
int ChooseUserSettingsFile(SettingsContext* ctx, WCHAR* path);
// 1 unless "Readonly" of the file's printer section is 1.
int IsSettingsFileWritable(SettingsContext* ctx, const WCHAR* path);
// 0 for an index outside 0-15.
int IsPresetFileWritable(SettingsContext* ctx, int index);
// Gives an empty preset entry, or one that names a per-user copy, a new file.
// 1 when the entry names a file the preset may be saved to; 0 when no file
// is free or the entry could not be written.
int AssignPresetFile(SettingsContext* ctx, int index);
// Quality list entries added by installation.
void AppendQualityListEntry(SettingsContext* ctx, const WCHAR* path, const WCHAR* name);
void AddInstalledQualityFile(SettingsContext* ctx, const WCHAR* path, const WCHAR* name);
// "qualityname" of the section of a quality file into name (260 characters).
DWORD ReadQualityFileDisplayName(const WCHAR* file, const WCHAR* section, WCHAR* name);
void ClearQualityList(SettingsContext* ctx);
// The preset name (37 bytes) and comment (513 bytes) fields.
BYTE* GetPresetNameField(SettingsContext* ctx);
BYTE* GetPresetCommentField(SettingsContext* ctx);
