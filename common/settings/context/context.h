// The settings context: everything the system knows about one printer for
// one call, cloned from the catalogue. Creating, parking and destroying one
// is session/contexts.h.
#pragma once
#include "settings/catalogue/catalogue.h"
#include "settings/library/global_memory.h"

// The settings buffer: the DEVMODE (0), block 2 (1236) and block 3 (6500).
struct SettingsRecord {
  BYTE bytes[kSettingsRecordSize];
};
static_assert(sizeof(SettingsRecord) == 10684);

// Owned by a FieldEntry: the value map and the field name of its descriptor.
struct FieldEntryExtra {
  const ValueMapItem* valueMap;
  const WCHAR* name;
};

// A context's copy of one FieldDescriptor: eleven 64-bit members.
struct FieldEntry {
  uint64_t id;
  uint64_t symbolId;
  uint64_t type;
  uint64_t offset;
  uint64_t storageClass;
  const WCHAR* iniSection;
  const WCHAR* iniKey;
  uint64_t selector;
  uint64_t state;  // bits 0-9: the membership groups; bits 0-1 the changed state
  FieldEntryExtra* extra;
  uint64_t updateMask;  // 32 bits used; bits under 0x11F0000 become pending update flags
};
static_assert(sizeof(FieldEntry) == 88);
static_assert(offsetof(FieldEntry, state) == 64 && offsetof(FieldEntry, updateMask) == 80);

// Update-mask bits that a write adds to the pending update flags.
constexpr uint32_t kPendingUpdateBits = 0x11F0000;

struct SettingsContext;
struct FeatureModule;
struct QueryApiBuffer;
struct NumericEditKey;

// What a property sheet of the user interface hands its commit: the sheet
// kind (1 document, 2 device), the caller's input and output DEVMODE, the
// common property-sheet callback with its handle, and the apply mark. The
// caller's fMode is the work area's docPropertiesMode.
struct SheetCommitState {
  WORD kind;
  const DEVMODEW* input;
  DEVMODEW* output;
  void* callback;
  HANDLE callbackHandle;
  DWORD applying;
  DWORD applied;                // 1 once the user applied the settings
  DWORD devicePageApplied;      // 1 once the device settings were stored during the sheet
  DWORD canWritePrinter;        // device sheet: 0 without the right to store printer settings
  DWORD comInitialized;         // 1 while the context holds a CoInitialize
  WORD firstPageId;             // template of the first page initialised
  SettingsRecord* savedRecord;  // document sheet: the settings as the printer's configuration made them
  DWORD sortOnOpen;             // document sheet: the sort setting once the caller's DEVMODE was taken
};

// Values an installer hands over in the install INI "KQ00C170.ini".
struct InstallIniSettings {
  BYTE userCodeUse;      // "UserCode"
  BYTE userCodeFixed;    // "UserCodeFIX"
  WCHAR userCode[9];     // "UserCodeString", at most 8 characters
  WORD displayLanguage;  // "DispLang": a row of the language table
  WORD defaultPaper;     // "DefPaper": DMPAPER_LETTER or DMPAPER_A4
  WORD defaultUnit;      // "DefUnit": 0 millimetres, 1 inches
  WORD region;           // the user's country zone: 1, 2, 5 or 0
};
static_assert(sizeof(InstallIniSettings) == 28);

// What applying the batch installation file leaves for later steps.
struct BatchInstallState {
  DWORD userCodeApplied;  // 1 when the batch file set or cleared the user code
  DWORD userCodeRefresh;  // the user code must be refreshed
  BYTE identityMask;      // bits: 0 mode, 1 secure mode, 2 network key, 3 key cleared, 4 user name, 5 name cleared
};

// The context's option modules: its copy of the module rows.
struct ModuleList {
  FeatureModule* rows;
  int32_t count;
};

// The job-control companion bound to a context: its module, entry points,
// operation table, negotiated version and open session.
struct JobControlBinding {
  HMODULE module;
  void* session;             // null when no session is open
  FARPROC getInterface;      // "JCGetInterface"
  FARPROC disposeInterface;  // "JCDisposeInterface"
  void* const* operations;   // the JobControlInterface the companion handed out
  WORD version;
};

// The substitution table that was in the settings when the font page first
// replaced it: its reference (font_table_refs.h) and count, kept so that an
// undo can go back to it.
struct KeptFontTable {
  uint32_t reference;  // 0 while nothing is kept
  int16_t count;
  uint16_t reserved;
};
static_assert(sizeof(KeptFontTable) == 8);

constexpr int kNameChars = 260;
constexpr int kSectionChars = 261;
constexpr int kTextBufferChars = 1025;
constexpr int kLanguageCodeChars = 16;
constexpr int kPresetBuffers = 16;
constexpr int kStampListSlots = 32;  // the most stamps a stamp list shows
constexpr int kModelNameChars = 33;
constexpr int kPredicateFieldSlotCount = 96;

// A paper save slot of the graphics library: {saved flag; zdmOutPaperSize;
// zdmFuncSelectScale; zdmScaleType}.
struct PaperSaveSlot {
  uint32_t saved;
  uint32_t outPaperSize;
  uint32_t selectScale;
  uint32_t scaleType;
};

// A user paper size: the ten registered sizes, the free size and the output
// free size, in 1200-dpi dots.
struct FreeSizeSlot {
  char defaultName[64];
  char defaultNameCopy[64];
  char name[64];
  int32_t width;
  int32_t length;
  uint16_t tray;
  uint16_t orientation;
};
static_assert(sizeof(FreeSizeSlot) == 204);
constexpr int kUserSizeSlotCount = 12;

// The six colour adjustments of the illustration's pictures, 50 meaning no
// change.
struct PictureAdjustments {
  int32_t brightness;
  int32_t contrast;
  int32_t saturation;
  int32_t red;
  int32_t green;
  int32_t blue;
};

// The picture state of the user interface's illustration painter.
struct PictureState {
  int32_t buffering;       // composing off-screen
  int32_t stretchOnFlush;  // a base picture set the size to stretch from
  HDC memoryDC;            // the off-screen composition, while it exists
  HBITMAP memoryBitmap;
  HGDIOBJ memoryPrevious;  // what the memory device context held before
  int32_t baseWidth;
  int32_t baseHeight;
  COLORREF background;  // the page background behind key pixels
  PictureAdjustments adjustments;
  int32_t adjustedBase;   // the next base picture is drawn colour-adjusted
  HBITMAP previewBitmap;  // picture 0: taken (and freed) by its drawing
  HDC sharedTarget;       // replaces the window's device context when set
};
static_assert(sizeof(PictureState) == 88 && offsetof(PictureState, previewBitmap) == 72);

// The preset list as the sheet's lists last showed it, and the entry a user
// picked from it: the maintenance dialog's changes and an overwrite find that
// entry again by its file and name (names may repeat), wherever other
// sheets moved it since. An entry is known by a hash of the two, its
// identity.
struct PresetPicks {
  int32_t shownCount;
  int32_t pickedIndex;             // where the picked entry stood
  uint64_t shown[kPresetBuffers];  // the entries shown, in list order
  uint64_t picked;                 // 0: none picked
  // The entry whose name the maintenance dialog open now saved last: a
  // name it shares is told on that entry, the one the user is naming.
  int32_t namedIndex;
  int32_t reserved;
  uint64_t named;  // 0: none named
};
static_assert(sizeof(PresetPicks) == 8 + 8 * kPresetBuffers + 8 + 16);

// The stamps the stamp list showed when it was last filled, each as a hash
// of its stored entry (every key and value of its section), in list order:
// a Delete finds the entry it shows still stored at its place, or deletes
// nothing (two stamps may share a name).
struct StampsShown {
  int32_t count;
  int32_t reserved;
  uint64_t entries[kStampListSlots];
};
static_assert(sizeof(StampsShown) == 8 + 8 * kStampListSlots);

// The preset whose settings the sheet holds (a refused load applies nothing,
// so it stays), and the preset whose load was refused last with the message
// that said why; each as its index then and its entry's identity (the hash
// of its file and name, as the picks know entries), by which a move
// is followed and a new preset given a deleted one's file is told apart.
struct HeldPreset {
  int32_t index;  // held; with entry 0: none
  int32_t refusedIndex;
  uint64_t entry;
  uint64_t refused;  // 0: no refusal since the last load applied
  uint32_t refusedMessage;
  int32_t reserved;
};
static_assert(sizeof(HeldPreset) == 32);

// What the page and dialog procedures keep between messages: the layout and
// apply guards, the last command, the context-help menu, the tooltip and the
// value operations' guards.
struct DialogState {
  DWORD layoutPending;        // 1 from a page's WM_INITDIALOG until its layout pass ran
  DWORD applyInProgress;      // 1 while PSN_APPLY is handled
  DWORD lockSettingsChanged;  // administrator locks were edited since the last apply
  WORD lastCommandId;         // low word of the last WM_COMMAND's wParam
  HMENU helpMenu;             // the one-item context-help menu (HTML Help files only)
  HWND helpMenuTarget;        // the control the menu was opened for
  HWND tooltipWindow;         // the tooltip popup, while it exists
  HWND tooltipTarget;         // the control window the tooltip is armed for
  DWORD tooltipTimerPending;  // the show timer runs
  WORD tooltipControlId;
  DWORD refreshGuard;     // 1 while RefreshPage runs
  DWORD ruleDialogGuard;  // 1 while a rule's follow-up dialog is open
  const OptionNode* ruleDialogOption;
  int32_t freeSizeSlot;        // the free-size slot the slot dialog's edits belong to
  DWORD fileOperation;         // what the file dialog's hook chose: 0, 5001 save, 5002 import, 5003 delete
  char savedDriverVersion[9];  // the real wdmDriverVersion while a version dialog shows a substitute; empty: none
  NumericEditKey* numericEditKey;  // the innermost key a numeric edit is taking, while it takes it; null: none
};

// The context's 18552-byte work area. Members in their order in the block; the
// tail is kept for members of the user interface and later services.
struct ContextWorkArea {
  WCHAR iniPath[MAX_PATH];                 // user-settings INI path
  SettingsRecord* undo[3];                 // newest first
  DWORD docPropertiesMode;                 // mode of the request that opened the context
  DWORD dirty;                             // 1 after any field write, 0 after an undo restore
  WORD openMode;                           // low 8 bits of the open flags
  WCHAR languageCode[kLanguageCodeChars];  // help / language code
  WCHAR driverName[kNameChars];
  WCHAR textBuffer[kTextBufferChars];  // scratch text
  WCHAR printerName[kNameChars];       // also the printer's INI section
  WCHAR savedSection[kSectionChars];   // printer section while another is in use
  DWORD updateFlags[4];                // undo levels 0, 1, 2 and the current state
  KeptFontTable keptFontTable;         // the substitution table the font page first replaced
  DWORD loadFlags;                     // flags of the last DEVMODE load
  void* presets[kPresetBuffers];       // preset snapshots
  SettingsRecord* initialCopy;
  void* chapterCache;
  DWORD useMutex;            // 0 when opened with flag 0x100
  DWORD checkAdministrator;  // 0 when opened with flag 0x200
  DWORD kind;                // the opener's kind
  ModuleList* modules;
  SettingsRecord* defaultCopy;
  DWORD modelCapabilities;
  DWORD remote;      // 0 unknown, 1 through a server, 2 local
  DWORD attributes;  // PRINTER_INFO_2 Attributes
  DWORD attributesCached;
  DWORD chapterLoaded;
  QueryApiBuffer* queryApi;         // set only by the query interface
  HBRUSH buttonFaceBrush;           // made at binding; the user-interface library deletes both
  HBRUSH whiteBrush;                // with the context
  WCHAR driverDirectory[MAX_PATH];  // driver folder with its "\", rebuilt at every use
  WCHAR modelListIniPath[MAX_PATH];
  WCHAR modelName[kModelNameChars];                           // from the model-list INI
  WORD defaultPaper;                                          // DMPAPER_LETTER or DMPAPER_A4, from the user's country
  WORD defaultUnit;                                           // 1 inch, 0 millimetre
  WORD localeZone;                                            // 0, 1, 2 or 5
  DWORD lastError;                                            // error code of the last failed operation
  FieldEntry* predicateFieldSlots[kPredicateFieldSlotCount];  // field entries the predicates cache
  int16_t constraintStackTop;                                 // values held by the evaluator's stack
  int32_t* constraintStack;                                   // the evaluator's 256 values, or none
  FreeSizeSlot userSizes[kUserSizeSlotCount];                 // slots of the user-size table
  JobControlBinding jobControl;
  SheetCommitState sheet;
  int32_t signedNumberFormat;     // non-zero: numbers are shown with a leading minus sign
  PaperSaveSlot paperSlots[2];    // paper settings the graphics library sets aside
  DWORD freeSizeRefresh;          // set by the dialogs: the free-size dialog reloads its slots
  BYTE savedColorMatching[4];     // colour-matching choices of fields 133, 981, 982, 983
  BYTE savedColorMatchingFlags;   // bit n: savedColorMatching[n] holds a value
  InstallIniSettings installIni;  // the install INI values while the context lives
  BatchInstallState batchInstall;
  DWORD subDialogOpen;               // 1 while the option dialog is shown on its own, outside the sheets
  DWORD subDialogResult;             // what the last sub-dialog reported (1 accepted)
  WCHAR installerIniPath[MAX_PATH];  // driver folder + the model's installer INI
  WCHAR batchIniPath[MAX_PATH];      // the batch installation file
  WCHAR helpFilePath[MAX_PATH];      // the help file of the pages' context help
  WORD groupLabelStringId;           // pending label of an owner-drawn control; 0xFFFF none shown
  WORD adjustPositionFieldId;        // pending adjust-position field of the numeric filter
  PictureState pictures;
  HCURSOR handCursor;         // resource cursor 8000, loaded at binding; null when missing
  HCURSOR pressedHandCursor;  // resource cursor 8001
  HCURSOR savedCursor;        // the cursor before the hand was set; null when none
  COLORREF buttonFaceColour;  // COLOR_BTNFACE at binding
  int32_t pendingRepaint;     // a page repaint is due
  DialogState dialogs;
  // The free-size slots as their sections held them when last read or
  // written: a save writes only the slots that differ from these.
  FreeSizeSlot storedUserSizes[kUserSizeSlotCount];
  PresetPicks presetPicks;
  StampsShown stampsShown;
  HeldPreset heldPreset;
  // The held preset as Preset Maintenance opened, followed through this
  // sheet's own renames while it is open: an Escape, which takes the
  // dialog's changes to the settings back, holds it again.
  HeldPreset heldAsOpened;
  BYTE reserved[18552 - 5576 - 8 * kPredicateFieldSlotCount - 16 - 204 * kUserSizeSlotCount -
                sizeof(JobControlBinding) - sizeof(SheetCommitState) - 4 - 2 * sizeof(PaperSaveSlot) - 9 -
                sizeof(InstallIniSettings) - sizeof(BatchInstallState) - 8 - 3 * MAX_PATH * sizeof(WCHAR) -
                2 * sizeof(WORD) - 7 - sizeof(PictureState) - 3 * sizeof(HCURSOR) - 8 -
                sizeof(DialogState) - 204 * kUserSizeSlotCount - sizeof(PresetPicks) -
                sizeof(StampsShown) - 2 * sizeof(HeldPreset)];
};
static_assert(offsetof(ContextWorkArea, driverDirectory) == 4456);
static_assert(offsetof(ContextWorkArea, predicateFieldSlots) == 5576);
static_assert(offsetof(ContextWorkArea, constraintStack) == 5576 + 8 * kPredicateFieldSlotCount + 8);
static_assert(offsetof(ContextWorkArea, userSizes) == 5576 + 8 * kPredicateFieldSlotCount + 16);
static_assert(offsetof(ContextWorkArea, jobControl) == 5576 + 8 * kPredicateFieldSlotCount + 16 + 204 * kUserSizeSlotCount);
static_assert(sizeof(JobControlBinding) == 48);
static_assert(offsetof(ContextWorkArea, paperSlots) ==
              offsetof(ContextWorkArea, signedNumberFormat) + 4);
static_assert(sizeof(ContextWorkArea) == 18552);

// A settings context: the catalogue's fifteen members, with private copies of
// the field and page tables and of the ModelInfo.
struct SettingsContext {
  HANDLE printer;                 // the caller's; never closed here
  HANDLE secondHandle;            // the caller's
  uint64_t currentPageId;         // low 16 bits: the page the dialogs show
  CatalogueTable* fields;         // FieldEntry rows
  CatalogueTable* pages;          // PageRecord rows with their own ControlRecord rows
  const CatalogueTable* symbols;  // shared with the catalogue
  const CatalogueTable* valueNames1;
  const CatalogueTable* valueNames2;
  const CatalogueTable* messages;
  ModelInfo* modelInfo;
  SettingsRecord* record;         // none for open modes above 3
  DescriptionBlock* optionModel;  // owned by the description cache
  ContextWorkArea* workArea;
  HMODULE resourceModule1;
  HMODULE resourceModule2;
};
static_assert(sizeof(SettingsContext) == 120);
static_assert(offsetof(SettingsContext, record) == offsetof(SettingsCatalogue, record));
static_assert(offsetof(SettingsContext, workArea) == offsetof(SettingsCatalogue, workArea));

// Open flags.
constexpr DWORD kOpenModeMask = 0xFF;
constexpr DWORD kOpenNoMutex = 0x100;
constexpr DWORD kOpenNoAdminCheck = 0x200;
constexpr DWORD kOpenLoadStored = 0x400;
constexpr DWORD kOpenReuseAnyFlags = 0x800;
constexpr DWORD kOpenReuseByName = 0x1000;

// Kinds of openers.
constexpr DWORD kKindUserInterface = 0x80000000;
constexpr DWORD kKindDocumentProperties = 0x2000000;
constexpr DWORD kKindDeviceCapabilities = 0x1000000;
constexpr DWORD kKindConstraintSession = 0x100000;
constexpr DWORD kKindQueryInterface = 0x200000;
constexpr DWORD kKindGraphics = 0x20000000;
constexpr DWORD kKindGraphicsAsPassed = 0x10000;
constexpr DWORD kKindSharedDirectory = 0x40000;

// Deletes the two brushes that binding the dialogs' controls made.
void DeleteDialogBrushes(SettingsContext* ctx);
const ModelTableRow* FindModelEntry(const SettingsContext* ctx, const WCHAR* driverName);
int GetModelTableCount(const SettingsContext* ctx);
const ModelTableRow* GetModelTableRow(const SettingsContext* ctx, int index);
