// Printer information: the model's user-list defaults and settings-file
// version copied into the shared user settings, and broken lists repaired.
#include "ui64/install/printer_information.h"
#include <climits>
#include <cstdint>
#include <iterator>
#include "persistence/ini/ini_access.h"
#include "persistence/locations/fixed_sections.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/user_lists/free_size_list.h"
#include "persistence/user_lists/user_lists.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/context/module_events.h"
#include "settings/context/settings_undo.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/text/wide_text.h"
#include "ui64/install/install_paths.h"
#include "ui64/install/settings_folders.h"
#include "ui64/install/settings_packages.h"
#include "ui64/modules/free_size_slots.h"
#include "ui64/modules/stamp_lists.h"
#include "ui64/services/favourites.h"

namespace {

// The name must stay first: IsFreeSizeSlotIncomplete starts at index 1 so that a slot without a
// name still counts as complete. The copying functions go through all five fields.
constexpr uint16_t kFreeSizeFields[] = {kField_wdmFreeSizeName, kField_wdmFreeSizeWidth, kField_wdmFreeSizeLength,
                                        kField_wdmFreeSizeTray, kField_wdmFreeSizeOrient};
// The stamp (watermark) fields in the order their keys are copied.
constexpr uint16_t kStampFields[] = {
    kField_zdmWmKind, kField_wdmWmOpaque, kField_wdmWmUnit, kField_wdmWmDensity, kField_wdmWmEffect,
    kField_wdmWmPosi, kField_wdmWmPosiTile, kField_wdmWmPage, kField_wdmWmStartPage, kField_wdmWmEndPage,
    kField_wdmWmAngle, kField_zdmWmID, kField_wdmWmFontName, kField_wdmWmFontPoint, kField_wdmWmColor,
    kField_wdmWmColorR, kField_wdmWmColorG, kField_wdmWmColorB, kField_wdmWmFontStyle, kField_wdmWmFontScale,
    kField_wdmWmChar, kField_wdmWmImage, kField_wdmWmCharName, kField_wdmWmImageName, kField_wdmWmFont,
    kField_wdmWMPrinterStamp2PlanePrint, kField_wdmWMFuncSelectOrder};
// Adding or dropping a stamp field stops the build until this count is changed too, because the
// list drives both the copying and the completeness check.
static_assert(std::size(kStampFields) == 27);
constexpr const WCHAR* kPrinterLevelKeys[] = {u"ZstVersion", u"bIsBIDISupportForZOLPModel",
                                              u"bIsBIDISupportForZOLPFont", u"bIsBIDISupportForZOLP"};
// Compared with the number stored under the kind field's key, to decide which of the text and
// image fields a stamp must have.
constexpr uint32_t kStampKindText = 1;
constexpr uint32_t kStampKindImage = 2;

// Copies one key; an empty value is written only when `always`.
void CopyKey(const WCHAR* section, const WCHAR* key, const WCHAR* source, const WCHAR* destination, bool always) {
  // A missing key and an empty one both read as empty text here. With `always` set, either one
  // therefore replaces a value the destination already has with empty text; without it, the
  // destination keeps its value.
  WCHAR value[kIniValueChars] = {};
  ReadIniString(section, key, u"", value, kIniValueChars, source);
  if (always || value[0]) WriteIniString(section, key, value, destination);
}

// A missing key counts as 0, so loops over the list do nothing.
int ReadCount(const WCHAR* section, const WCHAR* key, const WCHAR* file) { return int(ReadIniInt(section, key, 0, file)); }

void CopyCount(const WCHAR* section, const WCHAR* key, const WCHAR* source, const WCHAR* destination) {
  CopyKey(section, key, source, destination, true);
}

// Modules receive the two paths as pointers packed into 64-bit words, followed by `keep`: 1 when
// the destination's lists were left alone, 0 when they have just been copied. The array lives on
// this stack frame, so it is valid only during the broadcast.
void BroadcastCounterCopy(SettingsContext* ctx, const WCHAR* source, const WCHAR* destination, uint64_t keep) {
  uint64_t words[3] = {reinterpret_cast<uint64_t>(source), reinterpret_cast<uint64_t>(destination), keep};
  BroadcastModuleEvent(ctx, kModuleEventCopyListCounters, words);
}

// A value of the section under the field's key is present.
bool HasValue(SettingsContext* ctx, const WCHAR* section, uint16_t id, const WCHAR* ini) {
  // A field without an INI key counts as having no value, whereas the copying loops skip such a
  // field.
  const WCHAR* key = GetFieldIniKey(ctx, id);
  WCHAR value[kIniValueChars] = {};
  return key && ReadIniString(section, key, u"", value, kIniValueChars, ini) > 0;
}

bool IsFreeSizeSlotIncomplete(SettingsContext* ctx, int slot, const WCHAR* ini) {
  WCHAR section[64] = {};
  FormatFreeSizeSection(section, slot, ctx);
  for (size_t i = 1; i < std::size(kFreeSizeFields); ++i)
    if (!HasValue(ctx, section, kFreeSizeFields[i], ini)) return true;
  return false;
}

bool IsStampIncomplete(SettingsContext* ctx, int index, const WCHAR* ini) {
  WCHAR section[64] = {};
  FormatStampSection(section, index, ctx);
  const WCHAR* kindKey = GetFieldIniKey(ctx, kField_zdmWmKind);
  // A missing kind gives 0, which skips both the text and the image pair below. The stamp is still
  // found incomplete, because the kind is itself in kStampFields and has no value.
  const uint32_t kind = kindKey ? ReadIniInt(section, kindKey, 0, ini) : 0;
  for (uint16_t id : kStampFields) {
    const bool text = id == kField_wdmWmChar || id == kField_wdmWmCharName;
    const bool image = id == kField_wdmWmImage || id == kField_wdmWmImageName;
    // Only the pair that belongs to the stamp's kind is required. For kind 1 the two image fields
    // are skipped and the other 25 must have values; for kind 2 the two text fields are skipped
    // instead.
    if ((text && kind != kStampKindText) || (image && kind != kStampKindImage)) continue;
    if (!HasValue(ctx, section, id, ini)) return true;
  }
  return false;
}

// "<count>" of the language section and each listed section: "ZstVersion"
// when set, then the fields' keys (empty values too). A count above the
// limit is cut to it.
template <size_t N>
void CopyListSections(const WCHAR* destination, const WCHAR* source, const WCHAR* countKey,
                      WCHAR* (*format)(WCHAR*, int, SettingsContext*), const uint16_t (&fields)[N], int limit,
                      SettingsContext* ctx) {
  const WCHAR* language = GetLanguageSection(ctx);
  int count = ReadCount(language, countKey, source);
  // With 12 entries in the source and a limit of 10, "10" is written and sections 0 to 9 are
  // copied. Below the limit the count's text is copied as it stands, so a missing count becomes an
  // empty value and no section is copied. Destination sections beyond the count are not removed.
  if (count > limit) {
    count = limit;
    WCHAR number[16] = {};
    wsprintfW(number, u"%d", count);
    WriteIniString(language, countKey, number, destination);
  } else {
    CopyCount(language, countKey, source, destination);
  }
  for (int i = 0; i < count; ++i) {
    WCHAR section[64] = {};
    format(section, i, ctx);
    CopyKey(section, u"ZstVersion", source, destination, false);
    for (uint16_t id : fields)
      if (const WCHAR* key = GetFieldIniKey(ctx, id)) CopyKey(section, key, source, destination, true);
  }
}

}  // namespace

void CopyFreeSizeAndStampSections(const WCHAR* destination, const WCHAR* source, int maxFreeSizes, int maxStamps,
                                  SettingsContext* ctx) {
  CopyListSections(destination, source, u"FreeSizeCount", FormatFreeSizeSection, kFreeSizeFields, maxFreeSizes, ctx);
  CopyListSections(destination, source, u"StampCount", FormatStampSection, kStampFields, maxStamps, ctx);
}

int TransferUserListDefaults(const WCHAR* destination, const WCHAR* source, SettingsContext* ctx) {
  if (!ctx || !destination || !source) return 0;
  const WCHAR* printer = GetPrinterSection(ctx);
  const WCHAR* language = GetLanguageSection(ctx);
  if (!printer || !printer[0] || !language || !language[0]) return 0;
  // 0xFFFF stands for a destination without a version and forces the copy below.
  const uint32_t version = ReadIniInt(language, u"ZstVersion", 0xFFFF, destination);
  // Only the hundreds of the version matter: a stored 305 matches a model version of 399 and the
  // destination's lists stay, while 400 causes a full copy over them.
  const bool copy = !IsFilePresent(destination) || version == 0xFFFF ||
                    version / 100 != uint32_t(ctx->modelInfo->privateVersion) / 100;
  if (!copy) {
    // The modules are told even when nothing is copied here, with `keep` set to 1.
    BroadcastCounterCopy(ctx, source, destination, 1);
    return 1;
  }
  // INT_MAX as the limit means that no count is ever cut.
  CopyFreeSizeAndStampSections(destination, source, INT_MAX, INT_MAX, ctx);
  BroadcastCounterCopy(ctx, source, destination, 0);
  // These keys include "ZstVersion", the value the next call compares, so it is written only after
  // the lists have been copied.
  for (const WCHAR* key : kPrinterLevelKeys) CopyKey(language, key, source, destination, true);
  return 1;
}

int TransferZstVersion(const WCHAR* destination, const WCHAR* source, SettingsContext* ctx) {
  const WCHAR* language = ctx ? GetLanguageSection(ctx) : nullptr;
  if (!language || !language[0] || !destination || !source) return 0;
  CopyKey(language, u"ZstVersion", source, destination, true);
  return 1;
}

int TransferDefaultFreeSizes(const WCHAR* destination, const WCHAR* source, SettingsContext* ctx) {
  if (!ctx || !destination || !source) return 0;
  const WCHAR* language = GetLanguageSection(ctx);
  WCHAR package[MAX_PATH] = {};
  ReadIniString(language, u"DefaultZst", u"", package, MAX_PATH, GetModelListIniPath(ctx));
  if (!package[0]) return 0;
  MakeDriverDirPathIfRelative(package, ctx);
  // Three files take part: the count comes from the source, the values from the package, and both
  // are applied to sections of the destination.
  const int count = ReadCount(language, u"FreeSizeCount", source);
  for (int i = 0; i < count; ++i) {
    WCHAR section[64] = {};
    FormatFreeSizeSection(section, i, ctx);
    // Empty package values are skipped, so whatever the destination already holds under those keys
    // survives.
    for (uint16_t id : kFreeSizeFields)
      if (const WCHAR* key = GetFieldIniKey(ctx, id)) CopyKey(section, key, package, destination, false);
  }
  WriteIniStringKeepTime(kBatchInstallDoneSection, u"BatchInstallDone", u"1", source);
  return 1;
}

int TransferPrinterInformation(HANDLE, void*, int mode, SettingsContext* ctx) {
  if (!ctx) return 0;
  WCHAR source[MAX_PATH] = {}, destination[MAX_PATH] = {};
  WideCopy(source, MAX_PATH, GetModelListIniPath(ctx));
  if (!MakeSettingsDirPath(destination, MAX_PATH, ctx->modelInfo->userIniName, ctx)[0]) return 0;
  // The default free sizes must come last, since their non-empty values are meant to replace those
  // the user-list defaults have just written. The results of the steps are not checked: 1 means
  // that the destination path could be built, not that each step copied something.
  if (mode) TransferZstVersion(destination, source, ctx);
  else TransferUserListDefaults(destination, source, ctx);
  TransferPrinterInformationKey(kPrinterInformationSection, destination, source);
  TransferDefaultFreeSizes(destination, source, ctx);
  return 1;
}

int RepairFreeSizesAndStamps(SettingsContext* ctx) {
  if (!ctx || !ctx->record) return 0;
  const WCHAR* ini = GetUserSettingsIniPath(ctx);
  if (!ini || !ini[0] || !GetPrinterSection(ctx)[0]) return 0;
  const int slots = GetFreeSizeSlotCount(ctx);
  bool broken = false;
  // The search stops at the first incomplete slot, because one is enough to replace the whole
  // list. With no slots nothing is broken, unlike the stamps below, where an empty list is
  // rebuilt.
  for (int i = 0; i < slots && !broken; ++i) broken = IsFreeSizeSlotIncomplete(ctx, i, ini);
  if (broken) {
    const int defaults = GetModelFreeSizeCount(ctx);
    // The loads below work through the context's current settings, so these are pushed first and
    // popped after the last save. An early return between the two would leave them unrestored.
    PushSettingsUndo(ctx);
    // The list takes the model's length and contents: if slot 3 of 5 is incomplete and the model
    // has 2, the count becomes 2 and both are saved from the model, including slots that were
    // complete.
    SetFreeSizeCount(ctx, defaults);
    for (int i = 0; i < defaults; ++i) {
      LoadModelFreeSizeByIndex(ctx, i);
      SaveFreeSizeByIndex(ctx, i);
    }
    PopSettingsUndo(ctx, 1);
  }
  int count = GetStampCount(ctx);
  const int defaults = GetModelStampCount(ctx);
  broken = count < 1;
  for (int i = 0; i < count && !broken; ++i) broken = IsStampIncomplete(ctx, i, ini);
  if (broken) {
    PushSettingsUndo(ctx);
    // The stamp list only grows: a list shorter than the model's is extended, a longer one keeps
    // its length.
    if (count < defaults) {
      SetStampCount(ctx, defaults);
      count = defaults;
    }
    for (int i = 0; i < count; ++i) {
      // Stamps beyond the model's list start from model stamp 0: with 6 stamps and 4 in the model,
      // indexes 4 and 5 both use it. The stored stamp is loaded second, over the model's, so the
      // order of these two loads decides whose values win before the result is saved.
      LoadModelStampByIndex(ctx, i < defaults ? i : 0);
      LoadStampByIndex(ctx, i);
      SaveStampByIndex(ctx, i);
    }
    PopSettingsUndo(ctx, 1);
  }
  // Also returned when both lists were complete and nothing was written.
  return 1;
}
