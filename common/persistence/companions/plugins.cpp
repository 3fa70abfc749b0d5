// Plug-ins: registered under HKLM "Software\KESTO\VadoZizuins\<category>" or
// listed in "VADOZIZU.ini"; nothing is cached, every call reads both again.
#include "persistence/companions/plugins.h"
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "persistence/locations/settings_locations.h"
#include "persistence/printer_data/registry_access.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/global_memory.h"
#include "settings/text/ansi_text.h"

namespace {

// Gathers the plug-ins of a category from two sources, registry subkeys first and then INI ids the
// registry lacks, into a list the caller must free. ListBuilder owns the descriptors while
// EnumeratePlugins fills them, so an early return leaks nothing, and Finish hands them over.
// QueryUIControlPlugins loads the listed libraries and turns their answers into option fields,
// while GetTintBlockPluginPath only looks for one id in such a list. A separate path reads the ids
// recorded in the printer's own data, and IsTintBlockPluginInstalled relies on that alone.
constexpr char kRegistryRoot[] = "Software\\KESTO\\VadoZizuins\\";
constexpr char kPluginIniFile[] = "VADOZIZU.ini";
constexpr char kUiControlCategory[] = "UIControl";
constexpr char kTintBlockCategory[] = "VelmoUI";
constexpr size_t kMaxIdChars = 250;      // registry subkey names and INI texts
constexpr DWORD kMaxRegistryText = 251;  // bytes with the terminator
constexpr DWORD kPluginIdBytes = 260;    // a printer-data id value
constexpr WORD kUiControlVersion = 256;

// A user-interface control plug-in's operations.
typedef BOOL (*UiGetInterfaceProc)(WORD version, void* const** operations);
typedef void (*UiDisposeInterfaceProc)(void* const* operations);
typedef BOOL (*UiOpenProc)(HANDLE printer, void** session);
typedef void (*UiCloseProc)(void* session);
typedef BOOL (*UiQueryProc)(void* session, DWORD function, DWORD* answer);
// These values index the table that UICTRLGetInterface hands out, so they must match the library's
// slot order.
enum UiSlot { kUiOpen = 2,
              kUiClose = 3,
              kUiQuery = 4 };
constexpr DWORD kCopyGuardFunction = 1;
constexpr DWORD kWatermarkFunction = 2;

bool SameNoCase(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

char* CopyText(const std::string& text) {
  // The extra byte stays zero from the allocation and terminates the copy, since memcpy moves only
  // the characters: "abc" takes four bytes. An empty text still gets one byte, so null means that
  // memory ran out.
  char* copy = static_cast<char*>(AllocZeroed(text.size() + 1));
  if (copy) std::memcpy(copy, text.c_str(), text.size());
  return copy;
}

// Also takes a half-built descriptor, whose unset texts are still null from the zeroed allocation.
void FreeDescriptor(PluginDescriptor* d) {
  if (!d) return;
  FreeZeroed(d->id);
  FreeZeroed(d->name);
  FreeZeroed(d->installPath);
  FreeZeroed(d);
}

// The builder of a list: one allocation per descriptor, all freed on failure.
struct ListBuilder {
  std::vector<PluginDescriptor*> items;
  bool failed = false;
  // Frees whatever Finish has not handed over, which covers each early return of EnumeratePlugins.
  ~ListBuilder() {
    for (PluginDescriptor* d : items) FreeDescriptor(d);
  }
  // The returned descriptor stays owned by the builder. Its id is never null, which lets later
  // code compare ids without a check; name and installPath start out null.
  PluginDescriptor* Add(const std::string& id) {
    auto* d = static_cast<PluginDescriptor*>(AllocZeroed(sizeof(PluginDescriptor)));
    if (d) d->id = CopyText(id);
    if (!d || !d->id) {
      FreeDescriptor(d);
      failed = true;
      return nullptr;
    }
    items.push_back(d);
    return d;
  }
  PluginList* Finish() {
    // An empty result and a failed one look the same to the caller: null.
    if (failed || items.empty()) return nullptr;
    auto* list = static_cast<PluginList*>(AllocZeroed(sizeof(PluginList)));
    auto* array = static_cast<PluginDescriptor**>(AllocZeroed(sizeof(PluginDescriptor*) * items.size()));
    if (!list || !array) {
      FreeZeroed(list);
      FreeZeroed(array);
      return nullptr;
    }
    std::memcpy(array, items.data(), sizeof(PluginDescriptor*) * items.size());
    list->count = uint32_t(items.size());
    list->items = array;
    // Ownership passes to the list here. Without the clear, the destructor would free the
    // descriptors the list now points to.
    items.clear();
    return list;
  }
};

// The subkey names of the category's key, each of at most 250 characters.
std::vector<std::string> RegistryIds(const std::string& category) {
  std::vector<std::string> ids;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, (kRegistryRoot + category).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return ids;
  DWORD subkeys = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr) == ERROR_SUCCESS) {
    for (DWORD i = 0; i < subkeys; ++i) {
      WCHAR name[kMaxIdChars + 1] = {};
      DWORD chars = kMaxIdChars + 1;
      // A name that does not fit the 251-character buffer makes the call fail, and only that
      // subkey is skipped. The size has to be set anew in each round because the call overwrites
      // it with the length read.
      if (RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) continue;
      std::string id;
      if (ToAnsi(name, id) && !id.empty()) ids.push_back(id);
    }
  }
  RegCloseKey(key);
  return ids;
}

// A registry text of at most 251 bytes with its terminator; empty otherwise.
std::string RegistryText(HKEY key, const char* value, bool* present) {
  // A value longer than the buffer fails the query and counts as not present. Registry texts may
  // lack their terminator, so the last byte is forced to zero before the text is used.
  char text[kMaxRegistryText] = {};
  DWORD size = sizeof text, type = 0;
  *present = RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS &&
             (type == REG_SZ || type == REG_EXPAND_SZ);
  text[kMaxRegistryText - 1] = 0;
  return *present ? std::string(text) : std::string();
}

// A missing value, another type or data larger than four bytes gives 0, so callers cannot tell
// these from a stored 0.
DWORD RegistryNumber(HKEY key, const char* value) {
  DWORD number = 0, size = sizeof number, type = 0;
  if (RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return 0;
  return number;
}

// An INI text of at most 250 characters; empty when longer or missing.
std::string IniText(const std::string& section, const char* key, const std::string& file) {
  char text[kMaxIdChars + 2] = {};
  DWORD n = GetPrivateProfileStringA(section.c_str(), key, "", text, sizeof text, file.c_str());
  // The buffer holds 252 bytes, so a text that was cut returns 251 and is dropped whole, while one
  // of exactly 250 is kept. A shortened id or path would name something else.
  return n > kMaxIdChars ? std::string() : std::string(text, n);
}

// Case is ignored because registry key names ignore it too: "Abc" in the INI file is the same
// plug-in as the subkey "ABC".
bool Contains(const std::vector<std::string>& ids, const std::string& id) {
  for (const std::string& other : ids)
    if (SameNoCase(other, id)) return true;
  return false;
}

// The driver directory in ANSI without its trailing "\".
std::string DriverDirectoryAnsi(SettingsContext* ctx) {
  // Callers append their own "\" and file name, so "C:\drv\" has to become "C:\drv".
  std::string directory;
  ToAnsi(GetDriverDirectory(ctx), directory);
  while (!directory.empty() && directory.back() == '\\') directory.pop_back();
  return directory;
}

// Asks one plug-in library for the functions still not found.
void AskUiControlPlugin(const char* path, HANDLE printer, bool* copyGuard, bool* watermark) {
  HMODULE module = LoadLibraryA(path);
  if (!module) return;
  auto get = reinterpret_cast<UiGetInterfaceProc>(GetProcAddress(module, "UICTRLGetInterface"));
  auto dispose = reinterpret_cast<UiDisposeInterfaceProc>(GetProcAddress(module, "UICTRLDisposeInterface"));
  void* const* operations = nullptr;
  if (get && dispose && get(kUiControlVersion, &operations) && operations) {
    auto open = reinterpret_cast<UiOpenProc>(operations[kUiOpen]);
    auto close = reinterpret_cast<UiCloseProc>(operations[kUiClose]);
    auto query = reinterpret_cast<UiQueryProc>(operations[kUiQuery]);
    void* session = nullptr;
    BOOL opened = open ? open(printer, &session) : FALSE;
    if (opened && session && query) {
      DWORD answer = 0;
      // A function an earlier plug-in has claimed is not asked for again, so the flags only go
      // from false to true across the calls.
      if (!*copyGuard && query(session, kCopyGuardFunction, &answer) && answer) *copyGuard = true;
      // Reset so that the first answer cannot pass for the second if the library leaves the value
      // unwritten.
      answer = 0;
      if (!*watermark && query(session, kWatermarkFunction, &answer) && answer) *watermark = true;
    }
    // The session is closed before the table is disposed of, and both happen before FreeLibrary,
    // because the functions called live in the library.
    if (opened && close) close(session);
    dispose(operations);
  }
  FreeLibrary(module);
}

}  // namespace

PluginList* EnumeratePlugins(const char* category, const char* directory) {
  if (!category || !directory) return nullptr;
  std::vector<std::string> registryIds = RegistryIds(category);
  std::string file = std::string(directory) + "\\" + kPluginIniFile;
  std::vector<std::string> iniIds;
  // Indexes start at 0: a Count of 2 reads PluginID0 and PluginID1. A missing Count gives 0 and no
  // INI plug-ins.
  int count = int(GetPrivateProfileIntA(category, "Count", 0, file.c_str()));
  for (int i = 0; i < count; ++i) {
    std::string key = "PluginID" + std::to_string(i);
    std::string id = IniText(category, key.c_str(), file);
    if (!id.empty() && !Contains(registryIds, id)) iniIds.push_back(id);
  }
  ListBuilder list;
  for (const std::string& id : registryIds) {
    HKEY key = nullptr;
    std::string path = kRegistryRoot + std::string(category) + "\\" + id;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
    PluginDescriptor* d = list.Add(id);
    if (d) {
      bool present = false;
      std::string name = RegistryText(key, "Name", &present);
      // An absent registry text leaves the field null, so readers of the list must check name and
      // installPath.
      if (present) d->name = CopyText(name);
      std::string install = RegistryText(key, "InstallPath", &present);
      if (present) d->installPath = CopyText(install);
      d->forceRaw = RegistryNumber(key, "ForceRAW");
      d->perPrinter = RegistryNumber(key, "PerPrinter");
    }
    RegCloseKey(key);
    // Checked only after the key is closed, so running out of memory does not leak the handle.
    if (!d) return nullptr;
  }
  for (const std::string& id : iniIds) {
    PluginDescriptor* d = list.Add(id);
    if (!d) return nullptr;
    d->name = CopyText(IniText(id, "Name", file));
    // INI install paths are relative to the given directory, whereas registry paths are taken as
    // they stand.
    d->installPath = CopyText(std::string(directory) + "\\" + IniText(id, "InstallPath", file));
    d->forceRaw = GetPrivateProfileIntA(id.c_str(), "ForceRAW", 0, file.c_str());
    d->perPrinter = GetPrivateProfileIntA(id.c_str(), "PerPrinter", 0, file.c_str());
    if (!d->name || !d->installPath) return nullptr;
  }
  return list.Finish();
}

int FreePluginList(PluginList* list) {
  if (!list) return 1;
  for (uint32_t i = 0; i < list->count && list->items; ++i) FreeDescriptor(list->items[i]);
  FreeZeroed(list->items);
  FreeZeroed(list);
  return 1;
}

int FreePluginIdList(PluginIdList* list) {
  if (!list) return 1;
  for (uint32_t i = 0; i < list->count && list->ids; ++i) FreeZeroed(list->ids[i]);
  FreeZeroed(list->ids);
  FreeZeroed(list);
  return 1;
}

void QueryUIControlPlugins(SettingsContext* ctx) {
  bool copyGuard = false, watermark = false;
  PluginList* list = EnumeratePlugins(kUiControlCategory, DriverDirectoryAnsi(ctx).c_str());
  for (uint32_t i = 0; list && i < list->count; ++i)
    if (list->items[i]->installPath) AskUiControlPlugin(list->items[i]->installPath, ctx->printer, &copyGuard, &watermark);
  FreePluginList(list);
  // Both fields are written on every call, so a plug-in that has gone resets its field to 0. The
  // driver's own options below are only ever switched off here, never back on.
  SetOptionValue(ctx, kField_zdmFunc2SelectUICtrlCopyGuard, copyGuard ? 1 : 0);
  SetOptionValue(ctx, kField_zdmFunc2SelectUICtrlWaterMark, watermark ? 1 : 0);
  if (copyGuard) SetOptionValue(ctx, kField_zdmFuncSelectCopyProtect, 0);
  if (watermark) SetOptionValue(ctx, kField_zdmFuncSelectWaterMark, 0);
}

int IsTintBlockPluginInstalled(SettingsContext* ctx) {
  if (!ctx) return 0;
  DWORD count = 0;
  if (!GetPluginIdCount(ctx->printer, &count, ctx)) return 0;
  std::string wanted = kTintBlockPluginId;
  for (DWORD i = 0; i < count; ++i) {
    WCHAR id[kPluginIdBytes / sizeof(WCHAR)] = {};
    // The first index that cannot be read ends the search, even when the count promises more.
    if (!GetPluginIdByIndex(ctx->printer, id, ctx, int(i))) break;
    // Ends the text inside the 130 characters even if the stored value fills all 260 bytes.
    id[std::size(id) - 1] = 0;
    std::string text;
    // This match is exact in case, unlike the one in GetTintBlockPluginPath.
    if (ToAnsi(id, text) && text == wanted) return 1;
  }
  return 0;
}

int GetTintBlockPluginPath(SettingsContext* ctx, char* path) {
  if (!ctx) return 0;
  PluginList* list = EnumeratePlugins(kTintBlockCategory, DriverDirectoryAnsi(ctx).c_str());
  int answer = 0;
  for (uint32_t i = 0; list && i < list->count; ++i) {
    const PluginDescriptor* d = list->items[i];
    if (!SameNoCase(d->id, kTintBlockPluginId)) continue;
    if (d->installPath) {
      answer = 1;
      // Copies at most 259 characters and always terminates; a longer path is cut.
      if (path) lstrcpynA(path, d->installPath, MAX_PATH);
    }
    // The first descriptor with the id decides: without an install path the answer stays 0, and
    // later ones are not tried.
    break;
  }
  FreePluginList(list);
  return answer;
}

int GetPluginIdCount(HANDLE printer, DWORD* count, SettingsContext*) {
  return count ? GetPrinterDataValue(printer, count, sizeof *count, u"PluginIDCount") : 0;
}

// The id buffer must hold 260 bytes, that is 130 wide characters. Index 3 reads the value
// "PluginID3".
int GetPluginIdByIndex(HANDLE printer, WCHAR* id, SettingsContext*, int index) {
  if (!id) return 0;
  WCHAR name[32];
  StringCchPrintfW(name, 32, u"PluginID%d", index);
  return GetPrinterDataValue(printer, id, kPluginIdBytes, name);
}
