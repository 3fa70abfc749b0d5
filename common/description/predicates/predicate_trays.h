// Tray and orientation predicates: how the page lies on the sheet, whether a
// source holds the output paper, whether the cover, inserted-sheet and chapter
// sources hold the body's paper, and the paper-size classes of the machine.
#pragma once
#include <cstdint>

struct SettingsContext;

// ZPD_SameSize*: the source holds the output paper either way.
int EvaluateSameSize(SettingsContext* ctx, uint32_t source);
// ZPD_SamePaper*SrcTray: the main source holds the paper of the source named
// by the field, loaded the same way.
int EvaluateSamePaper(SettingsContext* ctx, uint16_t sourceField);

// The size class (1 to 3, or 0) of a paper on the current machine.
int GetPaperSizeClass(SettingsContext* ctx, uint16_t size);
// 1 when the output paper is of the class.
int EvaluateSizeClass(SettingsContext* ctx, int sizeClass);
// 1 unless the main, cover, inserted-sheet, back-cover, reverse-cover or a
// chapter source in use is the manual feed (4).
int IsManualFeedUnused(SettingsContext* ctx);
// Some source of the machine holds the paper (or a paper of the class) with
// feed-orientation bit b.
int AnySourceHoldsPaper(SettingsContext* ctx, uint16_t size, int32_t feedBit);
int AnySourceHoldsSizeClass(SettingsContext* ctx, int sizeClass, int32_t feedBit);
// The class feed check of 865 (orientation argument 1) and 866 (argument 0).
int EvaluateClassFeedCheck(SettingsContext* ctx, int orientation);
