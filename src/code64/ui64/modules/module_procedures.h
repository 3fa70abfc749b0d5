// The procedures of the user-interface rows of the option-module table: each
// module's window-message procedure, and the command and notification
// procedures where this library's row differs from the common one.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

// Row 0, presets.
int PresetModuleMessageProc(SettingsContext* ctx, void* page, void* control, UINT message, WPARAM wParam,
                            LPARAM lParam, void* privateData);
int PresetModuleNotify(SettingsContext* ctx, int event, void* data, void* privateData);
// Row 1, watermarks.
int WatermarkModuleMessageProc(SettingsContext* ctx, void* page, void* control, UINT message, WPARAM wParam,
                               LPARAM lParam, void* privateData);
int WatermarkModuleNotify(SettingsContext* ctx, int event, void* data, void* privateData);
// Command 327 keeps the current watermark settings as the chosen stamp, only
// while the file still holds there the entry the sheet's stamp list showed.
int WatermarkModuleSheetCommand(SettingsContext* ctx, uint16_t code, void* privateData);
// Row 2, colour matching and user qualities.
int ColorProfileModuleMessageProc(SettingsContext* ctx, void* page, void* control, UINT message, WPARAM wParam,
                                  LPARAM lParam, void* privateData);
// Row 3, custom paper sizes.
int CustomPaperModuleCommand(SettingsContext* ctx, uint16_t code, void* privateData);
int CustomPaperModuleMessageProc(SettingsContext* ctx, void* page, void* control, UINT message, WPARAM wParam,
                                 LPARAM lParam, void* privateData);
// Row 4, chapters and page ranges.
int ChapterModuleMessageProc(SettingsContext* ctx, void* page, void* control, UINT message, WPARAM wParam,
                             LPARAM lParam, void* privateData);
int ChapterModuleNotify(SettingsContext* ctx, int event, void* data, void* privateData);
// Row 5, input trays of the device option page.
int InputTrayMessageProc(SettingsContext* ctx, void* page, void* control, UINT message, WPARAM wParam,
                         LPARAM lParam, void* privateData);
// Row 6, font substitution.
int FontSubstitutionMessageProc(SettingsContext* ctx, void* page, void* control, UINT message, WPARAM wParam,
                                LPARAM lParam, void* privateData);
// Row 7, settings summary.
int SummaryMessageProc(SettingsContext* ctx, void* page, void* control, UINT message, WPARAM wParam,
                       LPARAM lParam, void* privateData);
// Row 8, locked settings: the commands that need the user interface, then
// the common ones.
int LockModuleDialogCommand(SettingsContext* ctx, uint16_t code, void* privateData);
int LockModuleMessageProc(SettingsContext* ctx, void* page, void* control, UINT message, WPARAM wParam,
                          LPARAM lParam, void* privateData);
int LockModuleNotify(SettingsContext* ctx, int event, void* data, void* privateData);
// Row 9, job type and authentication.
int JobModuleCommand(SettingsContext* ctx, uint16_t code, void* privateData);
int JobModuleMessageProc(SettingsContext* ctx, void* page, void* control, UINT message, WPARAM wParam,
                         LPARAM lParam, void* privateData);
int JobModuleNotify(SettingsContext* ctx, int event, void* data, void* privateData);
