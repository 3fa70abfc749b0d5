// Font tables in printer data. The record's array fields hold references
// (font_table_refs.h) to arrays the context owns from the load until
// FreeFontTables; the initial copy holds references to copies of its own.
#include "persistence/printer_data/font_tables.h"
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include "description/block/description_block.h"
#include "persistence/printer_data/font_table_refs.h"
#include "persistence/printer_data/registry_access.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"
#include "settings/library/global_memory.h"
#include "settings/library/library_variant.h"
#include "settings/text/ansi_text.h"

namespace {

// A stored count larger than this is not a count this system wrote.
constexpr uint32_t kMaxFontCount = 0x7FFF;

// The two lists of DeviceFontRecord items.
struct FontListKind {
  // The two field ids locate the list in a settings record, the two names locate it in printer
  // data, and the function builds it from the model description when printer data has none yet.
  uint16_t countField;
  uint16_t arrayField;
  const WCHAR* countValue;
  const WCHAR* arrayValue;
  DeviceFontRecord* (*model)(SettingsContext*, int*);
};
const FontListKind kDeviceFontList{kField_zdmDeviceFontNum, kField_zdmDeviceFont, u"DeviceFontNum", u"DeviceFont",
                                   GetModelDeviceFonts};
const FontListKind kOptionFontList{kField_zdmOptionFontNum, kField_zdmOptionFont, u"OptionFontNum", u"OptionFont",
                                   GetModelOptionFonts};

// The three lists as records hold them: count field, array field, item size.
struct FontListSlot {
  uint16_t countField;
  uint16_t arrayField;
  size_t itemSize;
};
constexpr FontListSlot kFontListSlots[] = {
    {kField_zdmOptionFontNum, kField_zdmOptionFont, sizeof(DeviceFontRecord)},
    {kField_zdmDeviceFontNum, kField_zdmDeviceFont, sizeof(DeviceFontRecord)},
    {kField_zdmFontTableNum, kField_zdmFontTable, sizeof(FontSubstitutionEntry)},
};

// Names of the split substitution values, current and default.
struct TableNames {
  const WCHAR* face;
  const WCHAR* device;
  const WCHAR* count;
};
constexpr TableNames kCurrentTableNames{u"TTFontTable%d", u"DevFontTable%d", u"LastFontTableNum"};
constexpr TableNames kDefaultTableNames{u"TTFontDefTable%d", u"DevFontDefTable%d", u"DefFontTableNum"};
const TableNames& NamesOf(DWORD flags) { return (flags & kFontTableDefault) ? kDefaultTableNames : kCurrentTableNames; }

// Bytes of one name field. Each substitution entry is stored as two values of exactly this size,
// one for the face and one for the device font.
constexpr DWORD kHalfBytes = sizeof(WCHAR) * kFontNameChars;

// A field of any record of the context, read and written as its little-endian bytes.
uint32_t ReadSlot(const SettingsContext* ctx, const SettingsRecord* record, uint16_t id) {
  FieldEntry* entry = FindFieldDescriptor(ctx, id);
  BYTE* at = entry && record ? GetRecordFieldAddress(record, entry) : nullptr;
  if (!at) return 0;
  uint32_t value = 0;
  // Copies no more than the field's own width, so a 2-byte count does not pull in its neighbour's
  // bytes; the upper bytes of the result stay 0. An unknown field or a null record reads as 0,
  // which the callers take as "no list".
  std::memcpy(&value, at, std::min<size_t>(sizeof value, FieldTypeSize(uint32_t(entry->type))));
  return value;
}

void WriteSlot(const SettingsContext* ctx, SettingsRecord* record, uint16_t id, uint32_t value) {
  FieldEntry* entry = FindFieldDescriptor(ctx, id);
  BYTE* at = entry && record ? GetRecordFieldAddress(record, entry) : nullptr;
  if (at) std::memcpy(at, &value, std::min<size_t>(sizeof value, FieldTypeSize(uint32_t(entry->type))));
}

// The count and array of a list in a record.
int CountOf(const SettingsContext* ctx, const SettingsRecord* record, uint16_t countField) {
  // The count is a signed 16-bit number: 0xFFFF reads as -1, which the callers' "count > 0" tests
  // turn away.
  return int(int16_t(uint16_t(ReadSlot(ctx, record, countField))));
}
const void* ArrayOf(const SettingsContext* ctx, const SettingsRecord* record, uint16_t arrayField) {
  return ResolveFontArray(ReadSlot(ctx, record, arrayField));
}

// Frees the array an array field refers to and clears the field.
void ReleaseArrayField(SettingsContext* ctx, SettingsRecord* record, uint16_t arrayField) {
  // Detaching comes first because it yields the pointer to free. Other records that still hold the
  // same number resolve to null from here on.
  FreeZeroed(DetachFontArray(ReadSlot(ctx, record, arrayField)));
  WriteSlot(ctx, record, arrayField, 0);
}

// A printer-data value of exactly `size` bytes: 0, or the Windows error.
DWORD ReadExact(HANDLE printer, const WCHAR* name, void* buffer, DWORD size) {
  DWORD type = 0, needed = 0;
  DWORD result = GetPrinterDataW(printer, name, &type, static_cast<LPBYTE>(buffer), size, &needed);
  // A stored value shorter than the buffer is read successfully, so the length is compared as
  // well. A longer one already fails in GetPrinterDataW. Without this test a truncated array would
  // pass as a full one.
  if (result == ERROR_SUCCESS && needed != size) return ERROR_INVALID_DATA;
  return result;
}

// A stored count; false when it cannot be read or is not a count.
bool ReadCount(HANDLE printer, const WCHAR* name, int* count) {
  uint16_t value = 0;
  // The limit matches the signed 16-bit reading in CountOf: a stored 0x8000 would come back from
  // the record as -32768. On failure the caller's count is left as it was.
  if (ReadExact(printer, name, &value, sizeof value) != ERROR_SUCCESS || value > kMaxFontCount) return false;
  *count = value;
  return true;
}

int WriteCount(HANDLE printer, const WCHAR* name, int count) {
  uint16_t value = uint16_t(count);
  return SetPrinterDataValue(printer, &value, sizeof value, name);
}

// Whether a list must be written: always outside open mode 0 or without the
// change test, else when it differs from the initial copy's list.
bool NeedsWrite(SettingsContext* ctx, DWORD flags, const FontListSlot& slot, const void* array, int count) {
  if (ctx->workArea->openMode != 0 || !(flags & kFontTableIfChanged)) return true;
  const SettingsRecord* initial = ctx->workArea->initialCopy;
  const void* before = ArrayOf(ctx, initial, slot.arrayField);
  // The counts are compared before the bytes, so memcmp runs over two arrays of equal length. An
  // initial copy that has no array counts as changed.
  return CountOf(ctx, initial, slot.countField) != count || !before ||
         std::memcmp(before, array, slot.itemSize * size_t(count)) != 0;
}

const FontListSlot& SlotOf(uint16_t arrayField) {
  for (const FontListSlot& slot : kFontListSlots)
    if (slot.arrayField == arrayField) return slot;
  // An unknown field falls back to the first row, so pass one of the array fields listed in
  // kFontListSlots; otherwise the comparison uses the wrong fields and item size.
  return kFontListSlots[0];
}

// Fills a font name field from 8-bit description text: at most 31 characters.
void CopyFontName(WCHAR* field, const char* text) {
  // The whole field is cleared first, because NeedsWrite compares names byte by byte and the full
  // field is written to printer data. Leftovers behind the terminator would make equal names
  // differ.
  std::memset(field, 0, kHalfBytes);
  if (text) AnsiToWide(field, text, kFontNameChars);
  field[kFontNameChars - 1] = 0;
}

// The font list of the description header member (device fonts or cartridges).
DeviceFontRecord* ModelFontList(SettingsContext* ctx, DescriptionFontEntry** list, int32_t listCount, int* count) {
  // Builds a zeroed array that the caller must free. The count is set to 0 up front and raised
  // only at the end, so each early return reports an empty list.
  if (count) *count = 0;
  if (!list || listCount <= 0) return nullptr;
  auto* records = static_cast<DeviceFontRecord*>(AllocZeroed(sizeof(DeviceFontRecord) * size_t(listCount)));
  if (!records) return nullptr;
  const BYTE* slots = reinterpret_cast<const BYTE*>(list);
  for (int32_t i = 0; i < listCount; ++i) {
    auto* at = LoadRecord<DescriptionFontEntry*>(slots + sizeof(void*) * size_t(i));
    // A null slot becomes a record with font id 0 and an empty name. It keeps its place, so the
    // array still has listCount items.
    DescriptionFontEntry entry = at ? LoadRecord<DescriptionFontEntry>(at) : DescriptionFontEntry{};
    records[i].fontId = uint32_t(entry.number);
    CopyFontName(records[i].name, entry.name);
  }
  if (count) *count = listCount;
  return records;
}

// Reads the count, seeds printer data from the description if there is no usable count, then reads
// the array and hands it to the record by reference. The answer is 1 when a list was attached or
// when seeding failed, which includes a model without such fonts. It is 0 when the count is 0 or
// the array cannot be read.
int LoadFontList(HANDLE printer, SettingsContext* ctx, const FontListKind& kind, int (*save)(HANDLE, SettingsContext*, DWORD)) {
  if (!ctx || !ctx->record) return 0;
  // The fields are cleared, not released: an array still referred to here would stay attached with
  // nobody to free it. Before loading again, call FreeFontTables.
  WriteSlot(ctx, ctx->record, kind.countField, 0);
  WriteSlot(ctx, ctx->record, kind.arrayField, 0);
  int count = 0;
  bool read = ReadCount(printer, kind.countValue, &count);
  if (!read) {
    // Not stored yet: the description seeds printer data.
    if (!save(printer, ctx, kFontTableFromDescription)) return 1;
    // The seeded list is read back from printer data instead of being taken from the description
    // directly, so a first load and a later one follow the same path.
    read = ReadCount(printer, kind.countValue, &count);
  }
  DeviceFontRecord* array = nullptr;
  if (read && count != 0) {
    DWORD bytes = DWORD(sizeof(DeviceFontRecord) * size_t(count));
    array = static_cast<DeviceFontRecord*>(AllocZeroed(bytes));
    if (array && ReadExact(printer, kind.arrayValue, array, bytes) == ERROR_SUCCESS) {
      // The names come from stored bytes that may lack a terminator, so one is forced before
      // anything reads them as text.
      for (int i = 0; i < count; ++i) array[i].name[kFontNameChars - 1] = 0;
      WriteSlot(ctx, ctx->record, kind.countField, uint32_t(count));
      WriteSlot(ctx, ctx->record, kind.arrayField, AttachFontArray(array));
    }
  }
  // A non-zero count in the record means the array was handed over above and must not be freed
  // here. Otherwise the array is null or could not be filled, and it is still ours.
  if (CountOf(ctx, ctx->record, kind.countField) != 0) return 1;
  FreeZeroed(array);
  return 0;
}

// Writes a list taken either from the description or from the record. Only the first is a fresh
// array, so "made" is freed at the end while "array" may merely borrow the context's own. An empty
// list gives 0; a list that needs no writing gives 1.
int SaveFontList(HANDLE printer, SettingsContext* ctx, DWORD flags, const FontListKind& kind) {
  if (!ctx || !ctx->workArea) return 0;
  DeviceFontRecord* made = nullptr;
  const DeviceFontRecord* array = nullptr;
  int count = 0;
  if (flags & kFontTableFromDescription) {
    made = kind.model(ctx, &count);
    array = made;
  } else {
    array = static_cast<const DeviceFontRecord*>(ArrayOf(ctx, ctx->record, kind.arrayField));
    count = CountOf(ctx, ctx->record, kind.countField);
  }
  int result = 0;
  if (array && count > 0) {
    result = 1;
    if (NeedsWrite(ctx, flags, SlotOf(kind.arrayField), array, count)) {
      // Both values are written even when the first fails.
      int wroteCount = WriteCount(printer, kind.countValue, count);
      int wroteArray = SetPrinterDataValue(printer, array, DWORD(sizeof(DeviceFontRecord) * size_t(count)),
                                           kind.arrayValue);
      result = wroteCount && wroteArray;
    }
  }
  FreeZeroed(made);
  return result;
}

// The buffer must hold 64 characters. The longest name here, "DevFontDefTable32767", takes 20 and
// a terminator.
void FormatValueName(WCHAR* buffer, const WCHAR* format, int index) { StringCchPrintfW(buffer, 64, format, index); }

}  // namespace

int LoadFontTableSet(HANDLE printer, SettingsContext* ctx) {
  // The three results are collected before they are judged, so a failed device list does not keep
  // the other two from loading.
  int device = LoadDeviceFonts(printer, ctx);
  int option = LoadOptionFonts(printer, ctx);
  int table = LoadFontSubstitutionTable(printer, ctx);
  return device == 1 && option == 1 && table == 1 ? 1 : 0;
}

int LoadDeviceFonts(HANDLE printer, SettingsContext* ctx) {
  return LoadFontList(printer, ctx, kDeviceFontList, SaveDeviceFonts);
}

int LoadOptionFonts(HANDLE printer, SettingsContext* ctx) {
  return LoadFontList(printer, ctx, kOptionFontList, SaveOptionFonts);
}

// Works like LoadFontList but reads two values per entry, and an empty table is a success: a
// stored count of 0 answers 1 here and 0 there.
int LoadFontSubstitutionTable(HANDLE printer, SettingsContext* ctx) {
  if (!ctx || !ctx->record) return 0;
  WriteSlot(ctx, ctx->record, kField_zdmFontTableNum, 0);
  WriteSlot(ctx, ctx->record, kField_zdmFontTable, 0);
  int count = 0;
  bool read = ReadCount(printer, u"FontTableNum", &count);
  if (!read) {
    if (!SaveFontTables(printer, ctx, kFontTableFromDescription)) return 1;
    // Seeding also answers 1 when the model has no substitution table. This second read then fails
    // again and the load ends with 1 and no table.
    read = ReadCount(printer, u"FontTableNum", &count);
  }
  if (!read || count == 0) return 1;
  auto* array = static_cast<FontSubstitutionEntry*>(AllocZeroed(sizeof(FontSubstitutionEntry) * size_t(count)));
  // The flag serves here just to select the current names, since LoadFontTables tests for the
  // default flag alone.
  if (array && LoadFontTables(printer, array, count, kFontTableIfChanged) == 0) {
    WriteSlot(ctx, ctx->record, kField_zdmFontTableNum, uint32_t(count));
    WriteSlot(ctx, ctx->record, kField_zdmFontTable, AttachFontArray(array));
    return 1;
  }
  // One entry that cannot be read discards the whole table.
  FreeZeroed(array);
  return 0;
}

int SaveDeviceFonts(HANDLE printer, SettingsContext* ctx, DWORD flags) {
  return SaveFontList(printer, ctx, flags, kDeviceFontList);
}

int SaveOptionFonts(HANDLE printer, SettingsContext* ctx, DWORD flags) {
  return SaveFontList(printer, ctx, flags, kOptionFontList);
}

int SaveFontTables(HANDLE printer, SettingsContext* ctx, DWORD flags) {
  if (!ctx || !ctx->workArea) return 0;
  FontSubstitutionEntry* made = nullptr;
  const FontSubstitutionEntry* array = nullptr;
  int count = 0;
  if (flags & kFontTableFromDescription) {
    made = GetModelFontSubstitutionTable(ctx, &count);
    if (!made) return 1;  // the model has no substitution table: nothing to write
    array = made;
  } else {
    array = static_cast<const FontSubstitutionEntry*>(ArrayOf(ctx, ctx->record, kField_zdmFontTable));
    count = CountOf(ctx, ctx->record, kField_zdmFontTableNum);
  }
  int result = 1;
  // The default table is written without the change test, because the initial copy holds the
  // current table and not the default one.
  if (flags & kFontTableDefault) {
    int wroteCount = WriteCount(printer, u"DefFontTableNum", count);
    result = WriteFontTableValues(printer, array, count, flags) && wroteCount;
  } else if (!array || NeedsWrite(ctx, flags, SlotOf(kField_zdmFontTable), array, count)) {
    // This is the count that LoadFontSubstitutionTable reads. WriteFontTableValues adds the same
    // number under "LastFontTableNum".
    int wroteCount = WriteCount(printer, u"FontTableNum", count);
    // The values are written even when the count failed, because the call stands first in the
    // condition. Swapping the operands would skip it.
    result = WriteFontTableValues(printer, array, count, flags) && wroteCount;
  }
  FreeZeroed(made);
  return result;
}

int WriteFontTableValues(HANDLE printer, const FontSubstitutionEntry* entries, int count, DWORD flags) {
  if (!entries || count < 0) return 0;
  const TableNames& names = NamesOf(flags);
  WCHAR name[64];
  // The user-interface library removes the previous user table first, so a
  // shorter table leaves no stale entries behind.
  if (auto removePrevious = GetLibraryHooks().beforeUserFontTableWrite; removePrevious && !(flags & kFontTableDefault))
    removePrevious(printer);
  int result = 1;
  // Value names count from 1 while the array counts from 0: entries[0] goes to "TTFontTable1" and
  // "DevFontTable1". A failed write clears the result, but the remaining entries are still
  // written.
  for (int i = 1; i <= count; ++i) {
    const FontSubstitutionEntry& entry = entries[i - 1];
    FormatValueName(name, names.face, i);
    result &= SetPrinterDataValue(printer, entry.faceName, kHalfBytes, name);
    FormatValueName(name, names.device, i);
    result &= SetPrinterDataValue(printer, entry.deviceFont, kHalfBytes, name);
  }
  result &= WriteCount(printer, names.count, count);
  return result;
}

// Fills the caller's array and carries on past bad entries. The answer is 0 when all were read,
// else the error of the last bad entry: if entries 2 and 4 of 5 fail, entry 4's error is returned.
DWORD LoadFontTables(HANDLE printer, FontSubstitutionEntry* destination, int count, DWORD flags) {
  if (!destination) return ERROR_NOT_ENOUGH_MEMORY;
  const TableNames& names = NamesOf(flags);
  DWORD error = 0;
  WCHAR name[64];
  for (int i = 1; i <= count; ++i) {
    FontSubstitutionEntry& entry = destination[i - 1];
    FormatValueName(name, names.face, i);
    DWORD faceError = ReadExact(printer, name, entry.faceName, kHalfBytes);
    FormatValueName(name, names.device, i);
    DWORD deviceError = ReadExact(printer, name, entry.deviceFont, kHalfBytes);
    if (faceError || deviceError) {
      // When both halves fail, the device font's error is the one reported. Either failure blanks
      // the entire entry, so no face is left paired with an unread device font.
      error = deviceError ? deviceError : faceError;
      std::memset(&entry, 0, sizeof entry);
    }
    entry.faceName[kFontNameChars - 1] = 0;
    entry.deviceFont[kFontNameChars - 1] = 0;
  }
  return error;
}

DeviceFontRecord* GetModelDeviceFonts(SettingsContext* ctx, int* count) {
  const DescriptionBlock* block = ctx ? ctx->optionModel : nullptr;
  // The comma expression sets the count to 0 and yields null, so a caller that asked for the count
  // gets a defined number without a description too.
  if (!block) return count ? (*count = 0, nullptr) : nullptr;
  return ModelFontList(ctx, block->deviceFonts, block->deviceFontCount, count);
}

DeviceFontRecord* GetModelOptionFonts(SettingsContext* ctx, int* count) {
  const DescriptionBlock* block = ctx ? ctx->optionModel : nullptr;
  if (!block) return count ? (*count = 0, nullptr) : nullptr;
  return ModelFontList(ctx, block->fontCartridges, block->fontCartridgeCount, count);
}

FontSubstitutionEntry* GetModelFontSubstitutionTable(SettingsContext* ctx, int* count) {
  if (count) *count = 0;
  const DescriptionBlock* block = ctx ? ctx->optionModel : nullptr;
  if (!block) return nullptr;
  for (const OptionNode* at = block->firstNode; at; at = LoadRecord<OptionNode>(at).next) {
    OptionNode node = LoadRecord<OptionNode>(at);
    // The first node of this type decides: if it has no usable value, the search ends with null
    // and later nodes are not looked at.
    if (node.type != kUiFontTbl) continue;
    for (const void* v = node.valueData; v; v = LoadRecord<OptionValue>(v).next) {
      // The same address is read in two layouts, as an OptionValue for the link to the next value
      // and as a FontOptionValue for the pairs.
      FontOptionValue value = LoadRecord<FontOptionValue>(v);
      if (value.pairCount == 0) continue;
      // An empty value is passed over, but a negative count or a missing name array ends the
      // search. The first value with pairs supplies the whole table; tables are not merged.
      if (value.pairCount < 0 || !value.faceNames || !value.deviceNames) return nullptr;
      auto* entries =
          static_cast<FontSubstitutionEntry*>(AllocZeroed(sizeof(FontSubstitutionEntry) * size_t(value.pairCount)));
      if (!entries) return nullptr;
      const BYTE* faces = reinterpret_cast<const BYTE*>(value.faceNames);
      const BYTE* devices = reinterpret_cast<const BYTE*>(value.deviceNames);
      for (int32_t i = 0; i < value.pairCount; ++i) {
        CopyFontName(entries[i].faceName, LoadRecord<char*>(faces + sizeof(char*) * size_t(i)));
        CopyFontName(entries[i].deviceFont, LoadRecord<char*>(devices + sizeof(char*) * size_t(i)));
      }
      if (count) *count = value.pairCount;
      return entries;
    }
    return nullptr;
  }
  return nullptr;
}

// The array still belongs to the context: do not free it, and do not keep the pointer across a
// call that replaces or frees the tables.
const void* GetFontTableArray(const SettingsContext* ctx, uint16_t fieldId) {
  return ctx ? ArrayOf(ctx, ctx->record, fieldId) : nullptr;
}

// Only the array fields are cleared; the counts keep their old numbers. Code that runs afterwards
// must test the array as well as the count.
int FreeFontTables(SettingsContext* ctx) {
  if (!ctx || !ctx->record) return 1;
  for (uint16_t id : {kField_zdmDeviceFont, kField_zdmOptionFont, kField_zdmFontTable})
    ReleaseArrayField(ctx, ctx->record, id);
  return 1;
}

// Gives the target arrays and references of its own, so either record can be released without
// touching the other. The target's old references are overwritten, so release them first with
// FreeFontTablesOf.
void CopyFontTablesInto(SettingsContext* ctx, SettingsRecord* target) {
  if (!ctx || !ctx->record || !target) return;
  for (const FontListSlot& slot : kFontListSlots) {
    int count = CountOf(ctx, ctx->record, slot.countField);
    const void* source = ArrayOf(ctx, ctx->record, slot.arrayField);
    void* copy = count > 0 && source ? AllocZeroed(slot.itemSize * size_t(count)) : nullptr;
    if (copy) std::memcpy(copy, source, slot.itemSize * size_t(count));
    // Without a copy, because the list is empty or memory ran out, both fields become 0, so the
    // target has no count without an array.
    WriteSlot(ctx, target, slot.countField, copy ? uint32_t(count) : 0);
    WriteSlot(ctx, target, slot.arrayField, AttachFontArray(copy));
  }
}

void FreeFontTablesOf(SettingsContext* ctx, SettingsRecord* target) {
  if (!ctx || !target) return;
  for (const FontListSlot& slot : kFontListSlots) ReleaseArrayField(ctx, target, slot.arrayField);
}

// Takes ownership of the table in all cases, even when it answers 0. The first table replaced is
// kept and later ones are freed. If the record holds reference 7, the first call keeps 7 and
// attaches, say, 8; the second call frees 8 and attaches 9, while 7 stays resolvable.
int ReplaceFontSubstitutionTable(SettingsContext* ctx, FontSubstitutionEntry* table, int count) {
  if (!ctx || !ctx->record || !ctx->workArea) {
    FreeZeroed(table);
    return 0;
  }
  KeptFontTable& kept = ctx->workArea->keptFontTable;
  const uint32_t current = ReadSlot(ctx, ctx->record, kField_zdmFontTable);
  if (!kept.reference && current) {
    // Undo levels still refer to it, so its reference stays valid.
    kept.reference = current;
    kept.count = int16_t(CountOf(ctx, ctx->record, kField_zdmFontTableNum));
  } else if (current != kept.reference) {
    FreeZeroed(DetachFontArray(current));
  }
  // A null table empties the list whatever count was passed, and AttachFontArray then gives
  // reference 0.
  if (!table) count = 0;
  WriteSlot(ctx, ctx->record, kField_zdmFontTableNum, uint32_t(count));
  WriteSlot(ctx, ctx->record, kField_zdmFontTable, AttachFontArray(table));
  return 1;
}

void FreeKeptFontTable(SettingsContext* ctx) {
  if (!ctx || !ctx->workArea) return;
  KeptFontTable& kept = ctx->workArea->keptFontTable;
  // The last test stops two zeros from counting as a match when there is neither a current nor a
  // kept table.
  if (ctx->record && ReadSlot(ctx, ctx->record, kField_zdmFontTable) == kept.reference && kept.reference) {
    // The settings use it again: it is theirs, not kept.
    kept = KeptFontTable{};
    return;
  }
  FreeZeroed(DetachFontArray(kept.reference));
  kept = KeptFontTable{};
}

// The counterpart of FreeKeptFontTable: it drops the replacement and leaves the kept table alone.
// The array field is 0 afterwards; putting the kept reference back into the record is left to the
// caller.
void FreeReplacingFontTable(SettingsContext* ctx) {
  if (!ctx || !ctx->record || !ctx->workArea || !ctx->workArea->keptFontTable.reference) return;
  const uint32_t current = ReadSlot(ctx, ctx->record, kField_zdmFontTable);
  if (current != ctx->workArea->keptFontTable.reference) ReleaseArrayField(ctx, ctx->record, kField_zdmFontTable);
}

void ReclaimKeptFontTable(SettingsContext* ctx) {
  if (!ctx || !ctx->record || !ctx->workArea) return;
  KeptFontTable& kept = ctx->workArea->keptFontTable;
  // Nothing is freed: the record already refers to the array, so only the keeping ends. The next
  // replacement can then keep this table anew.
  if (kept.reference && ReadSlot(ctx, ctx->record, kField_zdmFontTable) == kept.reference) kept = KeptFontTable{};
}
