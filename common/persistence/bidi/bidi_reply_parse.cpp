// Reply parse of a configuration query: trays, installed options, memory,
// firmware, custom media and the device values, each written into the
// configuration fields of block 2.
#include "persistence/bidi/bidi_reply_parse.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>
#include "description/option_model/option_model_helpers.h"
#include "persistence/bidi/bidi_api.h"
#include "persistence/bidi/bidi_code_maps.h"
#include "persistence/modules/custom_media.h"
#include "persistence/printer_data/printer_data_store.h"
#include "settings/catalogue/build_features.h"
#include "settings/catalogue/static_tables.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"
#include "settings/records/query_api_buffer.h"

namespace {

// Module events of the parse.

// An item larger than this is not a configuration: refused as memory would be.
constexpr DWORD kMaxItemBytes = 1u << 20;
// Room for a name of up to 256 bytes and its terminator.
constexpr DWORD kCustomMediaNameBytes = 257;
// Derived from the field ids, so the slot ids must stay consecutive; ParseCustomMedia also adds
// the slot number to the first id of each group.
constexpr int kCustomMediaSlots = kField_wdmCustomMedia16Quot - kField_wdmCustomMedia1Quot + 1;
// Device tray code used when no reported tray qualifies as a default; it is mapped to a tray value
// before it is stored.
constexpr int32_t kDefaultTrayCode = 3;
constexpr uint16_t kFirstTrayLock = kField_zdmTrayLock0;

// Only membership counts here; the order of the codes has no effect.
constexpr int32_t kFinisherCodes[] = {132, 133, 134, 142, 137, 138, 12, 145};

// One item of a reply, read whole into a zero-filled buffer one byte longer
// than the read, so that text in it always ends.
struct ReplyItem {
  DWORD needed = 0;
  int result = -1;  // the library's answer to the read
  std::vector<unsigned char> bytes;
  int entries = 0;  // 32-bit entries that may be read

  // Outside the entries the answer is 0, so a list shorter than its companion lists can be indexed
  // without a check by the caller. The copy avoids any alignment demand on the byte buffer.
  int32_t At(int i) const {
    int32_t value = 0;
    if (i >= 0 && i < entries) std::memcpy(&value, bytes.data() + 4 * size_t(i), 4);
    return value;
  }
};

// Size probe, then the read. False only when the item cannot be held; an
// absent item (needed size 0) is true with nothing read.
bool FetchItem(const BidiApi* api, void* reply, DWORD id, ReplyItem* item, DWORD minimum = 0) {
  item->result = api->getItem(reply, id, nullptr, 0, &item->needed);
  if (item->needed == 0) return true;
  if (item->needed > kMaxItemBytes || minimum > kMaxItemBytes) return false;
  // A caller that needs a larger buffer than the item fills, such as one as long as a text field,
  // asks for it through minimum; the surplus stays zero unless the library writes there.
  DWORD size = std::max(item->needed, minimum);
  item->bytes.assign(size_t(size) + 1, 0);
  DWORD got = 0;
  // Replaces the probe's answer. A failed read still makes FetchItem return true, so callers to
  // whom it matters test result themselves.
  item->result = api->getItem(reply, id, item->bytes.data(), size, &got);
  // The entries are limited by the size the probe gave, not by the enlarged buffer. With needed 10
  // the bound is 2: an answer of 5 gives 2 entries, an answer of 1 gives 1, and a negative answer
  // leaves 2.
  int bound = int(item->needed / 4);
  item->entries = item->result < 0 ? bound : std::min(item->result, bound);
  return true;
}

// Stores printer text in a text field: the field's size taken from a buffer
// of at least that size, its last byte kept as the terminator.
void StoreReplyText(SettingsContext* ctx, uint16_t id, const unsigned char* text, size_t length) {
  FieldEntry* entry = FindFieldDescriptor(ctx, id);
  BYTE* field = entry ? GetFieldAddress(ctx, entry) : nullptr;
  if (!field) return;
  size_t size = FieldTypeSize(uint32_t(entry->type));
  if (size == 0) return;
  std::memset(field, 0, size);
  // The source must hold at least min(length, size - 1) bytes. A 16-byte field takes at most 15 of
  // them, and the memset before has already placed the terminator.
  std::memcpy(field, text, std::min(length, size - 1));
  // Replaces the two lowest state bits by 1 and keeps the others.
  entry->state = (entry->state & ~uint64_t(3)) | 1;
  if (ctx->workArea) ctx->workArea->dirty = 1;
}

// Whether the field takes the reported value. A field without a value map
// has no list to refuse it with: the value stands.
bool Offered(SettingsContext* ctx, const FieldEntry* entry, uint32_t value) {
  if (!entry) return false;
  const ValueMapItem* list = GetActiveValueList(ctx, entry);
  // A list whose first choice is 0 is empty and refuses nothing, just like a missing list.
  return !list || list->choice == 0 || IsFieldValueOffered(ctx, entry, value);
}

bool Offered(SettingsContext* ctx, uint16_t id, uint32_t value) {
  return Offered(ctx, FindFieldDescriptor(ctx, id), value);
}

// The parse writes 1 for what the printer reports and nothing for what it does not, so entries of
// an earlier reply would survive without this. Both ends of each range are included, with all ids
// between them.
void ClearInstalledOptionLists(SettingsContext* ctx) {
  const uint16_t ranges[][2] = {
      {kField_zdmSourceOptionTypeDuplex, kField_zdmSourceOptionType31},
      {kField_zdmOutputOptionTypeSimple, kField_zdmOutputOption2TypeLCOT},
      {kField_zdmOutputOption3TypeFoldingUnit, kField_zdmOutputOption4Type31},
      {kField_zdmTrayField0, kField_zdmTrayOrient31},
  };
  for (const auto& range : ranges)
    for (unsigned id = range[0]; id <= range[1]; ++id) SetOptionValue(ctx, uint16_t(id), 0);
}

// The tray's paper and its orientation.
void TakeTrayPaper(SettingsContext* ctx, int32_t trayCode, int32_t paperCode) {
  int rotated = 0;
  uint32_t paper = MapPaperSizeCode(paperCode, &rotated);
  uint16_t paperField = MapTrayPaperCode(trayCode);
  uint16_t orientField = MapTrayOrientCode(trayCode);
  // Either field may be missing, because the tray code is unknown or the description lacks the
  // field; then only the other one is written.
  FieldEntry* paperEntry = paperField ? FindFieldDescriptor(ctx, paperField) : nullptr;
  FieldEntry* orientEntry = orientField ? FindFieldDescriptor(ctx, orientField) : nullptr;
  // A refused paper becomes 0, but the orientation found with it is still stored.
  if (paperEntry && !Offered(ctx, paperEntry, paper)) paper = 0;
  if (paperEntry && orientEntry) {
    SetFieldValue(ctx, paperEntry, paper);
    SetBidiOptionValue(0, orientField, uint32_t(rotated), ctx);
  } else if (paperEntry) {
    SetFieldValue(ctx, paperEntry, paper);
  } else if (orientEntry) {
    SetFieldValue(ctx, orientEntry, uint64_t(rotated));
  }
}

void TakeTrayMedia(SettingsContext* ctx, int32_t trayCode, int32_t mediaCode) {
  uint32_t media = MapMediaTypeCode(mediaCode);
  if (!Offered(ctx, kField_zdmMediaType, media)) media = 0;
  uint16_t field = MapTrayMediaCode(trayCode);
  if (!field) return;
  // Unknown, "none" and refused media all arrive here as 0; unless build feature 13 is on, the
  // tray gets 1 instead.
  if (media == 0 && !IsBuildFeatureEnabled(13)) media = 1;
  SetOptionValue(ctx, field, media);
}

// Works in two depths. A module that answers 1 to the first event turns on the extended parse with
// paper, media and attributes; otherwise the listed trays are only marked present. Returns 0 when
// an item cannot be held, and 1 also when an item is absent.
int ParseTrays(const BidiApi* api, void* reply, SettingsContext* ctx) {
  uint64_t extendedAnswer[1] = {0};
  BroadcastModuleEvent(ctx, kModuleEventExtendedTrayParse, extendedAnswer);
  bool extended = extendedAnswer[0] == 1;
  ReplyItem trays, papers, media, attributes;
  if (!FetchItem(api, reply, kBidiItemTrayCodes, &trays)) return 0;
  if (trays.needed == 0) return 1;
  int walk = trays.entries;
  std::vector<int32_t> cover, markPaper, backCover;
  if (extended) {
    for (auto [id, item] : {std::pair{kBidiItemTrayPapers, &papers}, std::pair{kBidiItemTrayMedia, &media},
                            std::pair{kBidiItemTrayAttributes, &attributes}}) {
      if (!FetchItem(api, reply, id, item)) return 0;
      // An absent list ends the tray parse as a success before any tray field is written.
      if (item->needed == 0) return 1;
    }
    // Sized by the attributes list; the loop writes only at indexes below described, which is
    // never larger.
    cover.assign(size_t(attributes.entries), 0);
    markPaper.assign(size_t(attributes.entries), 0);
    backCover.assign(size_t(attributes.entries), 0);
    BroadcastModuleEvent(ctx, kModuleEventTrayParseStarts, nullptr);
  }
  // Trays past the shortest of the per-tray lists have no paper, media or
  // attributes to take; they are still present.
  int described = std::min({walk, papers.entries, media.entries, attributes.entries});
  uint32_t chapterSets[3] = {};
  BYTE bidiFunc = 0;
  for (int i = 0; i < walk; ++i) {
    int32_t code = trays.At(i);
    if (uint16_t field = MapTrayFieldCode(code)) SetOptionValue(ctx, field, 1);
    if (!extended || i >= described) continue;
    TakeTrayPaper(ctx, code, papers.At(i));
    TakeTrayMedia(ctx, code, media.At(i));
    uint32_t attrs = uint32_t(attributes.At(i));
    uint16_t lockField = MapTrayLockCode(code);
    // Bit 0 of the attributes is the tray's lock.
    if (lockField) SetOptionValue(ctx, lockField, attrs & 1);
    for (int n = 1; n <= 3; ++n) {
      // The first two elements are the question, the attributes and the chapter number; a module
      // answers in the third.
      uint64_t question[3] = {attrs, uint64_t(n), 0};
      BroadcastModuleEvent(ctx, kModuleEventChapterTrayFlag, question);
      // Each set holds one bit per tray, numbered by the distance of its lock field from the first
      // one. A tray whose lock field is the first plus 3, flagged for chapter 2, sets bit 0x8 in
      // chapterSets[1].
      if (question[2] && lockField) chapterSets[n - 1] |= 1u << (lockField - kFirstTrayLock);
    }
    // The lists keep the device code of a tray that has the attribute and 0 for the others, the
    // form PickPreferredTray expects.
    cover[size_t(i)] = (attrs & 0x4) ? code : 0;
    markPaper[size_t(i)] = (attrs & 0x8) ? code : 0;
    backCover[size_t(i)] = (attrs & 0x200) ? code : 0;
    uint64_t question[3] = {attrs, 0, 0};
    BroadcastModuleEvent(ctx, kModuleEventChapterTrayFlag, question);
    if (question[2]) {
      // The modules get the address of bidiFunc and may set bits in it; they survive because the
      // code after the loop only adds bits.
      uint64_t tray[3] = {attrs, MapDeviceTrayCode(code), reinterpret_cast<uint64_t>(&bidiFunc)};
      BroadcastModuleEvent(ctx, kModuleEventChapterTrayFromDevice, tray);
    }
  }
  if (!extended) return 1;
  auto defaultTray = [](const std::vector<int32_t>& list) {
    int32_t code = PickPreferredTray(list.data(), int(list.size()));
    // The fields hold tray values, not device codes, so the fallback code goes through the same
    // map.
    return MapDeviceTrayCode(code ? code : kDefaultTrayCode);
  };
  auto any = [](const std::vector<int32_t>& list) {
    return std::any_of(list.begin(), list.end(), [](int32_t c) { return c != 0; });
  };
  SetOptionValue(ctx, kField_zdmCoverDefTray, defaultTray(cover));
  SetOptionValue(ctx, kField_zdmMPDefTray, defaultTray(markPaper));
  SetOptionValue(ctx, kField_zdmReverseCoverDefTray, defaultTray(backCover));
  // A cover tray and a tray for chapter 2 together give 0x01 | 0x08 = 0x09.
  if (any(cover)) bidiFunc |= 0x01;
  if (any(markPaper)) bidiFunc |= 0x02;
  if (chapterSets[0]) bidiFunc |= 0x04;
  if (chapterSets[1]) bidiFunc |= 0x08;
  if (chapterSets[2]) bidiFunc |= 0x10;
  if (any(backCover)) bidiFunc |= 0x40;
  SetOptionValue(ctx, kField_zdmTrayChapterSep1, chapterSets[0]);
  SetOptionValue(ctx, kField_zdmTrayChapterSep2, chapterSets[1]);
  SetOptionValue(ctx, kField_zdmTrayChapterSep3, chapterSets[2]);
  SetOptionValue(ctx, kField_zdmBidiFunc, bidiFunc);
  return 1;
}

int ParseOptions(const BidiApi* api, void* reply, SettingsContext* ctx) {
  ReplyItem options;
  if (!FetchItem(api, reply, kBidiItemOptionCodes, &options)) return 0;
  if (options.needed == 0) return 1;
  int32_t finisher = 0;
  for (int i = 0; i < options.entries; ++i) {
    int32_t code = options.At(i);
    // When several finisher codes are listed, the last one wins: 132 followed by 137 gives 137.
    if (std::find(std::begin(kFinisherCodes), std::end(kFinisherCodes), code) != std::end(kFinisherCodes))
      finisher = code;
    if (uint16_t field = MapDeviceOptionCode(code, ctx)) SetOptionValue(ctx, field, 1);
  }
  // Also called with 0 when the list names no finisher, but not when the item is absent.
  ApplyFinisherOutputTypes(uint32_t(finisher), ctx);
  return 1;
}

int ParseMemory(const BidiApi* api, void* reply, SettingsContext* ctx) {
  ReplyItem memory;
  if (!FetchItem(api, reply, kBidiItemMemory, &memory)) return 0;
  if (memory.needed >= 4 && memory.result != -1 && memory.entries > 0)
    SetOptionValue(ctx, kField_zdmPrinterMemory, uint32_t(memory.At(0)) >> 10);
  return 1;
}

int ParseFirmwareVersion(const BidiApi* api, void* reply, SettingsContext* ctx) {
  FieldEntry* entry = FindFieldDescriptor(ctx, kField_zdmSystemVersion);
  DWORD size = entry ? FieldTypeSize(uint32_t(entry->type)) : 0;
  ReplyItem version;
  // The field's size is passed as the minimum, so the buffer can fill the whole field even when
  // the printer's text is shorter.
  if (!FetchItem(api, reply, kBidiItemFirmwareVersion, &version, size)) return 0;
  if (version.needed != 0 && version.result != -1)
    StoreReplyText(ctx, kField_zdmSystemVersion, version.bytes.data(), version.bytes.size() - 1);
  return 1;
}

int ParseCustomMedia(const BidiApi* api, void* reply, SettingsContext* ctx) {
  // Comes before every early return, so a printer that reports no custom media also goes through
  // the reset.
  ResetCustomMedia(ctx);
  ReplyItem countItem;
  if (!FetchItem(api, reply, kBidiItemCustomMediaCount, &countItem)) return 0;
  // The number of media is the library's answer to the read, not a value inside the item.
  int count = countItem.result;
  if (countItem.needed == 0 || count <= 0) return 1;
  // Keeps the names buffer within the item limit: 1048576 / 257 allows 4080 media, and 4081 is
  // refused.
  if (DWORD(count) > kMaxItemBytes / kCustomMediaNameBytes) return 0;
  ReplyItem types, names, charSets;
  if (!FetchItem(api, reply, kBidiItemCustomMediaTypes, &types)) return 0;
  if (types.needed == 0) return 1;
  if (!FetchItem(api, reply, kBidiItemCustomMediaNames, &names, DWORD(count) * kCustomMediaNameBytes)) return 0;
  if (names.needed == 0) return 1;
  if (!FetchItem(api, reply, kBidiItemCustomMediaCharSets, &charSets)) return 0;
  if (charSets.needed == 0) return 1;
  // The full reported count is stored, even when it is larger than the number of slots filled
  // below.
  SetOptionChoice(ctx, kField_wdmCustomMediaDataNum, uint32_t(count));
  // Names lie one behind the other; the read stays within the item's buffer.
  size_t nameAt = 0, namesEnd = names.bytes.size() - 1;
  for (int k = 0; k < count && k < kCustomMediaSlots; ++k) {
    uint32_t media = MapMediaTypeCode(types.At(k));
    if (!Offered(ctx, kField_zdmMediaType, media)) media = 0;
    SetOptionValue(ctx, uint16_t(kField_wdmCustomMedia1Quot + k), media ? media : 1);
    const unsigned char* name = names.bytes.data() + std::min(nameAt, namesEnd);
    size_t length = 0;
    while (nameAt + length < namesEnd && name[length] && length < kCustomMediaNameBytes - 1) ++length;
    StoreReplyText(ctx, uint16_t(kField_wdmCustomMedia1Name + k), name, length);
    // For "Plain" and "Thick" stored one behind the other, the first name has length 5; nameAt
    // moves to 5, then past the terminator to 6, where the second begins.
    nameAt += length;
    while (nameAt < namesEnd && names.bytes[nameAt]) ++nameAt;  // the part past 256 bytes
    if (nameAt < namesEnd) ++nameAt;
    SetOptionValue(ctx, uint16_t(kField_wdmMedia1NameCharSet + k), uint32_t(charSets.At(k)));
  }
  return 1;
}

bool GroupQuery(const BidiApi* api, HANDLE handle, void** reply, SettingsContext* ctx) {
  // Cleared first, so that an older error of the thread is not taken for this call's reason.
  SetLastError(0);
  if (api->groupQuery(handle, reply, kBidiDeviceGroup, 1) || GetLastError() == kBidiMoreData) return true;
  // Must follow the failed call directly, because it reads the thread's last error.
  SetQueryHandleBidiError(ctx);
  return false;
}

// A text value: size probe, then a read into a zero-filled buffer of at least
// the field's size. False when the probe gives nothing.
bool TakeTextValue(const BidiApi* api, void* reply, DWORD valueId, uint16_t fieldId, SettingsContext* ctx) {
  DWORD needed = 0;
  SetLastError(0);
  BOOL probed = api->getValue(reply, kBidiDeviceGroup, valueId, nullptr, 0, &needed);
  // A probe refused with kBidiProbeDenied still counts when it delivered a size.
  if ((!probed && GetLastError() != kBidiProbeDenied) || needed == 0 || needed > kMaxItemBytes) return false;
  FieldEntry* entry = FindFieldDescriptor(ctx, fieldId);
  DWORD size = std::max<DWORD>(needed, entry ? FieldTypeSize(uint32_t(entry->type)) : 0);
  std::vector<unsigned char> text(size_t(size) + 1, 0);
  DWORD got = 0;
  if (api->getValue(reply, kBidiDeviceGroup, valueId, text.data(), size, &got))
    StoreReplyText(ctx, fieldId, text.data(), size);
  // True tells only that the probe succeeded; if the read failed, the field keeps its value.
  return true;
}

void ParseDeviceValues(const BidiApi* api, HANDLE handle, SettingsContext* ctx) {
  void* values = nullptr;
  if (!GroupQuery(api, handle, &values, ctx)) return;
  DWORD memoryType = 0, needed = 0;
  // The call's own result is not looked at: a needed size of 0 is what marks the value as absent.
  api->getValue(values, kBidiDeviceGroup, kBidiValueMemoryType, &memoryType, sizeof memoryType, &needed);
  if (needed == 0) {
    SetOptionValue(ctx, kField_zdmMemoryType, 1);
    return;
  }
  SetOptionValue(ctx, kField_zdmMemoryType, memoryType == 2 ? 0 : 1);
  // Without an emulation version the second text is not asked for.
  if (!TakeTextValue(api, values, kBidiValueEmulationVersion, kField_zdmEmulationVersion, ctx)) return;
  TakeTextValue(api, values, kBidiValueOther, kField_zdmOther, ctx);
}

}  // namespace

DWORD MapBidiLastError(DWORD lastError) {
  switch (lastError) {
    case 14:
    case 56: return 201;
    case 10: return 202;
    case 102: return 0;
    // Covers 0 as well, so a failed call that left no reason is still recorded as an error.
    default: return 200;
  }
}

void SetQueryHandleBidiError(SettingsContext* ctx) {
  if (ctx && ctx->workArea && ctx->workArea->queryApi)
    ctx->workArea->queryApi->lastError = int32_t(MapBidiLastError(GetLastError()));
}

int ParseBidiReply(const BidiApi* api, HANDLE handle, void* reply, SettingsContext* ctx) {
  if (!api || !ctx || !ctx->record) return 0;
  // A reply that fails half way must leave every setting as it was, not only
  // block 2: the parse also builds zdmBidiFunc and the modules' chapter trays.
  auto before = std::make_unique<SettingsRecord>(*ctx->record);
  ClearInstalledOptionLists(ctx);
  // Stops at the first step that fails; the steps after it are not run.
  int result = ParseTrays(api, reply, ctx) && ParseOptions(api, reply, ctx) && ParseMemory(api, reply, ctx) &&
               ParseFirmwareVersion(api, reply, ctx);
  if (result && IsCustomMediaSupported(ctx) && IsBuildFeatureEnabled(11)) result = ParseCustomMedia(api, reply, ctx);
  if (!result) {
    *ctx->record = *before;
    return 0;
  }
  // Sent only once the reply is accepted, so modules never get this event for settings that were
  // rolled back.
  BroadcastModuleEvent(ctx, kModuleEventBidiReplyTaken, nullptr);
  // From here on nothing undoes the parse: a failed device query leaves an error in queryApi, and
  // the result stays 1.
  ParseDeviceValues(api, handle, ctx);
  // Comes last so that the device values just read are in the record when it is saved.
  SaveSettingsToPrinterData(ctx->printer, ctx, 2, 1);
  return 1;
}

// The short form for the version texts alone: it clears no lists, keeps no copy to restore and
// does not save. Only the firmware item can make it fail; a missing emulation version still gives
// 1.
int ParseBidiVersionReply(const BidiApi* api, HANDLE handle, void* reply, SettingsContext* ctx) {
  if (!api || !ctx || !ctx->record || !ParseFirmwareVersion(api, reply, ctx)) return 0;
  void* values = nullptr;
  if (GroupQuery(api, handle, &values, ctx)) TakeTextValue(api, values, kBidiValueEmulationVersion,
                                                           kField_zdmEmulationVersion, ctx);
  return 1;
}
