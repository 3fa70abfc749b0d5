// The entries of the preset list in the user-settings INI as the preset
// dialogs change them: texts by list item, swaps, removal of the last entry,
// presets added from settings files, and the path the last file dialog chose.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

struct SettingsContext;
struct ControlRecord;

// Kinds of item text.
inline constexpr int kPresetItemName = 1;
inline constexpr int kPresetItemComment = 2;

// The INI value of the list item's key followed by "Name" (kind 1) or
// "Comment" (kind 2), up to 1025 characters, into out; returns out.
WCHAR* GetPresetListItemText(SettingsContext* ctx, ControlRecord* list, int index, int kind, WCHAR* out);
// Exchanges the path, name and comment of the keys of items a and b; drops
// the preset snapshots.
void SwapPresetEntries(SettingsContext* ctx, ControlRecord* list, int a, int b);
// Lowers "Count" by one and empties the item's key, name and comment, in one
// rewrite; drops the snapshots.
void RemoveLastPresetEntry(SettingsContext* ctx, ControlRecord* list, int index);
// The preset a delete took off the list taken out of its settings file too:
// this printer's section goes, unless another entry of this printer's preset
// or quality list still names the file, so that nothing that reads the
// files (a repair of a lost list) lists the deleted preset again; the file
// goes when no list of any printer names it and nothing but the in-use mark
// is left in it. Other printers' sections stay, and no other file is
// written. Only a file of the user's settings folder is taken, a preset
// marked read-only as well; one a preset was added from elsewhere is left as
// it is. Called after the list is written.
void ForgetPresetFile(SettingsContext* ctx, const WCHAR* path);
// A preset entry for the settings file: its name and comment as the file
// keeps them, or the file's name without folder and last extension when it
// has no name. The new entry's index; -1 when the list is full or could
// not be written.
int AddPresetFromFile(SettingsContext* ctx, const WCHAR* path);
// The path the last file dialog chose and the offset of its first file name
// (after the folder); several names follow one another separated by blanks.
WCHAR* GetLastChosenFilePath(SettingsContext* ctx);
void SetLastChosenFileNameOffset(int offset);
int GetLastChosenFileNameOffset();
// The full paths of the last chosen files: the one path, or with several
// names each joined to the folder.
std::vector<std::u16string> GetLastChosenFiles(SettingsContext* ctx);
