// The chapter module: the list of inserted sheets, its INI keys, the trays it
// uses, the default chapter trays from the printer's reply, and the media
// types of the inserted sheets kept equal.
#include "persistence/modules/chapter_module.h"
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include "description/value_checks/option_value_state.h"
#include "persistence/bidi/bidi_code_maps.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/modules/module_hooks.h"
#include "persistence/printer_data/printer_data_store.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/global_memory.h"
#include "settings/library/library_variant.h"

namespace {

// Choice of wdmChapterTray -> bit of the physical tray set, and the choice
// whose text names the tray; ended by choice 0.
constexpr TrayChoiceIndexEntry kTrayIndexTable[] = {
    {0, 2, 13445},
    {1, 3, 3},
    {2, 5, 5},
    {3, 6, 6},
    {25, 7, 7},
    {25, 169, 169},
    {27, 4, 4},
    {27, 618, 618},
    {28, 8, 8},
    {25, 800, 800},
    {25, 801, 801},
    {29, 823, 823},
    {26, 13743, 13743},
    {4, 439, 439},
    {5, 839, 839},
    {6, 837, 837},
    {3, 865, 865},
    {4, 866, 866},
    {16, 13260, 13260},
    {17, 13261, 13261},
    {18, 13262, 13262},
    {19, 13263, 13263},
    {14, 13738, 13738},
    {15, 13663, 13663},
    {14, 13254, 13254},
    {15, 13255, 13255},
    {13, 13364, 13364},
    {30, 13551, 13551},
    {31, 13552, 13552},
    {1, 13624, 13624},
    {2, 13625, 13625},
    {3, 13626, 13626},
    {4, 13627, 13627},
    {0, 0, 0},
};
// 33 rows and the closing zero row. Several choices may share one bit (7, 169, 800 and 801 all
// give 25), so a bit cannot be turned back into a single choice.
static_assert(std::size(kTrayIndexTable) == 34);

// FormatChapterKey indexes this by kind - 1, so the order must follow the kChapterKey constants.
// The names are the keys in existing INI files.
constexpr const WCHAR* kChapterKeyNames[] = {u"wdmChapterPage", u"wdmChapterTray", u"wdmChapterKind",
                                             u"wdmChapterPrint", u"wdmChapterPageRange"};

// Media types of the inserted sheets; commands 303 to 307 take them as sources in this order.
constexpr uint16_t kSheetMediaTypeFields[] = {kField_zdmCoverMediaType, kField_zdmBackCoverMediaType,
                                              kField_zdmMPInputMediaType, kField_zdmChapterMediaType,
                                              kField_zdmReverseCoverMediaType};
constexpr uint16_t kFirstMediaTypeCommand = 303;

// The tray code whose driver tray value the default chapter trays take.
constexpr int32_t kDefaultChapterDeviceTray = 3;

const WCHAR* IniFileOrUserSettings(SettingsContext* ctx, const WCHAR* iniFile) {
  return iniFile ? iniFile : GetUserSettingsIniPath(ctx);
}

void ClearEntry(ChapterEntry* entry) { std::memset(entry, 0, sizeof *entry); }

// The length lives in an option field, not in the cache. Lowering the field hides entries from
// GetChapterEntry without clearing them.
int ChapterListLength(SettingsContext* ctx) { return int(GetOptionValue(ctx, kField_wdmChapterNum)); }

// Event payloads: records of 64-bit words.
struct FieldEventRecord {
  // The sender lays out the same words, so order and width are fixed; pointers travel as 64-bit
  // integers. The handler reads the entry and answers through skip.
  uint64_t mode;
  uint64_t entry;  // FieldEntry*
  uint64_t skip;
};
struct DescriptorEventRecord {
  uint64_t descriptor;  // a record that starts with the 64-bit field id
  uint64_t skip;
};
// Only block 3 with mode 2 concerns the chapter list, the same pair LoadChapterDataOnce passes to
// LoadSettingsFieldClass.
struct PassEventRecord {
  int64_t block;
  uint64_t mode;
};
// Bit 0 asks for a load, bit 1 for a save; bit 2 makes either depend on the state of the chapter
// count field.
struct TransferEventRecord {
  uint64_t flags;
  uint64_t file;  // const WCHAR*
};

}  // namespace

// Returns the cache, first growing it when the maximum has risen. It holds one entry more than the
// maximum (20 needs 21), and that last one is not handed out by GetChapterEntry. Growing moves the
// entries, so an entry pointer must not be kept across a change of the maximum. When memory runs
// out the old, smaller cache is returned, or null if there was none.
ChapterCache* GetChapterCache(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return nullptr;
  ContextWorkArea* work = ctx->workArea;
  auto* cache = static_cast<ChapterCache*>(work->chapterCache);
  int32_t needed = int32_t(GetOptionValue(ctx, kField_wdmChapterMax) & 0xFFFF) + 1;
  if (cache && cache->capacity >= needed) return cache;
  // Grown (never shrunk) so that a maximum raised in the INI finds room and
  // the entries already read stay.
  size_t bytes = offsetof(ChapterCache, entries) + sizeof(ChapterEntry) * size_t(needed);
  auto* grown = static_cast<ChapterCache*>(AllocZeroed(bytes));
  if (!grown) return cache;
  grown->capacity = needed;
  if (cache) {
    grown->previousCount = cache->previousCount;
    // Copies the old capacity, which is below the new one; the added entries stay zero from the
    // allocation.
    std::memcpy(grown->entries, cache->entries, sizeof(ChapterEntry) * size_t(cache->capacity));
    FreeZeroed(cache);
  }
  work->chapterCache = grown;
  return grown;
}

int GetChapterCapacity(SettingsContext* ctx) {
  ChapterCache* cache = GetChapterCache(ctx);
  if (!cache) return 0;
  // The smaller of the two, because after a failed growth the cache can hold fewer entries than
  // the maximum allows.
  return std::min(int(GetOptionValue(ctx, kField_wdmChapterMax) & 0xFFFF), cache->capacity - 1);
}

// Null outside the current list length or the cache, which callers use as the end of the list. The
// pointer leads into the cache, so changes made through it are kept there.
ChapterEntry* GetChapterEntry(SettingsContext* ctx, int index) {
  if (index < 0 || index >= ChapterListLength(ctx)) return nullptr;
  ChapterCache* cache = GetChapterCache(ctx);
  if (!cache || index >= cache->capacity - 1) return nullptr;
  return &cache->entries[index];
}

// The buffer must hold 64 characters. Indexes count from 0 and keys from 1: index 0 with the tray
// kind gives "wdmChapterTray1". A kind out of range gets the print key.
WCHAR* FormatChapterKey(SettingsContext*, WCHAR* buffer, int index, int kind) {
  const WCHAR* name = kind >= kChapterKeyPage && kind <= kChapterKeyRange ? kChapterKeyNames[kind - 1]
                                                                          : kChapterKeyNames[kChapterKeyPrint - 1];
  StringCchPrintfW(buffer, 64, u"%s%d", name, index + 1);
  return buffer;
}

// A missing key reads as 0, which for the page marks the end of the list in SaveChapterList.
int ReadChapterInt(SettingsContext* ctx, int index, int kind, const WCHAR* iniFile) {
  WCHAR key[64];
  FormatChapterKey(ctx, key, index, kind);
  return int(ReadIniInt(GetSettingsSectionName(ctx), key, 0, IniFileOrUserSettings(ctx, iniFile)));
}

// The buffer must hold kChapterRangeChars characters; a missing key gives an empty text.
WCHAR* ReadChapterText(SettingsContext* ctx, int index, int kind, const WCHAR* iniFile, WCHAR* buffer) {
  WCHAR key[64];
  FormatChapterKey(ctx, key, index, kind);
  ReadIniString(GetSettingsSectionName(ctx), key, u"", buffer, kChapterRangeChars,
                IniFileOrUserSettings(ctx, iniFile));
  return buffer;
}

BOOL WriteChapterInt(SettingsContext* ctx, int index, int kind, int value, const WCHAR* iniFile) {
  WCHAR key[64];
  WCHAR text[16];
  FormatChapterKey(ctx, key, index, kind);
  StringCchPrintfW(text, 16, u"%d", value);
  return WriteIniString(GetSettingsSectionName(ctx), key, text, IniFileOrUserSettings(ctx, iniFile));
}

BOOL WriteChapterText(SettingsContext* ctx, int index, int kind, const WCHAR* value, const WCHAR* iniFile) {
  WCHAR key[64];
  FormatChapterKey(ctx, key, index, kind);
  return WriteIniString(GetSettingsSectionName(ctx), key, value, IniFileOrUserSettings(ctx, iniFile));
}

int LoadChapterList(SettingsContext* ctx, const WCHAR* iniFile) {
  int count = ChapterListLength(ctx);
  // An empty list or a missing cache ends here, with the cached entries left as they were.
  if (!GetChapterEntry(ctx, 0)) return count;
  ChapterCache* cache = GetChapterCache(ctx);
  int capacity = GetChapterCapacity(ctx);
  for (int i = 0; i < capacity; ++i) {
    // Taken from the cache directly, since GetChapterEntry refuses indexes past the list length
    // and those entries have to be cleared as well.
    ChapterEntry* entry = &cache->entries[i];
    ClearEntry(entry);
    if (i >= count) continue;
    entry->page = uint16_t(ReadChapterInt(ctx, i, kChapterKeyPage, iniFile));
    entry->kind = uint8_t(ReadChapterInt(ctx, i, kChapterKeyKind, iniFile));
    entry->tray = uint16_t(ReadChapterInt(ctx, i, kChapterKeyTray, iniFile));
    entry->print = uint8_t(ReadChapterInt(ctx, i, kChapterKeyPrint, iniFile));
    ReadChapterText(ctx, i, kChapterKeyRange, iniFile, entry->pageRange);
  }
  return count;
}

// Writes entries up to and including the first one with page 0, then sets the chapter count to
// that entry's index. Pages 5, 9, 0 write three entries and set the count to 2. Keys of entries
// after the end are not removed from the file.
void SaveChapterList(SettingsContext* ctx, const WCHAR* iniFile) {
  int capacity = GetChapterCapacity(ctx);
  for (int i = 0; i < capacity; ++i) {
    ChapterEntry* entry = GetChapterEntry(ctx, i);
    if (!entry) break;
    WriteChapterInt(ctx, i, kChapterKeyPage, entry->page, iniFile);
    WriteChapterInt(ctx, i, kChapterKeyKind, entry->kind, iniFile);
    WriteChapterInt(ctx, i, kChapterKeyTray, entry->tray, iniFile);
    WriteChapterInt(ctx, i, kChapterKeyPrint, entry->print, iniFile);
    WriteChapterText(ctx, i, kChapterKeyRange, entry->pageRange, iniFile);
    if (entry->page == 0) {
      SetOptionValue(ctx, kField_wdmChapterNum, uint64_t(i));
      break;
    }
  }
}

uint32_t MapTrayChoiceToIndex(uint32_t choice) {
  return uint32_t(FindTrayChoiceRow(choice)->index);
}

// Never null: an unknown choice gives the closing row. Its index 0 is also the index of the first
// real row, so a caller that must tell them apart has to test the row's choice for 0.
const TrayChoiceIndexEntry* FindTrayChoiceRow(uint32_t choice) {
  const TrayChoiceIndexEntry* row = kTrayIndexTable;
  while (row->choice && row->choice != choice) ++row;
  return row;
}

// The tray value is first turned into a choice through the field's descriptor, since the table is
// keyed by choice and not by stored value.
int GetChapterTrayIndex(SettingsContext* ctx, uint32_t trayValue) {
  FieldEntry* entry = FindFieldDescriptor(ctx, kField_wdmChapterTray);
  return int(MapTrayChoiceToIndex(FieldValueToChoice(ctx, entry, trayValue)));
}

// Borrows the tray and print fields as a workbench: each entry's value is put in, the field's
// actions may correct it, and the result goes back into the entry. The fields' own values are
// saved first and restored at the end.
void RevalidateChapterEntries(SettingsContext* ctx) {
  uint64_t savedTray = GetOptionValue(ctx, kField_wdmChapterTray);
  uint64_t savedPrint = GetOptionValue(ctx, kField_wdmChapterPrint);
  int count = std::min(GetChapterCapacity(ctx), ChapterListLength(ctx));
  for (int i = 0; i < count; ++i) {
    ChapterEntry* entry = GetChapterEntry(ctx, i);
    if (!entry) break;
    uint16_t oldTray = entry->tray;
    SetOptionValue(ctx, kField_wdmChapterTray, oldTray);
    ApplyFieldActions(ctx, kField_wdmChapterTray);
    entry->tray = uint16_t(GetOptionValue(ctx, kField_wdmChapterTray));
    if (entry->tray != oldTray) {
      // A corrected tray is also replaced in the list of trays in use, in the first field that
      // holds the old value only. If tray 7 became 3, the first field with 7 now holds 3.
      for (uint16_t id : kChapterUseTrayFields)
        if (uint16_t(GetOptionValue(ctx, id)) == oldTray) {
          SetOptionValue(ctx, id, entry->tray);
          break;
        }
    }
    SetOptionValue(ctx, kField_wdmChapterPrint, entry->print);
    ApplyFieldActions(ctx, kField_wdmChapterPrint);
    entry->print = uint8_t(GetOptionValue(ctx, kField_wdmChapterPrint));
  }
  // Without this the fields would keep the values of the last entry. No field actions are run on
  // the restored values.
  SetOptionValue(ctx, kField_wdmChapterTray, savedTray);
  SetOptionValue(ctx, kField_wdmChapterPrint, savedPrint);
}

// Loads once per work area. The limits are read after the fields and before the validation. The
// flag is set whatever the load returned, so a failed load is reported once and later calls answer
// 1.
int LoadChapterDataOnce(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return 0;
  if (ctx->workArea->chapterLoaded) return 1;
  int result = LoadSettingsFieldClass(ctx->printer, ctx, 3, 2);
  LoadChapterLimits(ctx);
  ValidateModuleSettings(ctx);
  ctx->workArea->chapterLoaded = 1;
  return result;
}

void LoadChapterDataIfSelected(SettingsContext* ctx) {
  if (GetOptionValue(ctx, kField_zdmFuncSelectChapter)) LoadModuleData(ctx);
}

// Copies the low 16 bits of the source to the other sheets; the source field itself is not
// written.
void SyncSheetMediaTypes(SettingsContext* ctx, uint16_t sourceField) {
  uint16_t value = uint16_t(GetOptionValue(ctx, sourceField));
  for (uint16_t id : kSheetMediaTypeFields)
    if (id != sourceField) SetOptionValue(ctx, id, value);
}

// Selector 0 asks whether any of the three chapter tray bits is set, 1 to 3 ask for one of them.
// Attributes 0x40 answer 1 for selectors 0 and 2, and 0 for 1 and 3.
int TestChapterTrayDeviceFlag(uint32_t trayAttributes, int which) {
  switch (which) {
    case 0: return (trayAttributes & 0x60) ? 1 : (trayAttributes & 0x80) ? 1
                                                                         : 0;
    case 1: return (trayAttributes & 0x20) ? 1 : 0;
    case 2: return (trayAttributes & 0x40) ? 1 : 0;
    case 3: return (trayAttributes & 0x80) ? 1 : 0;
    default: return 0;
  }
}

void SetChapterDefaultTrayFromDevice(uint32_t trayAttributes, uint16_t tray, BYTE* bidiFunc, SettingsContext* ctx) {
  uint16_t field = 0;
  BYTE bit = 0;
  // The lowest bit wins: attributes 0x60 set only the first default tray and flag 0x04.
  if (trayAttributes & 0x20) field = kField_zdmChapterDefTray1, bit = 0x04;
  else if (trayAttributes & 0x40) field = kField_zdmChapterDefTray2, bit = 0x08;
  else if (trayAttributes & 0x80) field = kField_zdmChapterDefTray3, bit = 0x10;
  if (!field) return;
  SetOptionValue(ctx, field, tray);
  // Or-ed in, so flags collected from earlier trays stay.
  if (bidiFunc) *bidiFunc |= bit;
}

// Gives all three fields one starting value when tray parsing begins.
// SetChapterDefaultTrayFromDevice then replaces those the printer reports, and the others keep
// this value.
void ResetChapterDefaultTrays(SettingsContext* ctx) {
  uint16_t tray = MapDeviceTrayCode(kDefaultChapterDeviceTray);
  for (uint16_t id : {kField_zdmChapterDefTray1, kField_zdmChapterDefTray2, kField_zdmChapterDefTray3})
    SetOptionValue(ctx, id, tray);
}

// A range test: it depends on the ids from the chapter count to the eighth use-tray field staying
// together, with no foreign field between them.
int IsChapterListField(SettingsContext*, const uint64_t* fieldId) {
  return fieldId && *fieldId >= kField_wdmChapterNum && *fieldId <= kField_wdmChapterUseTray8 ? 1 : 0;
}

// The answer is inverted: 0 for a design tray field, 1 for others and for null, so the
// settings-file event passes over a null descriptor.
int IsNotDesignTrayField(SettingsContext*, const uint64_t* fieldId) {
  return fieldId && *fieldId >= kField_wdmDesignUseTray1 && *fieldId <= kField_wdmDesignTrayNum ? 0 : 1;
}

// Reads the number after the first hyphen, or the whole text when there is none: "3-7" gives 7,
// "5" gives 5, "3-" gives 0. Null gives 0.
int ParseChapterRangeEnd(const WCHAR* text) {
  if (!text) return 0;
  for (const WCHAR* p = text; *p; ++p)
    if (*p == u'-') return _wtoi(p + 1);
  return _wtoi(text);
}

// The code's distance from 303 picks the source field: 304 copies the back cover's media type to
// the other four. Other codes return 0 and change nothing.
int ChapterModuleCommand(SettingsContext* ctx, uint16_t code, void*) {
  if (code < kFirstMediaTypeCommand || code >= kFirstMediaTypeCommand + std::size(kSheetMediaTypeFields)) return 0;
  SyncSheetMediaTypes(ctx, kSheetMediaTypeFields[code - kFirstMediaTypeCommand]);
  return 1;
}

// Unpacks the record of each event, calls the matching function and puts any answer back into the
// record. 1 means the event was answered. The load, save and settings-file-done events return 0
// even after doing their work, so 0 does not mean that nothing happened.
int ChapterModuleEvent(SettingsContext* ctx, int event, void* data, void*) {
  // Events that carry a record answer nothing without one.
  bool needsData = event == kModuleEventSaveField || event == kModuleEventLoadField ||
                   event == kModuleEventSettingsFileField || event == kModuleEventChapterTrayFlag ||
                   event == kModuleEventChapterTrayFromDevice || event == kModuleEventLoadData ||
                   event == kModuleEventLoaded || event == kModuleEventSaved || event == kModuleEventSettingsFileDone;
  if (needsData && !data) return 0;
  switch (event) {
    case kModuleEventSaveField:
    case kModuleEventLoadField: {
      auto* record = static_cast<FieldEventRecord*>(data);
      auto* entry = reinterpret_cast<const FieldEntry*>(record->entry);
      if (entry && IsChapterListField(ctx, &entry->id)) return 0;
      // The chapter pass keeps the list fields alone.
      record->skip = 1;
      return 1;
    }
    case kModuleEventSettingsFileField: {
      auto* record = static_cast<DescriptorEventRecord*>(data);
      // Design tray fields are marked to be skipped in a settings file; other fields are left to
      // the caller.
      if (IsNotDesignTrayField(ctx, reinterpret_cast<const uint64_t*>(record->descriptor))) return 0;
      record->skip = 1;
      return 1;
    }
    case kModuleEventChapterTrayFlag: {
      // Words 0 and 1 are the tray attributes and the selector, word 2 takes the answer.
      auto* record = static_cast<uint64_t*>(data);
      record[2] = uint64_t(TestChapterTrayDeviceFlag(uint32_t(record[0]), int(record[1])));
      return 1;
    }
    case kModuleEventChapterTrayFromDevice: {
      // Word 2 is an input here: the address of the flag byte to update, which may be null.
      auto* record = static_cast<uint64_t*>(data);
      SetChapterDefaultTrayFromDevice(uint32_t(record[0]), uint16_t(record[1]), reinterpret_cast<BYTE*>(record[2]),
                                      ctx);
      return 1;
    }
    case kModuleEventTrayParseStarts:
      // The graphics library keeps the trays it was given.
      if (GetHostLibrary() != kHostGraphics) ResetChapterDefaultTrays(ctx);
      return 1;
    case kModuleEventValidate:
      RevalidateChapterEntries(ctx);
      return 1;
    case kModuleEventLoadData:
      static_cast<uint64_t*>(data)[0] = uint64_t(LoadChapterDataOnce(ctx));
      return 1;
    case kModuleEventAfterMerge:
      LoadChapterDataIfSelected(ctx);
      return 1;
    case kModuleEventLoaded:
    case kModuleEventSaved: {
      auto* record = static_cast<PassEventRecord*>(data);
      if (record->block != 3 || record->mode != 2) return 0;
      if (event == kModuleEventLoaded) LoadChapterList(ctx, nullptr);
      else SaveChapterList(ctx, nullptr);
      return 0;
    }
    case kModuleEventSettingsFileDone: {
      auto* record = static_cast<TransferEventRecord*>(data);
      const WCHAR* file = reinterpret_cast<const WCHAR*>(record->file);
      FieldEntry* num = FindFieldDescriptor(ctx, kField_wdmChapterNum);
      // Takes bits 2 and 3 of the state as a number: state 0x08 gives 2 and counts, state 0x03
      // gives 0 and does not.
      bool inGroup = num && ((num->state >> 2) & 3) != 0;
      uint64_t flags = record->flags;
      // Flags 1 and 2 load or save unconditionally; 5 and 6 do so only when inGroup holds. With 7
      // the load comes first and the save is not reached, and 3 does neither. A null file means
      // the user's settings INI.
      if (flags == 1 || ((flags & 0x4) && (flags & 0x1) && inGroup)) LoadChapterList(ctx, file);
      else if (flags == 2 || ((flags & 0x4) && (flags & 0x2) && inGroup)) SaveChapterList(ctx, file);
      return 0;
    }
    default:
      return 0;
  }
}
