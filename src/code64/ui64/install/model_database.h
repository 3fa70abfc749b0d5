// The model database "kesdb.ini" of the system directory: which libraries
// and version belong to each model, for programs outside the driver.
#pragma once
#include <windows.h>

struct SettingsContext;

// Registers the models that the model-list INI names for the driver; 1, 0
// when no model name is found.
int RegisterModelInDatabase(SettingsContext* ctx);
// Registers again when the database disagrees with the installer INI or the
// model-list INI; 1, 0 as above.
int RefreshModelResourceDll(SettingsContext* ctx);
// The numbered sections "Models1", "Models2", ...: 0 when the first names no
// model, else 1.
int RegisterListedModelsInDatabase(SettingsContext* ctx);
int RefreshListedModelsInDatabase(SettingsContext* ctx);
// "LoadDll32" and "Version32" of the [Models] model in the installer INI;
// 1, 0 without a model name.
int ReadInstallerDllEntry(WCHAR* loadDll, DWORD loadDllSize, WCHAR* version, DWORD versionSize, SettingsContext* ctx);
// "LoadDll", "ResDll" and "Version" of the [Models] model in the database.
int ReadModelDatabaseEntry(WCHAR* loadDll, DWORD loadDllSize, WCHAR* resDll, DWORD resDllSize, WCHAR* version,
                           DWORD versionSize, const WCHAR* database, SettingsContext* ctx);
// The text after its leading blanks (null stays null).
const WCHAR* SkipLeadingBlanks(const WCHAR* text);
