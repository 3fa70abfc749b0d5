// Settings packages: a time-stamped folder under the shared settings folder
// with a main file, one file per preset and per quality list, and a list
// file beside the chosen settings file.
#pragma once
#include <windows.h>

struct SettingsContext;

// 1 when the shared, "zolp" and package folders exist; packagePath (260
// characters) receives the main file's path. 0 when no stem fits.
int MakeExportPackagePath(const WCHAR* chosenPath, WCHAR* packagePath, SettingsContext* ctx);
// Writes every package file and the list file last; 0 at the first failure.
int ExportSettingsPackage(const WCHAR* chosenPath, WCHAR* packagePath, SettingsContext* ctx);
int WritePackageMainFile(WCHAR* packagePath, WCHAR* sectionBuffer, const WCHAR* chosenPath, SettingsContext* ctx);
int ExportPresetFiles(WCHAR* packagePath, WCHAR* sectionBuffer, SettingsContext* ctx);
int ExportQualityFiles(WCHAR* packagePath, WCHAR* sectionBuffer, SettingsContext* ctx);
int WritePackageListFile(WCHAR* packagePath, const WCHAR* chosenPath, SettingsContext* ctx);
int WritePackageHeader(const WCHAR* file, SettingsContext* ctx);
// Deletes the files of the file's folder, then the folder.
BOOL DeleteFolderOfFile(const WCHAR* filePath);
// Removes the package that the list file beside the chosen path names, when
// it names a package main file directly under the shared folder's "zolp";
// 1, 0 without memory.
int RemoveSettingsPackage(const WCHAR* chosenPath);
// The six base-36 code characters, carried or borrowed.
void IncrementPackageFileCode(WCHAR* code);
// The characters of a package file's code.
inline constexpr int kPackageFileCodeLength = 6;
void DecrementPackageFileCode(WCHAR* code);
// t modulo 36^6 as six base-36 digits and a NUL.
void FormatTimeCode(DWORD value, WCHAR* buffer);
DWORD ComputeTimeCodeSeconds(const SYSTEMTIME& time);
// "KESTOINFO" of the section copied from source to destination; 1.
int TransferPrinterInformationKey(const WCHAR* section, const WCHAR* destination, const WCHAR* source);
