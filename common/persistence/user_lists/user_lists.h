// User lists in the user-settings INI: presets and their snapshots, quality
// lists and stamps. Presets and quality lists are keys of the printer
// section naming settings files; stamps are sections of the INI itself.
#pragma once
#include <windows.h>

struct SettingsContext;
struct SettingsRecord;

// Presets: "Count", "PresetList<n>" (path), "...Name", "...Comment".
constexpr int kMaxPresets = 16;
// A list entry's INI key with its end, in characters.
constexpr int kListKeyChars = 64;
// The preset list's choice values: the settings match no preset, then the
// first preset (the others follow it).
constexpr uint32_t kChangedPresetChoice = 118;
constexpr uint32_t kFirstPresetChoice = 119;
int GetPresetCount(SettingsContext* ctx);
// kind 0 the path key, 1 the name key, 2 the comment key; returns buffer
// (at least 32 characters).
WCHAR* FormatPresetKey(WCHAR* buffer, int index, int kind);
// Writes entry "Count" and raises the count, under the settings mutex; drops
// the snapshots. The new entry's index; -1 when the list holds 16 already
// or the file could not be written (it is then as it was).
int AppendPresetListEntry(SettingsContext* ctx, const WCHAR* file, const WCHAR* name, const WCHAR* comment);
// "Count" := 0; drops the snapshots.
int ResetPresetList(SettingsContext* ctx);
// Restores the preset's file, checks the stamp it chose, takes its snapshot
// and lets the modules re-check. 1 when a file was read. A key that names no
// file, or a file missing, empty or cut short, changes nothing: 0 with the
// last error kSettingsFileUnreadable.
int LoadPreset(SettingsContext* ctx, const WCHAR* presetKey);
int LoadPresetByIndex(SettingsContext* ctx, int index);
// The fields a preset holds (those a snapshot keeps), taken from `source`
// (read only) over the context's settings: the defaults of a preset that has
// no file. 0 without a context or a record.
int LoadPresetFieldsOfRecord(SettingsContext* ctx, SettingsRecord* source);
// The rules of what a preset load changed from the settings `before` (read),
// as they run when a person makes the changes: what the printer cannot do
// is settled, while each field the preset holds keeps the preset's value
// where a person could choose it (ApplyActionsKeepingSetValues): a preset
// loads the same whatever was chosen before it.
int ApplyPresetRules(SettingsContext* ctx, const SettingsRecord* before);
// The stamp a loaded preset chose: loaded again when watermarks are on, the
// stamp exists and its kind is 1 to 3; watermarks off when it does not exist.
void CheckPresetStamp(SettingsContext* ctx);
// op 0 forgets the sixteen snapshots, op 3 frees them, op 2 takes and op 1
// puts back the snapshot of a preset key (1 when put back).
int TransferPresetSnapshot(SettingsContext* ctx, const WCHAR* presetKey, int op);
// The same take and put-back for a caller that knows the list entry the
// preset's settings are of, by its identity (never 0): the snapshot keeps it,
// and is put back (1) only for that entry. Another sheet may have moved,
// deleted or renamed presets since the take, so that the key holds another
// preset now: its snapshot is then not put back (0, nothing changed), and
// the caller reads the preset's file.
int TakePresetSnapshotOf(SettingsContext* ctx, const WCHAR* presetKey, uint64_t entry);
int PutBackPresetSnapshotOf(SettingsContext* ctx, const WCHAR* presetKey, uint64_t entry);

// Quality lists: "QualityCount", "QualityList<n>", "...Name".
int GetQualityListCount(SettingsContext* ctx);
// "QualityList" + index into buffer (at least 24 characters); returns buffer.
WCHAR* FormatQualityKey(WCHAR* buffer, int index);
// Restores the file named under the key with flags 0x10, then its name.
int LoadQualityFileByKey(SettingsContext* ctx, const WCHAR* key);
int LoadQualityFileByIndex(SettingsContext* ctx, int index);
// The print-macro values of the quality list: the first list entry, and the
// slot that the query interface names a quality by.
inline constexpr uint32_t kFirstQualityListMacro = 32;
inline constexpr uint32_t kLastQualityListMacro = 39;
inline constexpr uint32_t kApiQualitySlotMacro = 160;
// wdmUserSetName := the text of "<key>Name" in the printer section (260 characters).
int LoadQualityListName(SettingsContext* ctx, const WCHAR* key);
int SaveQualityFileByKey(SettingsContext* ctx, const WCHAR* key);
// Through the library's quality save when it has one.
int SaveQualityFileByIndex(SettingsContext* ctx, int index);
// Restores the per-user copy ("zsq" in the settings directory) of the file
// named under the key with flags 0x2010, then its name.
int LoadQualityList(SettingsContext* ctx, const WCHAR* key);
int LoadQualityListByIndex(SettingsContext* ctx, int index);

// Stamps: "StampCount" of the language section, sections "Stamp<n><lang>";
// a stamp's copy as the administrator locked it, "Stamp<n><lang>Lock".
inline constexpr WCHAR kStampSectionPrefix[] = u"Stamp";
inline constexpr WCHAR kLockedCopySuffix[] = u"Lock";
// The stamp list holds at most 32 stamps; a server names at most 256 (slot
// 256 is the scratch stamp).
constexpr int kMaxListedStamps = 32;
constexpr int kMaxStoredStamps = 256;
int GetStampCount(SettingsContext* ctx);
int SetStampCount(SettingsContext* ctx, int count);
WCHAR* FormatStampSection(WCHAR* buffer, int index, SettingsContext* ctx);
int LoadStampByIndex(SettingsContext* ctx, int index);
// Keeps the current watermark settings as stamp `index` (256 never changes the count).
int SaveStampByIndex(SettingsContext* ctx, int index);
// Keeps them as a new stamp after those the file lists now (under the
// settings mutex, so two processes adding at once each get their own): its
// index; -1 with 32 listed or when it could not be written.
int AddStamp(SettingsContext* ctx);
// Loads stamp zdmWmID when watermarks are on and the kind is offered; a stamp
// number past the list (the stamp deleted since) turns watermarks off.
void ReloadSelectedStamp(SettingsContext* ctx);

// Reads or writes a set kept in a section of the user-settings INI itself
// (stamps 0x20, free sizes 0x80, source free size 0x200).
int TransferUserIniSection(SettingsContext* ctx, const WCHAR* section, DWORD flags, bool save);
// The same with a set kept in a section of another INI file (the model-list
// INI's stamps and free sizes).
int TransferIniFileSection(SettingsContext* ctx, const WCHAR* file, const WCHAR* section, DWORD flags, bool save);

// "ＭＳ Ｐゴシック" with the Japanese resource library, else "Arial".
WCHAR* GetDefaultFontName(SettingsContext* ctx, WCHAR* buffer);
// Applies the quality file that zdmUserPrintMacro selects; 0 without memory, else 1.
int ApplySelectedQualityList(SettingsContext* ctx);
