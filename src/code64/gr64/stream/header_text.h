// Header text of the print stream: the description's command templates
// expanded against the job's settings.
#pragma once
#include <windows.h>
#include <cstdint>
#include "settings/records/escape_string_record.h"

struct SettingsContext;
struct CommandBlock;

// The expanders of the job header, page header and page trailer blocks.
// With fill non-zero and a buffer the text goes to the buffer, never more
// than *length bytes when *length is non-zero on entry (the size the size
// pass measured); otherwise only its length is counted. The length (without
// NUL) goes to *length; a negative result is a failure.
typedef int (*TemplateExpander)(SettingsContext* ctx, int fill, char* buffer, uint32_t* length);
int ExpandJobStartTemplate(SettingsContext* ctx, int fill, char* buffer, uint32_t* length);
int ExpandPageStartTemplate(SettingsContext* ctx, int fill, char* buffer, uint32_t* length);
int ExpandPageEndTemplate(SettingsContext* ctx, int fill, char* buffer, uint32_t* length);
int ExpandTemplate(SettingsContext* ctx, const CommandBlock* group, int fill, char* buffer, uint32_t* length);

// The localized strings escape 122 fills: {key, string id, text} rows ended
// by a row with key 0.
EscapeStringRecord* GetEscapeStringTable();
// Escape 122: the texts of the whole input records, matched to the rows by
// position, each at most 260 characters.
void FillEscapeStrings(const BYTE* in, ULONG inSize);
