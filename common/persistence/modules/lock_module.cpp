// The administrator lock module: locked values captured into the lock-info
// fields, the user's presets and quality files kept in agreement with the
// locks (each file's own value kept aside under the key + "Lock" while the
// lock is on), and the locked header/footer font.
#include "persistence/modules/lock_module.h"
#include <cstring>
#include <string>
#include "description/option_model/capability_queries.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "persistence/modules/module_hooks.h"
#include "persistence/printer_data/registry_access.h"
#include "settings/catalogue/static_tables.h"
#include "settings/context/module_events.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/fields/field_type.h"
#include "settings/fields/lock_checks.h"
#include "settings/text/ansi_text.h"

namespace {

// Writes the administrator's locked values into the preset and quality files named in the
// user-settings INI, and puts the files' own values back when a lock goes off. The apply events
// read lock bits and field values from the context, so both must be current before the event is
// sent; the bit decides whether the same walk locks or restores. A backup key inside a file marks
// it as locked, which keeps a repeated run from saving the locked value as the user's own. The
// commands change context fields and leave the files alone.
constexpr uint16_t kLockModuleCaptureLockedValues = 312;
constexpr uint16_t kCommandHeaderFooterFont = 328;
constexpr uint16_t kFirstBuiltInFunction = 10000;
constexpr uint16_t kLastBuiltInFunction = 11993;
constexpr DWORD kTextChars = 260;

struct Capture {
  uint16_t info;
  uint16_t field;
};
constexpr Capture kCaptures[] = {
    {kField_wdmLock001Info, kField_dmDefaultSource},
    {kField_wdmLock002Info, kField_zdmMediaType},
    {kField_wdmLock003Info, kField_zdmNUPPOSTKind},
    {kField_wdmLock006Info, kField_zdmPrnMethod},
    {kField_wdmLock007Info, kField_zdmLockDstResolutionBoth},
    {kField_wdmLock008Info, kField_dmColor},
};

// Reads a key; a key with an empty value counts as absent.
std::u16string ReadKey(const WCHAR* section, const std::u16string& key, const WCHAR* file) {
  WCHAR text[kTextChars] = {};
  ReadIniString(section, key.c_str(), u"", text, kTextChars, file);
  return text;
}

void DeleteKey(const WCHAR* section, const std::u16string& key, const WCHAR* file) {
  // Relies on the INI convention that writing a null value removes the key.
  WriteIniString(section, key.c_str(), nullptr, file);
}

std::u16string DecimalText(uint64_t value) {
  std::string narrow = std::to_string(value);
  return std::u16string(narrow.begin(), narrow.end());
}

// The file names listed under prefix + index in the user-settings INI.
template <typename Visit>
void ForEachListedFile(SettingsContext* ctx, const WCHAR* prefix, int count, const WCHAR* ini, Visit visit) {
  const WCHAR* section = GetPrinterSection(ctx);
  // A missing name leaves a gap that is skipped, so later entries are still visited; a count of 0
  // visits nothing.
  for (int i = 0; i < count; ++i) {
    std::u16string key = prefix + DecimalText(uint64_t(i));
    std::u16string file = ReadKey(section, key, ini);
    if (file.empty()) continue;
    if (!visit(file.c_str())) return;
  }
}

int ListCount(SettingsContext* ctx, const WCHAR* key, const WCHAR* ini) {
  return int(ReadIniInt(GetPrinterSection(ctx), key, 0, ini));
}

std::u16string FieldText(SettingsContext* ctx, uint16_t id) {
  FieldEntry* entry = FindFieldDescriptor(ctx, id);
  const BYTE* at = entry ? GetFieldAddress(ctx, entry) : nullptr;
  if (!at) return u"";
  DWORD size = FieldTypeSize(uint32_t(entry->type));
  // The field is a fixed block of bytes that may be full without a terminator, so the search for
  // the end stops at its size.
  std::string narrow(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), size));
  WCHAR wide[kTextChars + 1] = {};
  AnsiToWide(wide, narrow.c_str(), int(narrow.size() < kTextChars ? narrow.size() + 1 : kTextChars));
  wide[kTextChars] = 0;
  return wide;
}

// One file under a value lock: Algorithms of ApplyValueLockToPresets.
void ApplyValueLockToFile(const WCHAR* file, const WCHAR* section, const std::u16string& key,
                          const std::u16string& value, BOOL lockOn) {
  // Example with a lock value of 3: a file holding 1 gets 1 under the backup key and 3 under the
  // key; unlocking writes 1 back and removes the backup.
  std::u16string lockKey = key + u"Lock";
  std::u16string own = ReadKey(section, key, file);
  std::u16string saved = ReadKey(section, lockKey, file);
  if (lockOn) {
    // A file without the key does not set this option, and the lock does not add it.
    if (own.empty()) return;
    // The backup is written once and before the key is overwritten; on a second run the key
    // already holds the locked value, which would otherwise replace the user's own.
    if (saved.empty()) WriteIniString(section, lockKey.c_str(), own.c_str(), file);
    if (own != value) WriteIniString(section, key.c_str(), value.c_str(), file);
    return;
  }
  if (saved.empty()) return;
  if (saved != value) WriteIniString(section, key.c_str(), saved.c_str(), file);
  DeleteKey(section, lockKey, file);
}

}  // namespace

int CaptureLockedValues(SettingsContext* ctx) {
  for (const Capture& c : kCaptures) SetOptionValue(ctx, c.info, GetOptionValue(ctx, c.field));
  return 1;
}

int ApplyLockedHeaderFooterFont(SettingsContext* ctx) {
  if (!ctx || !IsHeaderFooterLocked(ctx)) return 0;
  WCHAR wide[kTextChars + 1] = {};
  // The size is in bytes and leaves out the last element, which is set to zero below because
  // registry text may come without a terminator.
  if (!GetPrinterDataValue(ctx->printer, wide, kTextChars * sizeof(WCHAR), u"LockHFChoiceFontDataName")) return 0;
  wide[kTextChars] = 0;
  FieldEntry* entry = FindFieldDescriptor(ctx, kField_zdmHFFontName);
  BYTE* at = entry ? GetFieldAddress(ctx, entry) : nullptr;
  if (!at) return 0;
  char narrow[33] = {};
  WideToAnsi(narrow, wide, sizeof narrow);
  narrow[sizeof narrow - 1] = 0;
  // The field holds 32 bytes: the text is cut with its terminator inside.
  DWORD size = FieldTypeSize(uint32_t(entry->type));
  // Clearing the whole field first leaves no tail of a longer old name, and copying at most size -
  // 1 bytes keeps the last one zero: 31 characters in a 32-byte field.
  std::memset(at, 0, size);
  if (size) std::strncpy(reinterpret_cast<char*>(at), narrow, size - 1);
  return 1;
}

int ResetBuiltInFunctionField(SettingsContext* ctx, uint16_t functionId) {
  // The map ends with choice id 0. The first matching row decides: its field goes back to the
  // default, and an id that is not listed gives 0.
  for (const LockVocabularyEntry* row = GetLockVocabularyMap(); row->choiceId; ++row) {
    if (row->choiceId != functionId) continue;
    SetOptionValue(ctx, row->fieldId, GetDefaultOptionValue(ctx, row->fieldId));
    return 1;
  }
  return 0;
}

int ApplyValueLockToPresets(SettingsContext* ctx, FieldEntry* entry, uint16_t id, BOOL lockOn, int count,
                            const WCHAR* ini) {
  const WCHAR* keyName = GetFieldIniKey(ctx, id);
  if (!entry || !keyName || !*keyName) return 1;
  std::u16string key = keyName;
  std::u16string value = DecimalText(GetOptionValue(ctx, id));
  const WCHAR* section = GetPrinterSection(ctx);
  ForEachListedFile(ctx, u"PresetList", count, ini, [&](const WCHAR* file) {
    ApplyValueLockToFile(file, section, key, value, lockOn);
    return true;
  });
  return 1;
}

int ApplyTextLockToPresets(SettingsContext* ctx, FieldEntry* entry, uint16_t id, BOOL lockOn, int noRestore) {
  const WCHAR* keyName = GetFieldIniKey(ctx, id);
  const WCHAR* ini = GetUserSettingsIniPath(ctx);
  if (!entry || !keyName || !*keyName || !ini) return 1;
  std::u16string key = keyName, lockKey = key + u"Lock";
  std::u16string value = FieldText(ctx, id);
  const WCHAR* section = GetPrinterSection(ctx);
  ForEachListedFile(ctx, u"PresetList", ListCount(ctx, u"Count", ini), ini, [&](const WCHAR* file) {
    std::u16string saved = ReadKey(section, lockKey, file);
    if (lockOn) {
      // As with plain values, an existing backup is kept; but the key is then written even in a
      // file that lacked it.
      if (saved.empty()) WriteIniString(section, lockKey.c_str(), ReadKey(section, key, file).c_str(), file);
      WriteIniString(section, key.c_str(), value.c_str(), file);
    } else if (!saved.empty()) {
      // With noRestore the backup is dropped and the file keeps the locked text.
      if (!noRestore) WriteIniString(section, key.c_str(), saved.c_str(), file);
      DeleteKey(section, lockKey, file);
    }
    return true;
  });
  return 1;
}

int ApplyResolutionLockToQualityFiles(SettingsContext* ctx, FieldEntry* entry, uint16_t id, BOOL lockOn, int count,
                                      const WCHAR* ini) {
  const WCHAR* keyName = GetFieldIniKey(ctx, id);
  if (!entry || !keyName || !*keyName) return 0;
  std::u16string key = keyName, lockKey = key + u"Lock";
  uint64_t current = GetOptionValue(ctx, id);
  std::u16string value = DecimalText(current);
  const WCHAR* section = GetPrinterSection(ctx);
  // Single fields, width and height among them, follow the plain value rule; only the combined
  // resolution continues below, because it must carry both sides with it.
  if (id != kField_zdmDstResolutionBoth) {
    ForEachListedFile(ctx, u"QualityList", count, ini, [&](const WCHAR* file) {
      ApplyValueLockToFile(file, section, key, value, lockOn);
      return true;
    });
    return 1;
  }
  // An unlisted resolution gives null; the combined key is still handled then, but locking does
  // not overwrite width and height.
  const ResolutionEntry* resolution = FindResolutionEntry(uint32_t(current));
  struct Side {
    const WCHAR* key;
    uint64_t dots;
  };
  const WCHAR* widthKey = GetFieldIniKey(ctx, kField_zdmDstResolutionW);
  const WCHAR* heightKey = GetFieldIniKey(ctx, kField_zdmDstResolutionH);
  const Side sides[] = {{widthKey, resolution ? resolution->xDpi : 0u},
                        {heightKey, resolution ? resolution->yDpi : 0u}};
  int result = 1;
  // Every quality file must carry the combined key; a file without it ends the
  // walk, and the caller handles width and height one by one.
  for (int i = 0; i < count && result; ++i) {
    // An empty name ends this walk as well, unlike ForEachListedFile, which skips it. Files
    // handled before the stop keep their changes.
    std::u16string file = ReadKey(section, u"QualityList" + DecimalText(uint64_t(i)), ini);
    std::u16string own = file.empty() ? u"" : ReadKey(section, key, file.c_str());
    if (own.empty()) {
      result = 0;
      break;
    }
    const WCHAR* path = file.c_str();
    std::u16string saved = ReadKey(section, lockKey, path);
    if (lockOn) {
      // The file is already locked: the backups stay, and only the active keys follow a changed
      // lock value.
      if (!saved.empty()) {
        if (own != value) WriteIniString(section, key.c_str(), value.c_str(), path);
        for (const Side& s : sides)
          if (s.key && resolution) WriteIniString(section, s.key, DecimalText(s.dots).c_str(), path);
      } else {
        WriteIniString(section, lockKey.c_str(), own.c_str(), path);
        // If the file already holds the locked value, its sides are left alone and get no backup.
        if (own != value) {
          WriteIniString(section, key.c_str(), value.c_str(), path);
          for (const Side& s : sides) {
            if (!s.key) continue;
            std::u16string sideOwn = ReadKey(section, s.key, path);
            // A side the file does not have is neither saved nor added.
            if (sideOwn.empty()) continue;
            WriteIniString(section, (std::u16string(s.key) + u"Lock").c_str(), sideOwn.c_str(), path);
            if (resolution) WriteIniString(section, s.key, DecimalText(s.dots).c_str(), path);
          }
        }
      }
    } else {
      if (!saved.empty() && saved != value) {
        WriteIniString(section, key.c_str(), saved.c_str(), path);
        // Width and height come back together with the combined key, each from its own backup; a
        // side without one stays as it is.
        for (const Side& s : sides) {
          if (!s.key) continue;
          std::u16string sideLock = std::u16string(s.key) + u"Lock";
          std::u16string sideSaved = ReadKey(section, sideLock, path);
          if (sideSaved.empty()) continue;
          WriteIniString(section, s.key, sideSaved.c_str(), path);
          DeleteKey(section, sideLock, path);
        }
      }
      // Removed on unlock even when nothing was restored, so that the file no longer counts as
      // locked.
      DeleteKey(section, lockKey, path);
    }
  }
  return result;
}

int ApplySettingLocks(SettingsContext* ctx) {
  const WCHAR* ini = GetUserSettingsIniPath(ctx);
  if (!ini) return 1;
  int count = ListCount(ctx, u"Count", ini);
  struct Group {
    uint16_t lockBit;
    uint16_t fields[9];
  };
  static constexpr Group kGroups[] = {
      {kField_zdmLock000InfoBitTray, {kField_dmDefaultSource}},
      {kField_zdmLock000InfoBitMedia, {kField_zdmMediaType}},
      {kField_zdmLock000InfoBitNupKind, {kField_zdmFuncSelectNup, kField_zdmNUPPOSTKind, kField_zdmNUPType}},
      {kField_zdmLock000InfoBitDuplex, {kField_zdmFuncSelectDuplex, kField_zdmDuplexType}},
      {kField_zdmLock000InfoBitPrintType, {kField_zdmPrnMethod}},
      {kField_zdmLock001InfoBitColor, {kField_dmColor}},
      {kField_zdmLock001InfoBitHeaderFooter,
       {kField_zdmFuncSelectMargin, kField_zdmHFFuncSelectDate, kField_zdmHFDatePosi, kField_zdmHFDateForm,
        kField_zdmHFFuncSelectPage, kField_zdmHFPageForm, kField_zdmHFFuncSelectString, kField_zdmHFStrPosi,
        kField_zdmHFStrForm}},
  };
  for (const Group& g : kGroups) {
    // The bit alone decides the direction: off runs the restore path, which changes nothing in a
    // preset without backups.
    BOOL on = GetOptionValue(ctx, g.lockBit) != 0;
    for (uint16_t id : g.fields)
      if (id) ApplyValueLockToPresets(ctx, FindFieldDescriptor(ctx, id), id, on, count, ini);
  }
  BOOL hf = GetOptionValue(ctx, kField_zdmLock001InfoBitHeaderFooter) != 0;
  // Unlocking leaves the header/footer string at the locked text, as noRestore is 1, while the
  // font name below gets its old value back.
  ApplyTextLockToPresets(ctx, FindFieldDescriptor(ctx, kField_zdmHFString), kField_zdmHFString, hf, 1);
  ApplyValueLockToPresets(ctx, FindFieldDescriptor(ctx, kField_wdmHFFont), kField_wdmHFFont, hf, count, ini);
  ApplyTextLockToPresets(ctx, FindFieldDescriptor(ctx, kField_zdmHFFontName), kField_zdmHFFontName, hf, 0);
  ApplyValueLockToPresets(ctx, FindFieldDescriptor(ctx, kField_zdmHFFontPoint), kField_zdmHFFontPoint, hf, count,
                          ini);
  return 1;
}

int ApplyResolutionLock(SettingsContext* ctx) {
  const WCHAR* ini = GetUserSettingsIniPath(ctx);
  if (!ini) return 1;
  int count = ListCount(ctx, u"QualityCount", ini);
  BOOL on = GetOptionValue(ctx, kField_zdmLock000InfoBitResolution) != 0;
  // A result of 0 means that the combined key was missing somewhere, so the lock is applied to
  // width and height as separate values.
  if (!ApplyResolutionLockToQualityFiles(ctx, FindFieldDescriptor(ctx, kField_zdmDstResolutionBoth),
                                         kField_zdmDstResolutionBoth, on, count, ini)) {
    for (uint16_t id : {uint16_t(kField_zdmDstResolutionW), uint16_t(kField_zdmDstResolutionH)})
      ApplyResolutionLockToQualityFiles(ctx, FindFieldDescriptor(ctx, id), id, on, count, ini);
  }
  return 1;
}

int LockModuleCommand(SettingsContext* ctx, uint16_t code, void*) {
  if (code == kLockModuleCaptureLockedValues) return CaptureLockedValues(ctx);
  if (code == kCommandHeaderFooterFont) {
    // Returns 0 only when the header and footer are not locked; a font that could not be loaded
    // still counts as handled.
    if (!IsHeaderFooterLocked(ctx)) return 0;
    ApplyLockedHeaderFooterFont(ctx);
    return 1;
  }
  // Codes 10000 to 11993 are themselves the function ids that ResetBuiltInFunctionField looks up,
  // and they act only while IsDefaultLocked holds.
  if (code >= kFirstBuiltInFunction && code <= kLastBuiltInFunction && IsDefaultLocked(ctx))
    return ResetBuiltInFunctionField(ctx, code);
  return 0;
}

int LockModuleEvent(SettingsContext* ctx, int event, void*, void*) {
  if (event == kModuleEventApplySettingLocks) return ApplySettingLocks(ctx);
  if (event == kModuleEventApplyResolutionLock) return ApplyResolutionLock(ctx);
  return 0;
}
