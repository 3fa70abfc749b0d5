// The chapter module: the list of inserted sheets, kept in the user-settings
// INI and cached in the context, and the fields that follow it.
#pragma once
#include <windows.h>
#include <cstdint>
#include "settings/fields/field_ids.h"

struct SettingsContext;

// One list entry, 38 bytes.
#pragma pack(push, 1)
struct ChapterEntry {
  uint16_t page;        // page before which the sheet goes; 0 ends the list
  uint16_t tray;        // paper source value of the sheet
  uint8_t kind;         // 0 copy, 1 break, 3 a range of pages
  uint8_t print;        // 0 off, 1 on, 2 duplex
  WCHAR pageRange[16];  // kind 3: "start-end" or "start"; else empty
};
#pragma pack(pop)
static_assert(sizeof(ChapterEntry) == 38 && offsetof(ChapterEntry, kind) == 4 && offsetof(ChapterEntry, pageRange) == 6);

constexpr int kChapterRangeChars = 16;

// The trays of copy entries and of range entries, in order of first use:
// eight of each at most.
inline constexpr uint16_t kChapterUseTrayFields[] = {
    kField_wdmChapterUseTray1, kField_wdmChapterUseTray2, kField_wdmChapterUseTray3, kField_wdmChapterUseTray4,
    kField_wdmChapterUseTray5, kField_wdmChapterUseTray6, kField_wdmChapterUseTray7, kField_wdmChapterUseTray8};
inline constexpr uint16_t kDesignUseTrayFields[] = {
    kField_wdmDesignUseTray1, kField_wdmDesignUseTray2, kField_wdmDesignUseTray3, kField_wdmDesignUseTray4,
    kField_wdmDesignUseTray5, kField_wdmDesignUseTray6, kField_wdmDesignUseTray7, kField_wdmDesignUseTray8};
constexpr uint8_t kChapterKindCopy = 0;
constexpr uint8_t kChapterKindBreak = 1;
constexpr uint8_t kChapterKindRange = 3;
constexpr uint8_t kChapterPrintOn = 1;
constexpr uint8_t kChapterPrintDuplex = 2;

// Keys of an entry in the INI.
enum ChapterKey { kChapterKeyPage = 1,
                  kChapterKeyTray,
                  kChapterKeyKind,
                  kChapterKeyPrint,
                  kChapterKeyRange };

// The cache of a context: its capacity travels with it, because wdmChapterMax
// is read again from a file the user may edit between two calls.
struct ChapterCache {
  int32_t capacity;       // entries allocated (the list holds capacity - 1)
  int32_t previousCount;  // wdmChapterNum before the last list edit
  ChapterEntry entries[1];
};

// The cache, grown to wdmChapterMax + 1 entries when needed; null when it
// cannot be allocated.
ChapterCache* GetChapterCache(SettingsContext* ctx);
// Entries the list may hold now: wdmChapterMax bounded by the cache.
int GetChapterCapacity(SettingsContext* ctx);
ChapterEntry* GetChapterEntry(SettingsContext* ctx, int index);
WCHAR* FormatChapterKey(SettingsContext* ctx, WCHAR* buffer, int index, int kind);
int ReadChapterInt(SettingsContext* ctx, int index, int kind, const WCHAR* iniFile);
WCHAR* ReadChapterText(SettingsContext* ctx, int index, int kind, const WCHAR* iniFile, WCHAR* buffer);
BOOL WriteChapterInt(SettingsContext* ctx, int index, int kind, int value, const WCHAR* iniFile);
BOOL WriteChapterText(SettingsContext* ctx, int index, int kind, const WCHAR* value, const WCHAR* iniFile);
int LoadChapterList(SettingsContext* ctx, const WCHAR* iniFile);
void SaveChapterList(SettingsContext* ctx, const WCHAR* iniFile);
// The bit number of a tray value in the set of physical trays.
int GetChapterTrayIndex(SettingsContext* ctx, uint32_t trayValue);
uint32_t MapTrayChoiceToIndex(uint32_t choice);
// A row of the tray table: the tray's bit, its choice (0 ends the table) and
// the choice whose text names it.
struct TrayChoiceIndexEntry {
  int32_t index;
  uint16_t choice;
  uint16_t displayChoice;
};
static_assert(sizeof(TrayChoiceIndexEntry) == 8);
// The row of the tray choice; the zero end row when the table has none.
const TrayChoiceIndexEntry* FindTrayChoiceRow(uint32_t choice);
void RevalidateChapterEntries(SettingsContext* ctx);
int LoadChapterDataOnce(SettingsContext* ctx);
void LoadChapterDataIfSelected(SettingsContext* ctx);
void SyncSheetMediaTypes(SettingsContext* ctx, uint16_t sourceField);
int TestChapterTrayDeviceFlag(uint32_t trayAttributes, int which);
void SetChapterDefaultTrayFromDevice(uint32_t trayAttributes, uint16_t tray, BYTE* bidiFunc, SettingsContext* ctx);
void ResetChapterDefaultTrays(SettingsContext* ctx);
int IsChapterListField(SettingsContext* ctx, const uint64_t* fieldId);
int IsNotDesignTrayField(SettingsContext* ctx, const uint64_t* fieldId);
// The number after the "-" of a page range, or of the whole text.
int ParseChapterRangeEnd(const WCHAR* text);
