// Reading and writing settings by field id, value maps, text fields and the
// catalogue lookups by symbol, name, page, control and message.
// A missing field reads as 0 and ignores writes; nothing here takes a lock.
#pragma once
#include "settings/context/context.h"
#include "settings/fields/field_ids.h"

// Bits 0-1 of a field entry's state: the field was changed.
constexpr uint64_t kFieldChangeBits = 3;
// Clears them in every field entry of the context.
void ClearFieldChanges(SettingsContext* ctx);

// Lookup of a field.
FieldEntry* FindFieldDescriptor(const SettingsContext* ctx, uint16_t id);
FieldEntry* FindFieldBySymbolId(const SettingsContext* ctx, uint16_t symbolId);
const WCHAR* GetFieldIniKey(const SettingsContext* ctx, uint16_t id);

// Addresses in the current record, the initial copy and the default copy.
BYTE* GetFieldAddress(const SettingsContext* ctx, const FieldEntry* entry);
BYTE* GetInitialFieldAddress(const SettingsContext* ctx, const FieldEntry* entry);
BYTE* GetDefaultFieldAddress(const SettingsContext* ctx, const FieldEntry* entry);
SettingsRecord* GetSettingsRecord(const SettingsContext* ctx);
BYTE* GetBlockB(const SettingsContext* ctx);
BYTE* GetBlockC(const SettingsContext* ctx);
// The address of a field in any settings record, through the block positions
// stored in the record's private header; none when it does not fit the record.
BYTE* GetRecordFieldAddress(const SettingsRecord* record, const FieldEntry* entry);

// The value of a field of that type at p (a text kind: its address).
uint64_t ReadTypedValue(const BYTE* p, uint32_t type);

// Typed values.
uint64_t GetFieldValue(const SettingsContext* ctx, const FieldEntry* entry);
uint64_t GetInitialFieldValue(const SettingsContext* ctx, const FieldEntry* entry);
uint64_t GetDefaultFieldValue(const SettingsContext* ctx, const FieldEntry* entry);
// The value in another record of the same layout (0 when it does not fit).
uint64_t GetRecordFieldValue(const SettingsRecord* record, const FieldEntry* entry);
uint64_t GetOptionValue(const SettingsContext* ctx, uint16_t id, FieldEntry** entryOut = nullptr);
uint64_t GetInitialOptionValue(const SettingsContext* ctx, uint16_t id, FieldEntry** entryOut = nullptr);
uint64_t GetDefaultOptionValue(const SettingsContext* ctx, uint16_t id, FieldEntry** entryOut = nullptr);
uint32_t SetFieldValue(SettingsContext* ctx, FieldEntry* entry, uint64_t value);
uint32_t SetOptionValue(SettingsContext* ctx, uint16_t id, uint64_t value);
void SetInitialFieldValue(SettingsContext* ctx, const FieldEntry* entry, uint64_t value);
void SetInitialOptionValue(SettingsContext* ctx, uint16_t id, uint64_t value);
// Writes the default-settings copy only; no change is marked.
void SetDefaultFieldValue(SettingsContext* ctx, const FieldEntry* entry, uint64_t value);

// Choices: the user vocabulary of a value, through the field's value map.
uint32_t FieldValueToChoice(const SettingsContext* ctx, const FieldEntry* entry, uint32_t value);
uint32_t ChoiceToFieldValue(const SettingsContext* ctx, const FieldEntry* entry, uint32_t choice);
int IsFieldValueOffered(const SettingsContext* ctx, const FieldEntry* entry, uint32_t value);
uint32_t GetFieldChoice(const SettingsContext* ctx, const FieldEntry* entry);
uint32_t GetOptionChoice(const SettingsContext* ctx, uint16_t id, FieldEntry** entryOut = nullptr);
uint32_t SetFieldChoice(SettingsContext* ctx, FieldEntry* entry, uint32_t choice);
uint32_t SetOptionChoice(SettingsContext* ctx, uint16_t id, uint32_t choice);
uint32_t SetOptionChoiceOrResourceText(SettingsContext* ctx, uint16_t id, uint64_t value);
// The active list of a field's map: the second list where the page is landscape.
const ValueMapItem* GetActiveValueList(const SettingsContext* ctx, const FieldEntry* entry);

// Text fields.
BYTE* GetFieldString(const SettingsContext* ctx, const FieldEntry* entry, WCHAR* buffer);
BYTE* SetFieldString(SettingsContext* ctx, FieldEntry* entry, const WCHAR* text);

// Catalogue lookups (linear, first match, names compared exactly).
const SymbolEntry* FindSymbolById(uint16_t symbolId);
const SymbolEntry* FindSymbolByName(const char* name);
const ValueNameEntry* FindValueName(uint16_t fieldId, uint32_t choiceId);
const ValueNameEntry* FindValueByName(const char* name);
PageRecord* FindPageById(const SettingsContext* ctx, uint16_t pageId);
const PageRecord* FindPageByName(const SettingsContext* ctx, const char* name);
ControlRecord* GetPageControl(const PageRecord* page, int index);
ControlRecord* FindControlByControlId(const SettingsContext* ctx, const PageRecord* page, uint16_t controlId);
ControlRecord* FindControlBySymbolId(const SettingsContext* ctx, const PageRecord* page, uint16_t symbolId);
ControlRecord* FindControlBySymbolName(const SettingsContext* ctx, const PageRecord* page, const char* name);
int GetMessageCount(const SettingsContext* ctx);
const MessageEntry* GetMessageEntry(const SettingsContext* ctx, int index);
const MessageEntry* FindMessageBySymbolId(const SettingsContext* ctx, uint16_t symbolId);
const MessageEntry* FindMessageByName(const SettingsContext* ctx, const char* name);
int IsMetricDisplayUnit(const SettingsContext* ctx);
