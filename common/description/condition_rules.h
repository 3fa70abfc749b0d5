// Condition rules of settings files: the section lookup over a length-bounded
// INI image that the settings-file transfers share.
#pragma once
#include <windows.h>

// The line that opens section "[name]" (ANSI name, compared without regard
// to case) in the first length bytes of image, or null. When length is given
// it receives the bytes from the "[" to the next line that starts with "["
// or to the end of the image.
const char* FindSectionInIniImage(const char* name, const char* image, DWORD imageLength, DWORD* sectionLength);

struct SettingsContext;
struct OptionNode;

// 1 when every condition group of the file's [condition] section holds (or
// there is none, or the description has no condition pseudo-option).
int EvaluateConditionOptions(const WCHAR* filePath, SettingsContext* ctx);
// 1 when the file's [disable] value for the printer's driver is 0 or absent.
int IsSettingFileEnabled(const WCHAR* filePath, SettingsContext* ctx);
// 1 when the file selects no watermark, or the printer has no background-pattern UI.
int IsSettingFileWatermarkFree(const WCHAR* filePath, SettingsContext* ctx);
// 1 when the printer's section of the file has a "ZstVersion".
int HasZstVersion(const WCHAR* filePath, SettingsContext* ctx);
// Adds the file to the printer's preset list unless (with flag 0x40) its
// rules refuse it; always 1.
int AddUserSettingFile(const WCHAR* filePath, const WCHAR* title, const WCHAR* comment, DWORD flags,
                       SettingsContext* ctx);
// Copies the source's rule sections, settings and "Readonly" into the
// target; the context's settings are as before.
void ImportUserSettingFile(const WCHAR* targetPath, const WCHAR* sourcePath, DWORD flags, SettingsContext* ctx);
// One [condition] expression over the pseudo-option's values, starting from
// `result`; the result it leaves.
int EvaluateConditionExpression(const char* text, int result, const OptionNode* node, SettingsContext* ctx);
