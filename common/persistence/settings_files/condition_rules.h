// Condition rules of settings files: whether a file is offered on a printer
// ([disable] by driver, [condition] groups over the description's condition
// values, the watermark test), adding a file to the preset list, and the
// import of a file's rules and settings into another file.
#pragma once
#include <windows.h>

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
