// The procedures of the module rows that belong to the single modules:
// colour profiles, custom paper, chapters, administrator locks, font
// substitution and the general hooks.
#pragma once
#include "settings/context/context.h"

// Watermark module: command 327.
int WatermarkModuleCommand(SettingsContext* ctx, uint16_t code, void* privateData);
// Colour-profile list module.
int ColorProfileModuleCommand(SettingsContext* ctx, uint16_t code, void* privateData);
int ColorProfileModuleEvent(SettingsContext* ctx, int event, void* data, void* privateData);
int IsColorProfileConditionTrue(SettingsContext* ctx, uint16_t fieldId);
// Custom paper module.
int CustomPaperModuleEvent(SettingsContext* ctx, int event, void* data, void* privateData);
// Chapter module.
int ChapterModuleCommand(SettingsContext* ctx, uint16_t code, void* privateData);
int ChapterModuleEvent(SettingsContext* ctx, int event, void* data, void* privateData);
// Administrator lock module.
int LockModuleCommand(SettingsContext* ctx, uint16_t code, void* privateData);
int LockModuleEvent(SettingsContext* ctx, int event, void* data, void* privateData);
// General hooks and font substitution.
int GeneralModuleCommand(SettingsContext* ctx, uint16_t code, void* privateData);
int GeneralModuleEvent(SettingsContext* ctx, int event, void* data, void* privateData);
int FontSubstitutionModuleEvent(SettingsContext* ctx, int event, void* data, void* privateData);
int IsGeneralConditionTrue(SettingsContext* ctx, uint16_t fieldId);
