// Constraint sessions: a settings context per session, the slots that mirror
// what PJL commands set, the client's command base and the pending change
// lines; and the command-base engine behind them.
#pragma once
#include <windows.h>
#include "description/option_model/pjl_value_text.h"
#include "settings/context/context.h"
#include "settings/pjl/pjl_allowed_values.h"
#include "settings/pjl/pjl_command_table.h"
#include "settings/pjl/pjl_line_syntax.h"
#include "settings/pjl/pjl_session.h"
#include "settings/pjl/pjl_text_buffer.h"


// At the library's end: every session still open is freed with its context.
void FreeAllSessions();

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
