// Constraint sessions: a settings context per session, the slots that mirror
// what PJL commands set, the client's command base and the pending change
// lines; and the command-base engine behind them.
#pragma once
#include <windows.h>
#include "description/pjl_commands.h"
#include "settings/context.h"

struct ExcSession {
  SettingsContext* context;
  HANDLE printer;
  int32_t slotCount;
  BYTE* setFlags;      // slot n-1: field id n was set by a command
  int32_t* slotValues;
  int32_t baseLength;  // with its NUL; 0 without a base
  char* baseText;
  int32_t changeLength;
  char* changeText;
};

// The slots as the common value rules read them.
PjlSlots SessionSlots(const ExcSession* session);

// Recording values.
int SetSessionValue(ExcSession* session, uint16_t fieldId, int32_t value);
bool IsSessionValueDifferent(const ExcSession* session, uint16_t fieldId, int32_t value);
void SetCommandField(ExcSession* session, uint16_t fieldId, int32_t value, int update);
int CaptureSessionValues(ExcSession* session, int derive);
int RefreshDerivedSettings(SettingsContext* ctx);

// Commands.
int ApplyPjlCommand(ExcSession* session, const PjlOptionEntry* row, const char* name, const char* value, int update);
int RebuildCommandBase(ExcSession* session, const char* updateLine, int mode);
bool IsCommandChangeable(const ExcSession* session, const PjlOptionEntry* row);
bool IsPjlValueAllowed(SettingsContext* ctx, const PjlOptionEntry* row, const PjlValueEntry* value);
void ClearPendingChanges(ExcSession* session);

// Listings: NUL-terminated words and one more NUL when anything was listed.
int ListCommandValues(ExcSession* session, const PjlOptionEntry* row, const char* name, int onlyChangeable,
                      TextBuffer* buffer);
int ListToggleWords(ExcSession* session, const PjlOptionEntry* row, const char* name, int onlyChangeable,
                    TextBuffer* buffer);
int ListNumberRange(ExcSession* session, const PjlOptionEntry* row, const char* name, int onlyChangeable,
                    TextBuffer* buffer);
int FormatPrinterValue(SettingsContext* ctx, const PjlOptionEntry* row, int size, char* buffer, int* needed);
int FormatWatermarkCommands(TextBuffer* buffer, SettingsContext* ctx, int kind);
