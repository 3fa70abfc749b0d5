// The answers of the device-capability queries.
#include "ui64/sheets/device_capabilities.h"
#include <algorithm>
#include <cstring>
#include <vector>
#include "description/option_model/capability_queries.h"
#include "description/option_model/option_model_helpers.h"
#include "persistence/ini/ini_access.h"
#include "persistence/printer_data/printer_info.h"
#include "persistence/printer_data/registry_access.h"
#include "persistence/system/resource_strings.h"
#include "persistence/user_lists/free_size_list.h"
#include "settings/catalogue/catalogue.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/option_helpers.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/global_memory.h"
#include "settings/pjl/pjl_allowed_values.h"
#include "settings/records/record_sizes.h"
#include "settings/text/wide_text.h"
#include "settings/units/user_size_table.h"
#include "ui64/install/install_paths.h"
#include "ui64/modules/ui_build_tables.h"
#include "ui64/services/administrator_locks.h"
#include "ui64/services/printer_paths.h"

namespace {

// Computes the single answers of the device-capability queries. Some come from the catalogue's
// model data, some are read through the printer handle from printer data, lock bits or the stored
// DEVMODE, and the rest ask the option model through the query's context. The list answers built
// here serve both the count query, which has no output, and the data query, so both must select
// the same entries. The query carries no buffer size: the caller has to provide room for the
// announced count.
constexpr uint16_t kLockLevel = 2;
constexpr int kTrayCount = 32;
constexpr DWORD kUnsupported = DWORD(-1);
// Bits of the default lock byte (zdmLock000InfoBitDefault and the bits after it).
constexpr BYTE kLockNupKind = 0x8;
// Lifts the restriction of the bit before it: with both set, AnswerNup lists the whole table.
constexpr BYTE kLockNupKindAll = 0x10;

const ModelInfo& Model() { return *GetSettingsCatalogue()->modelInfo; }

bool LockLevelSupported() { return IsFeatureLevelSupported(nullptr, kLockLevel, nullptr) != 0; }

// The byte starts at 0, so a read that stores nothing counts as no lock set.
BYTE ReadLockByte(HANDLE printer, uint16_t fieldId) {
  BYTE bits = 0;
  ReadLockInfoBits(printer, &bits, fieldId);
  return bits;
}

// The printer-data name of a field: its key in the catalogue.
const WCHAR* CatalogueIniKey(uint16_t fieldId) {
  const CatalogueTable* table = GetSettingsCatalogue()->fields;
  const auto* rows = static_cast<const FieldDescriptor*>(table->rows);
  // A field that is not in the catalogue gives null, which the caller has to test before using the
  // name.
  for (uint64_t i = 0; i < table->count; ++i)
    if (uint16_t(rows[i].id) == fieldId) return rows[i].iniKey;
  return nullptr;
}

// PRINTER_INFO_2 of the printer, freed when it goes.
struct PrinterInfo2 {
  explicit PrinterInfo2(HANDLE printer) : info(static_cast<PRINTER_INFO_2W*>(GetPrinterInfo(printer, 2))) {}
  ~PrinterInfo2() { FreeZeroed(info); }
  // A copy would free the same block a second time.
  PrinterInfo2(const PrinterInfo2&) = delete;
  PrinterInfo2& operator=(const PrinterInfo2&) = delete;
  PRINTER_INFO_2W* info;
};

// A count from the option model's list queries, where -1 means no answer.
DWORD Count(int n) { return n < 0 ? kUnsupported : DWORD(n); }

}  // namespace

// A colour model is reported as not colour only when three things meet: the lock level is
// supported, bit 0 of the lock byte is set, and the DEVMODE is set to monochrome. The lock alone
// does not change the answer. A null DEVMODE counts as not colour.
int IsColorDevice(BYTE lockByte, const DEVMODEW* devmode) {
  if (!devmode) return 0;
  // Bit 0 of the machine type: a colour model.
  if (!TestBit(UiGetRecordMachineTypeBits(devmode), 0)) return 0;
  if (LockLevelSupported() && TestBit(lockByte, 0) && devmode->dmColor == DMCOLOR_MONOCHROME) return 0;
  return 1;
}

// Only the result of the call matters and the count is dropped; anything other than 1 reads as no
// selectable value.
int HasSelectableOptionValue(SettingsContext* ctx, uint16_t fieldId) {
  int count = 0;
  return GetCommandValueList(ctx, fieldId, 0, nullptr, &count, 1) == 1 ? 1 : 0;
}

// Positions outside 0 to 7 give 0, which keeps the shift defined and limits the test to the low
// byte: bit 8 of 0x100 reads as 0.
int TestBit(uint32_t value, int bit) { return bit >= 0 && bit < 8 ? (value >> bit) & 1 : 0; }

// The array reference makes the compiler reject a buffer of another size, so the copy below can
// rely on its length.
bool CopyStoredDevmode(const PRINTER_INFO_2W* info, BYTE (&out)[1236]) {
  static_assert(sizeof out == kDevmodeSize);
  // Cleared first, so that fields behind the end of a shorter stored DEVMODE read as 0 and not as
  // leftover stack content.
  std::memset(out, 0, sizeof out);
  if (!info || !info->pDevMode) return false;
  // The whole length is the public part plus the driver's part: 220 and 1016 bytes fill the 1236
  // exactly.
  const DEVMODEW* stored = info->pDevMode;
  // A stored DEVMODE larger than this driver's contributes only what fits.
  size_t size = std::min<size_t>(size_t(stored->dmSize) + stored->dmDriverExtra, sizeof out);
  std::memcpy(out, stored, size);
  return true;
}

// Works in two steps: it gathers the distinct papers of the trays, then writes one name for each.
// A null output stops after the first step, so the count always matches the number of names
// written.
int CollectMediaReadyNames(SettingsContext* ctx, WCHAR* out) {
  struct Ready {
    uint32_t paper;
    uint32_t choice;
  };
  std::vector<Ready> papers;
  for (int tray = 0; tray < kTrayCount; ++tray) {
    // The tray number is added to the first tray's id, so the ids of the 32 presence fields, and
    // those of the 32 paper fields, must stay consecutive.
    const auto present = uint16_t(GetOptionValue(ctx, uint16_t(kField_zdmTrayField0 + tray)));
    const auto paper = uint16_t(GetOptionValue(ctx, uint16_t(kField_zdmTray1Paper + tray)));
    if (!present || !paper) continue;
    // The first tray with a paper wins: trays holding papers 9, 8 and 9 give two entries, in the
    // order 9, 8.
    if (std::any_of(papers.begin(), papers.end(), [&](const Ready& r) { return r.paper == paper; })) continue;
    // The choice is kept beside the paper because it is the string id of the name loaded later.
    papers.push_back({paper, GetOptionChoice(ctx, uint16_t(kField_zdmTray1Paper + tray))});
  }
  if (!out) return int(papers.size());
  bool freeSizesLoaded = false;
  for (size_t i = 0; i < papers.size(); ++i) {
    // Names lie in slots of fixed width, so entry 2 starts at twice kPaperNameChars. Clearing the
    // slot leaves nothing of the caller's old content behind a short name.
    WCHAR* slot = out + i * kPaperNameChars;
    std::fill(slot, slot + kPaperNameChars, WCHAR(0));
    if (IsUserPaperSize(papers[i].paper)) {
      // The list is loaded at most once, and only when a tray holds a user-defined size; it has to
      // be there before the first such name is copied.
      if (!freeSizesLoaded) LoadFreeSizeList(ctx);
      freeSizesLoaded = true;
      CopyUserSizeName(ctx, GetUserSizeSlot(papers[i].paper, ctx), slot, kPaperNameChars);
    } else {
      LoadResourceString(ctx, papers[i].choice, slot, kPaperNameChars, 1);
    }
  }
  return int(papers.size());
}

DWORD AnswerMinExtent(const CapabilityQuery& q) {
  return DWORD(GetPaperExtent(nullptr, static_cast<int16_t*>(q.output), DC_MINEXTENT));
}

DWORD AnswerMaxExtent(const CapabilityQuery& q) {
  return DWORD(GetPaperExtent(nullptr, static_cast<int16_t*>(q.output), DC_MAXEXTENT));
}

DWORD AnswerPublicSize(const CapabilityQuery&) { return GetPublicDevmodeSize(); }

// The rest of the whole size, so that the public and private answers add up to the full DEVMODE a
// caller has to allocate.
DWORD AnswerPrivateSize(const CapabilityQuery&) { return GetDevmodeSize() - GetPublicDevmodeSize(); }

DWORD AnswerSpecVersion(const CapabilityQuery&) { return DWORD(Model().devmodeSpecVersion); }

DWORD AnswerDriverVersion(const CapabilityQuery&) { return DWORD(Model().driverVersion); }

DWORD AnswerNoFiles(const CapabilityQuery&) { return 0; }

DWORD AnswerOrientation(const CapabilityQuery&) { return DWORD(GetLandscapeRotation(nullptr)); }

DWORD AnswerCopies(const CapabilityQuery&) { return DWORD(Model().maxCopies); }

// Gives the same -1 as an unknown index, so a capability without an answer can still have its row
// in the table.
DWORD AnswerUnsupported(const CapabilityQuery&) { return kUnsupported; }

DWORD AnswerPersonality(const CapabilityQuery& q) {
  // The answer is 1, the number of names, with or without an output; a given output must hold
  // kPersonalityChars characters.
  if (auto* out = static_cast<WCHAR*>(q.output)) {
    std::fill(out, out + kPersonalityChars, WCHAR(0));
    WideCopy(out, kPersonalityChars, u"ZOLP");
  }
  return 1;
}

DWORD AnswerPrintRateUnit(const CapabilityQuery&) { return PRINTRATEUNIT_PPM; }

DWORD AnswerDuplex(const CapabilityQuery& q) {
  const WCHAR* name = CatalogueIniKey(kField_zdmSourceOptionTypeDuplex);
  DWORD installed = 0;
  // A missing name or an unreadable value gives -1, which keeps "not known" apart from 0, "not
  // installed".
  if (!name || !GetPrinterDataValue(q.printer, &installed, sizeof installed, name)) return kUnsupported;
  // Only the unit prints on both sides: an administrator's duplex lock on a
  // printer without it leaves its jobs one-sided, so it offers no duplex.
  return installed ? 1 : 0;
}

// The speed is looked up in the model list under the driver's name. A missing path, name or entry
// gives 0.
DWORD AnswerPagesPerMinute(const CapabilityQuery& q) {
  WCHAR ini[MAX_PATH] = {}, driver[MAX_PATH] = {};
  if (!GetModelListIniPathForPrinter(q.printer, ini)[0] || !GetDriverNameForPrinter(q.printer, driver)[0]) return 0;
  return ReadIniInt(driver, u"PPM", 0, ini);
}

// The query carries no DEVMODE, so the printer's stored one decides; without it there is no
// answer.
DWORD AnswerColorDevice(const CapabilityQuery& q) {
  PrinterInfo2 printer(q.printer);
  BYTE stored[kDevmodeSize];
  if (!CopyStoredDevmode(printer.info, stored)) return kUnsupported;
  return DWORD(IsColorDevice(ReadLockByte(q.printer, kField_zdmLock001InfoBitColor),
                             reinterpret_cast<const DEVMODEW*>(stored)));
}

DWORD AnswerNup(const CapabilityQuery& q) {
  auto* out = static_cast<DWORD*>(q.output);
  int rows = 0;
  const NupTableEntry* table = GetNupTable(&rows);
  const BYTE lock = ReadLockByte(q.printer, kField_zdmLock000InfoBitDefault);
  // The list is narrowed only when the lock level is supported, 0x8 is set and 0x10 is clear: a
  // lock byte of 0x08 narrows it, while 0x00 and 0x18 give the whole table.
  if (!LockLevelSupported() || !(lock & kLockNupKind) || (lock & kLockNupKindAll)) {
    for (int i = 0; out && i < rows; ++i) out[i] = table[i].pagesPerSheet;
    return DWORD(rows);
  }
  // Locked to one kind: one page a sheet and the locked kind. The count query
  // reads the stored kind too, so that it announces what the data query writes.
  PrinterInfo2 printer(q.printer);
  BYTE stored[kDevmodeSize];
  if (!CopyStoredDevmode(printer.info, stored)) return 0;
  const BYTE kind = UiGetRecordNupPostKind(reinterpret_cast<const DEVMODEW*>(stored));
  DWORD count = 0;
  for (int i = 0; i < rows; ++i) {
    // Rows of kind 0 stay whatever the lock. With rows of kinds 0, 1 and 2 and a stored kind of 2,
    // two entries remain, written without a gap because the output is indexed by the count and not
    // by the row.
    if (table[i].nupKind != 0 && table[i].nupKind != kind) continue;
    if (out) out[count] = table[i].pagesPerSheet;
    ++count;
  }
  return count;
}

DWORD AnswerFields(const CapabilityQuery& q) {
  // The context's record begins with the public DEVMODE, so the field mask can be read straight
  // from its bytes.
  return reinterpret_cast<const DEVMODEW*>(q.ctx->record->bytes)->dmFields;
}

DWORD AnswerPapers(const CapabilityQuery& q) {
  return Count(CollectOfferedFieldValues(q.ctx, static_cast<uint16_t*>(q.output), kField_dmPaperSize));
}

DWORD AnswerPaperSizes(const CapabilityQuery& q) {
  return Count(GetPaperSizeList(q.ctx, static_cast<int32_t*>(q.output), kField_dmPaperSize));
}

DWORD AnswerBins(const CapabilityQuery& q) {
  return Count(CollectOfferedValueIds(q.ctx, static_cast<uint16_t*>(q.output), kField_dmDefaultSource));
}

// Callers match the names to the bin ids by position, so both queries have to list the same
// field's values in the same order.
DWORD AnswerBinNames(const CapabilityQuery& q) {
  return Count(CollectOfferedValueTexts(q.ctx, static_cast<WCHAR*>(q.output), kBinNameChars, kField_dmDefaultSource));
}

DWORD AnswerResolutions(const CapabilityQuery& q) {
  return Count(EnumResolutionValues(q.ctx, static_cast<int32_t*>(q.output)));
}

DWORD AnswerTrueType(const CapabilityQuery& q) {
  // Bit 0 of the front functions: device fonts may stand in for TrueType.
  return GetOptionValue(q.ctx, kField_zdmFrontFunc) & 1 ? DCTT_BITMAP | DCTT_SUBDEV : DCTT_BITMAP;
}

DWORD AnswerPaperNames(const CapabilityQuery& q) {
  return Count(
      CollectPaperNamesWithUserSizes(q.ctx, static_cast<WCHAR*>(q.output), kPaperNameChars, kField_dmPaperSize));
}

DWORD AnswerCollate(const CapabilityQuery& q) { return IsSortTypeAvailable(q.ctx) ? 1 : 0; }

DWORD AnswerMediaReady(const CapabilityQuery& q) {
  return DWORD(CollectMediaReadyNames(q.ctx, static_cast<WCHAR*>(q.output)));
}

// Tells only whether stapling can be selected, not which kinds; a failed list query also reads as
// 0.
DWORD AnswerStaple(const CapabilityQuery& q) { return DWORD(HasSelectableOptionValue(q.ctx, kField_zdmStapleType)); }
