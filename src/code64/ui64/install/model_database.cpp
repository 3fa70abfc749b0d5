// The model database: model names from the model-list INI, library names
// and versions from the installer INI, written per model into "kesdb.ini".
#include "ui64/install/model_database.h"
#include "persistence/ini/ini_access.h"
#include "persistence/locations/settings_locations.h"
#include "settings/context/context.h"
#include "settings/text/wide_text.h"
#include "ui64/install/install_paths.h"

namespace {

// Keeps one section per model in a database INI in the system directory, holding the load library,
// the resource library and the version. The expected values come from the installer INI and the
// model-list INI; the refresh functions compare them with the registered ones and write only on a
// difference. Sections "Models1", "Models2" and so on go first. The listed functions return 0 when
// there is no "Models1", and that sends their callers on to the single "Models" section.
constexpr WCHAR kDatabaseName[] = u"kesdb.ini";
// Counts the terminator, so a model name has at most 32 characters.
constexpr DWORD kDatabaseModelChars = 33;
constexpr DWORD kValueChars = MAX_PATH;

// The three values of a model.
struct ModelEntry {
  WCHAR loadDll[kValueChars];
  WCHAR resDll[kValueChars];
  WCHAR version[kValueChars];
};

bool DatabasePath(WCHAR* path) { return MakeSystemDirPath(path, MAX_PATH, kDatabaseName)[0] != 0; }

// The model that section "Models<n>" (n > 0) or "Models" (n = 0) names for
// the driver; false when none.
bool ReadModelName(SettingsContext* ctx, int n, WCHAR* name) {
  WCHAR section[32] = u"Models", raw[kDatabaseModelChars] = {};
  if (n > 0) wsprintfW(section, u"Models%d", n);
  // The driver name is the key and the model name its value. A value of blanks only counts as no
  // model, since the blanks are skipped before the test.
  ReadIniString(section, GetDriverName(ctx), u"", raw, kDatabaseModelChars, GetModelListIniPath(ctx));
  WideCopy(name, kDatabaseModelChars, SkipLeadingBlanks(raw));
  return name[0] != 0;
}

bool HasDataLibrary(SettingsContext* ctx) {
  const WCHAR* name = ctx->modelInfo->dataLibraryName;
  return name && name[0];
}

// What the installer INI and the model-list INI say of a model; listed
// models take "ResDll" from the model-list INI, the [Models] model the
// model's data library.
void ReadExpected(SettingsContext* ctx, const WCHAR* model, bool listed, ModelEntry& entry) {
  WCHAR installer[MAX_PATH] = {};
  // Copied out of the work area, so the reads below do not depend on that shared buffer.
  WideCopy(installer, MAX_PATH, GetInstallerIniPath(ctx));
  ReadIniString(model, u"LoadDll32", u"", entry.loadDll, kValueChars, installer);
  ReadIniString(model, u"Version32", u"", entry.version, kValueChars, installer);
  if (listed) ReadIniString(model, u"ResDll", u"", entry.resDll, kValueChars, GetModelListIniPath(ctx));
  else WideCopy(entry.resDll, kValueChars, ctx->modelInfo->dataLibraryName);
}

void ReadRegistered(const WCHAR* model, const WCHAR* database, ModelEntry& entry) {
  // The database keys lack the "32" of the installer INI: "LoadDll32" there is "LoadDll" here, and
  // "Version32" is "Version".
  ReadIniString(model, u"LoadDll", u"", entry.loadDll, kValueChars, database);
  ReadIniString(model, u"ResDll", u"", entry.resDll, kValueChars, database);
  ReadIniString(model, u"Version", u"", entry.version, kValueChars, database);
}

void WriteEntry(const WCHAR* model, const ModelEntry& entry, const WCHAR* database) {
  // An empty value is not written, so a value registered earlier survives.
  if (entry.loadDll[0]) WriteIniString(model, u"LoadDll", entry.loadDll, database);
  if (entry.resDll[0]) WriteIniString(model, u"ResDll", entry.resDll, database);
  if (entry.version[0]) WriteIniString(model, u"Version", entry.version, database);
}

bool Differs(const ModelEntry& a, const ModelEntry& b) {
  // Case is ignored, so names that differ only in upper and lower case cause no rewriting.
  return !WideEqualsNoCase(a.loadDll, b.loadDll) || !WideEqualsNoCase(a.resDll, b.resDll) ||
         !WideEqualsNoCase(a.version, b.version);
}

}  // namespace

const WCHAR* SkipLeadingBlanks(const WCHAR* text) {
  if (!text) return text;
  while (*text == u' ') ++text;
  return text;
}

int RegisterListedModelsInDatabase(SettingsContext* ctx) {
  WCHAR model[kDatabaseModelChars] = {}, database[MAX_PATH] = {};
  if (!ctx || !ReadModelName(ctx, 1, model)) return 0;
  // Without a database path the result is still 1: a list exists, and the caller must not fall
  // back to the "Models" section.
  if (!DatabasePath(database)) return 1;
  // The first missing number ends the list: with "Models1", "Models2" and "Models4" the last is
  // not reached.
  for (int n = 1; ReadModelName(ctx, n, model); ++n) {
    if (!HasDataLibrary(ctx)) continue;
    ModelEntry entry = {};
    ReadExpected(ctx, model, true, entry);
    WriteEntry(model, entry, database);
  }
  return 1;
}

int RegisterModelInDatabase(SettingsContext* ctx) {
  if (!ctx) return 0;
  // The single model is registered only when the driver has no listed models.
  if (RegisterListedModelsInDatabase(ctx)) return 1;
  WCHAR model[kDatabaseModelChars] = {}, database[MAX_PATH] = {};
  if (!ReadModelName(ctx, 0, model)) return 0;
  if (HasDataLibrary(ctx) && DatabasePath(database)) {
    ModelEntry entry = {};
    ReadExpected(ctx, model, false, entry);
    WriteEntry(model, entry, database);
  }
  return 1;
}

int RefreshListedModelsInDatabase(SettingsContext* ctx) {
  WCHAR model[kDatabaseModelChars] = {}, database[MAX_PATH] = {};
  if (!ctx || !ReadModelName(ctx, 1, model)) return 0;
  if (!DatabasePath(database)) return 1;
  for (int n = 1; ReadModelName(ctx, n, model); ++n) {
    ModelEntry expected = {}, registered = {};
    ReadExpected(ctx, model, true, expected);
    ReadRegistered(model, database, registered);
    // One difference is enough to stop comparing, because RegisterModelInDatabase goes through the
    // whole list again.
    if (Differs(expected, registered)) return RegisterModelInDatabase(ctx);
  }
  return 1;
}

int RefreshModelResourceDll(SettingsContext* ctx) {
  if (!ctx) return 0;
  // A result of 1 means that listed models exist and were dealt with, so the single model below is
  // not looked at.
  if (RefreshListedModelsInDatabase(ctx)) return 1;
  WCHAR model[kDatabaseModelChars] = {}, database[MAX_PATH] = {};
  if (!ReadModelName(ctx, 0, model)) return 0;
  ModelEntry expected = {}, registered = {};
  if (!DatabasePath(database)) return 1;
  ReadExpected(ctx, model, false, expected);
  ReadRegistered(model, database, registered);
  return Differs(expected, registered) ? RegisterModelInDatabase(ctx) : 1;
}

int ReadInstallerDllEntry(WCHAR* loadDll, DWORD loadDllSize, WCHAR* version, DWORD versionSize, SettingsContext* ctx) {
  WCHAR model[kDatabaseModelChars] = {};
  if (!ctx || !ReadModelName(ctx, 0, model)) return 0;
  const WCHAR* installer = GetInstallerIniPath(ctx);
  // Either output may be null and is then left out. The result 1 says that the model is known, not
  // that its keys were found.
  if (loadDll) ReadIniString(model, u"LoadDll32", u"", loadDll, loadDllSize, installer);
  if (version) ReadIniString(model, u"Version32", u"", version, versionSize, installer);
  return 1;
}

int ReadModelDatabaseEntry(WCHAR* loadDll, DWORD loadDllSize, WCHAR* resDll, DWORD resDllSize, WCHAR* version,
                           DWORD versionSize, const WCHAR* database, SettingsContext* ctx) {
  WCHAR model[kDatabaseModelChars] = {};
  // The caller chooses the database file here, and the model comes from the "Models" section, not
  // from the numbered ones.
  if (!ctx || !database || !ReadModelName(ctx, 0, model)) return 0;
  if (loadDll) ReadIniString(model, u"LoadDll", u"", loadDll, loadDllSize, database);
  if (resDll) ReadIniString(model, u"ResDll", u"", resDll, resDllSize, database);
  if (version) ReadIniString(model, u"Version", u"", version, versionSize, database);
  return 1;
}
