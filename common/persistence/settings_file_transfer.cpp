// The printer-configuration kind of the settings-file transfers: the printer's
// configuration fields under their names in the printer's section, behind the
// file header.
#include "persistence/settings_file_transfer.h"
#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>
#include "persistence/custom_media.h"
#include "persistence/ini_access.h"
#include "persistence/process_locks.h"
#include "settings/build_features.h"
#include "settings/field_access.h"
#include "settings/field_ids.h"
#include "settings/field_type.h"
#include "settings/option_helpers.h"

namespace {

// The printer-level fields other than the user-code, font-table and
// authentication fields, and the custom media when active.
bool IsConfigurationField(SettingsContext* ctx, uint64_t id) {
  if (id >= kField_wdmCustomMediaDataNum && id <= kField_wdmMedia16NameCharSet) return IsCustomMediaSupported(ctx);
  if (id < kField_zdmPrinterMemory || id > kField_zdmLockDstResolutionBoth) return false;
  return id != kField_zdmPrnFuncAuthenticationMode && id != kField_zdmPrnFuncAuthenticationSecureMode;
}

bool IsDrivePath(const WCHAR* path) { return path && path[0] && path[1] == u':'; }

bool IsTextKind(uint32_t kind) { return kind == K_PTEXT || kind == K_TEXT || kind == 8 || kind == K_WTEXT; }

// The field's value as the file keeps it: decimal text, or the text itself.
std::u16string FieldText(SettingsContext* ctx, FieldEntry* entry) {
  uint32_t type = uint32_t(entry->type);
  uint32_t kind = FieldTypeKind(type);
  if (IsTextKind(kind)) {
    std::u16string text(FieldTypeSize(type) + 1, u'\0');
    GetFieldString(ctx, entry, text.data());
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
  }
  uint64_t value = GetFieldValue(ctx, entry);
  long long number = kind == K_S8    ? int8_t(value)
                     : kind == K_S16 ? int16_t(value)
                     : kind == K_I32 ? int32_t(value)
                                     : (long long)uint32_t(value);
  char digits[24];
  std::snprintf(digits, sizeof digits, "%lld", number);
  return std::u16string(digits, digits + std::char_traits<char>::length(digits));
}

// Reads one field from the section; 0 when its key is absent or empty.
int ReadField(SettingsContext* ctx, FieldEntry* entry, const char* section, DWORD* position) {
  uint32_t type = uint32_t(entry->type);
  DWORD chars = FieldTypeSize(type) + 16;
  std::u16string text(chars, u'\0');
  // An absent key reads as the marker; an empty text is a text field's value.
  static constexpr WCHAR kAbsent[] = u"\x01";
  if (!section) return 0;
  ReadIniImageString(entry->extra->name, kAbsent, text.data(), chars, section, position);
  if (text == std::u16string_view(kAbsent) || text[0] == kAbsent[0]) return 0;
  if (IsTextKind(FieldTypeKind(type))) {
    SetFieldString(ctx, entry, text.c_str());
    return 1;
  }
  if (!text[0]) return 0;
  SetFieldValue(ctx, entry, uint64_t(uint32_t(_wtoi(text.c_str()))));
  return 1;
}

template <typename Visit>
int WalkConfigurationFields(SettingsContext* ctx, Visit visit) {
  int result = 1;
  auto* entries = static_cast<FieldEntry*>(ctx->fields->rows);
  for (int i = 0, n = TableCount(ctx->fields); i < n; ++i) {
    FieldEntry* e = &entries[i];
    if (!IsConfigurationField(ctx, e->id) || !e->extra || !e->extra->name) continue;
    if (!visit(e)) result = 0;
  }
  return result;
}

}  // namespace

int RestoreSettingsFromFile(HANDLE, const WCHAR* filePath, DWORD flags, SettingsContext* ctx) {
  if (!ctx || !ctx->fields || !ctx->record || !(flags & kTransferPrinterConfiguration) || !IsDrivePath(filePath))
    return 0;
  SetContextLastError(ctx, 0);
  LockSettingsMutex(ctx);
  char* image = LoadIniImage(filePath);
  int result = 0;
  if (!image) {
    SetContextLastError(ctx, 2);
  } else {
    const char* section = FindIniImageSection(GetPrinterSection(ctx), image);
    DWORD position = 0;
    result = WalkConfigurationFields(ctx, [&](FieldEntry* e) { return ReadField(ctx, e, section, &position); });
    FreeIniImage(image);
  }
  UnlockSettingsMutex(ctx);
  return result;
}

int SaveSettingsToFile(HANDLE, const WCHAR* filePath, DWORD flags, SettingsContext* ctx) {
  if (!ctx || !ctx->fields || !ctx->record || !(flags & kTransferPrinterConfiguration) || !IsDrivePath(filePath))
    return 0;
  std::string text(kIniSectionTextSize, '\0');
  DWORD fill = 0;
  const WCHAR* name = GetPrinterSection(ctx);
  if (!AppendIniSectionHeader(&fill, name, text.data(), kIniSectionTextSize)) return 0;
  LockSettingsMutex(ctx);
  int result = WalkConfigurationFields(ctx, [&](FieldEntry* e) {
    return AppendIniKeyValue(&fill, e->extra->name, FieldText(ctx, e).c_str(), text.data(), kIniSectionTextSize);
  });
  // Drop what the private-profile functions may hold of the file before it is rewritten.
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, filePath);
  if (result) result = WriteIniSectionToFile(ctx, filePath, name, text.data(), fill);
  UnlockSettingsMutex(ctx);
  return result;
}
