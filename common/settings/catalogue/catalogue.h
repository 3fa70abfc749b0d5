// The settings catalogue: the compiled-in dictionary of every print setting
// and the template every settings context is cloned from. Read-only data.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>
#include "settings/catalogue/control_type_ids.h"
#include "settings/fields/field_type.h"
#include "settings/records/record_sizes.h"

// Header of every catalogue and context table. Only the low 16 bits of the
// count are significant and readers take them as a signed 16-bit number.
struct CatalogueTable {
  uint64_t count;
  void* rows;
};
static_assert(sizeof(CatalogueTable) == 16);

inline int TableCount(const CatalogueTable* table) { return table ? int(int16_t(uint16_t(table->count))) : 0; }

// One pair of a value map. Choice 0 ends a list; 0xFFFF marks a value that
// exists but is not offered.
struct ValueMapItem {
  uint32_t value;
  uint16_t choice;
  uint16_t zero;
};
static_assert(sizeof(ValueMapItem) == 8);
constexpr uint16_t kChoiceNotOffered = 0xFFFF;

// One settings field of the catalogue: eleven 64-bit members.
struct FieldDescriptor {
  uint64_t id;            // low 16 bits significant
  uint64_t symbolId;      // 0 when no symbol names the field
  uint64_t type;          // FieldTypeWord in the low 32 bits
  uint64_t offset;        // byte offset inside the field's block
  uint64_t storageClass;  // 0 not stored, 1 with its block, 2 user-settings INI
  const WCHAR* iniSection;
  const WCHAR* iniKey;
  const ValueMapItem* valueMap;
  uint64_t selector;    // special-handling selector 0 to 13
  uint64_t membership;  // five 2-bit groups in bits 0 to 9
  const WCHAR* name;
};
static_assert(sizeof(FieldDescriptor) == 88);
static_assert(offsetof(FieldDescriptor, valueMap) == 56 && offsetof(FieldDescriptor, name) == 80);

// The "ZPD_" vocabulary shared with the printer description and the dialogs.
struct SymbolEntry {
  uint16_t fieldId;  // 0 for a symbol that names no field
  uint16_t symbolId;
  uint32_t zero;
  const char* name;
};
static_assert(sizeof(SymbolEntry) == 16);

// A value name: ties a choice id (and for has-value rows a field value) to a name.
struct ValueNameEntry {
  uint16_t fieldId;
  uint16_t symbolId;
  uint32_t choiceId;
  uint64_t hasValue;
  const char* name;
  uint64_t value;
};
static_assert(sizeof(ValueNameEntry) == 32);
static_assert(offsetof(ValueNameEntry, name) == 16 && offsetof(ValueNameEntry, value) == 24);

// A constraint message by symbol.
struct MessageEntry {
  uint16_t symbolId;
  uint16_t stringId;         // string of the model's resource library
  uint16_t captionStringId;  // 0: the box shows the printer name
  uint16_t zero;
  const char* name;
  uint64_t zero2;
};
static_assert(sizeof(MessageEntry) == 24);

struct OptionNode;
struct FieldDescriptor;
struct FieldEntry;

// A dialog control row. The catalogue holds the static columns; each context
// owns a copy whose run-time members binding fills.
struct ControlRecord {
  uint16_t symbolId;         // the item: its symbol names the field and option
  uint16_t controlId;        // dialog item id in the page's template
  uint16_t controlType;      // key of the control-type table
  uint16_t secondControlId;  // 0 in the catalogue; binding makes it the control id
  uint16_t helpId;           // context-help topic, 0 = none
  uint16_t tooltipStringId;  // 0 = none
  uint16_t infoStringId;     // shown by the information icon while disabled
  int16_t linkedId;          // control (or radio item) this one activates or follows
  uint16_t command;          // settings command run after a change, 0 = none
  uint16_t reserved0[3];
  const OptionNode* optionNode;  // run time: the option that constrains it
  union {
    const FieldDescriptor* descriptor;  // catalogue row
    FieldEntry* entry;                  // run time: the context's entry
  } field;
  WNDPROC savedWindowProc;      // before subclassing; 0 until attached
  const uint16_t* extraRecord;  // first word is its kind (a plain id array for the check list)
  uint32_t flagWord;            // behaviour bits
  uint16_t state;               // bits 0-1 hidden, 2-3 disabled
  uint16_t reserved1;
  HWND window;               // run time: the control's window on the open page
  uint32_t runtimeFlags;     // bit 0 alternative information applies, bit 1 skip next list re-init
  uint16_t altInfoStringId;  // shown instead of infoStringId while its switch field is on
  uint16_t switchField;      // field id of that switch, 0 = none
};
static_assert(sizeof(ControlRecord) == 80);
static_assert(offsetof(ControlRecord, command) == 16 && offsetof(ControlRecord, optionNode) == 24 &&
              offsetof(ControlRecord, field) == 32 && offsetof(ControlRecord, savedWindowProc) == 40 &&
              offsetof(ControlRecord, extraRecord) == 48 && offsetof(ControlRecord, flagWord) == 56 &&
              offsetof(ControlRecord, state) == 60 && offsetof(ControlRecord, window) == 64 &&
              offsetof(ControlRecord, runtimeFlags) == 72 && offsetof(ControlRecord, altInfoStringId) == 76 &&
              offsetof(ControlRecord, switchField) == 78);

// Control-row bits the common library and the dialogs share.
inline constexpr uint16_t kControlHiddenBits = 0x3;
inline constexpr uint16_t kControlDisabledBits = 0xC;
inline constexpr uint32_t kControlAltInfoApplies = 0x1;
inline constexpr uint32_t kControlSkipListReinit = 0x2;

// Page flags of pages.def: the pages of the document and of the device sheet.
inline constexpr uint32_t kDocumentPageFlag = 0x1;
inline constexpr uint32_t kDevicePageFlag = 0x2;

// A dialog page row with its control rows.
struct PageRecord {
  uint16_t pageId;
  uint16_t symbolId;
  uint32_t flags;
  const char* name;  // the page symbol
  ControlRecord* controls;
  uint16_t controlCount;
  uint16_t reserved16;
  uint32_t helpTopicId;    // 0 when the page has no help topic
  HWND window;             // run time: the page window while it exists
  uint32_t openAsDialog;   // run time: opened as a dialog, not a sheet page
  uint32_t applyAccepted;  // run time: accepted the apply its sheet has under way
  uint64_t reserved64;
};
static_assert(sizeof(PageRecord) == 56);
static_assert(offsetof(PageRecord, controls) == 16 && offsetof(PageRecord, controlCount) == 24);

// A row of the model table: the printer driver names this driver serves.
struct ModelTableRow {
  const WCHAR* name;
  uint64_t zero;
  uint32_t capabilities;
  uint32_t reserved;
};
static_assert(sizeof(ModelTableRow) == 24);

// The model constants: 67 64-bit slots, copied into every context.
struct ModelInfo {
  uint64_t devmodeSpecVersion;       // 0
  uint64_t driverVersion;            // 1
  const WCHAR* userIniName;          // 2
  const WCHAR* resourceDllName;      // 3
  uint64_t defaultFields;            // 4
  uint64_t maxCopies;                // 5
  uint64_t carried6, carried7;       // 6, 7
  uint64_t capabilityValue;          // 8
  uint64_t resolutionCapability;     // 9
  uint64_t carried10;                // 10
  uint64_t publicDefaults[13];       // 11 to 23: dmOrientation ... dmCollate
  const WCHAR* defaultPaperName;     // 24
  uint64_t icmDefaults[4];           // 25 to 28: dmICMMethod, dmICMIntent, dmMediaType, dmDitherType
  uint64_t carried29[4];             // 29 to 32
  uint64_t privateTag;               // 33
  uint64_t carried34;                // 34
  uint64_t privateVersion;           // 35
  uint64_t modelCode;                // 36
  uint64_t driverType;               // 37
  uint64_t validatorDefaults[8];     // 38 to 45
  uint64_t carried46;                // 46
  const WCHAR* versionText1;         // 47
  const WCHAR* versionText2;         // 48
  const WCHAR* defaultDriverName;    // 49
  const char* empty50;               // 50
  const WCHAR* modelListIniName;     // 51
  const WCHAR* libraryName52;        // 52
  const WCHAR* excLibraryName;       // 53
  uint64_t none54;                   // 54
  const WCHAR* dataLibraryName;      // 55
  const char* empty56;               // 56
  const WCHAR* descriptionVersion;   // 57
  uint64_t settingsFileVersion;      // 58
  uint64_t customPaperLimits[4];     // 59 to 62: least/greatest width, least/greatest length
  const WCHAR* installIniName;       // 63
  const CatalogueTable* modelTable;  // 64
  uint64_t carried65, carried66;     // 65, 66
};
static_assert(sizeof(ModelInfo) == 536);
static_assert(offsetof(ModelInfo, publicDefaults) == 11 * 8);
static_assert(offsetof(ModelInfo, privateTag) == 33 * 8);
static_assert(offsetof(ModelInfo, modelCode) == 36 * 8);
static_assert(offsetof(ModelInfo, defaultDriverName) == 49 * 8);
static_assert(offsetof(ModelInfo, descriptionVersion) == 57 * 8);
static_assert(offsetof(ModelInfo, customPaperLimits) == 59 * 8);
static_assert(offsetof(ModelInfo, modelTable) == 64 * 8);

struct ContextWorkArea;
struct DescriptionBlock;
struct SettingsRecord;

// The catalogue: the same fifteen 64-bit members, in the same order, as a
// settings context (context.h); the context is cloned from it.
struct SettingsCatalogue {
  HANDLE printer;
  HANDLE secondHandle;
  uint64_t currentPageId;
  const CatalogueTable* fields;       // FieldDescriptor rows
  const CatalogueTable* pages;        // PageRecord rows
  const CatalogueTable* symbols;      // SymbolEntry rows
  const CatalogueTable* valueNames1;  // ValueNameEntry rows
  const CatalogueTable* valueNames2;  // ValueNameEntry rows
  const CatalogueTable* messages;     // MessageEntry rows
  const ModelInfo* modelInfo;
  SettingsRecord* record;           // none in the catalogue
  DescriptionBlock* optionModel;    // none in the catalogue
  const ContextWorkArea* workArea;  // all-zero template
  HMODULE resourceModule1;
  HMODULE resourceModule2;
};
static_assert(sizeof(SettingsCatalogue) == 120);

const SettingsCatalogue* GetSettingsCatalogue();
