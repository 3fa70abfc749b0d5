// Module commands and events raised around stored settings and undo, with the
// data records they carry (sequences of 64-bit words).
#pragma once
#include <cstdint>

struct FieldEntry;

// Module events, by the number the option modules' notification procedures
// are offered; the comment gives the data record.
constexpr int kModuleEventCreated = 1;                // none: the context's module list was made
constexpr int kModuleEventDestroying = 2;             // none: the context's module list goes
constexpr int kModuleEventControlState = 3;           // {control, page, state, settled}: a module may decide the state
constexpr int kModuleEventSaveField = 4;              // {mode, entry, out skip}
constexpr int kModuleEventLoadField = 5;              // {mode, entry, out skip}
constexpr int kModuleEventSettingsFileField = 6;      // {entry, out skip}
constexpr int kModuleEventPaperPicture = 7;           // PaperPictureEvent: a paper is shown
constexpr int kModuleEventChapterTrayFlag = 8;        // {device tray attributes, set, out answer}
constexpr int kModuleEventChapterTrayFromDevice = 9;  // {device tray attributes, tray value, tray-function byte}
constexpr int kModuleEventTrayParseStarts = 10;       // none: the device's trays are about to be read
constexpr int kModuleEventValidate = 11;              // none
constexpr int kModuleEventLoadData = 12;              // {in/out result, starting at 1}: the modules load their lists
constexpr int kModuleEventAfterMerge = 13;            // none
constexpr int kModuleEventCopyListCounters = 15;      // {source INI, destination INI, keep count}
constexpr int kModuleEventDecorateString = 16;        // {string id, text buffer}
constexpr int kModuleEventQueryDevice = 17;           // {window, out answered}
constexpr int kModuleEventLoaded = 18;                // {block selector, mode}
constexpr int kModuleEventExtendedTrayParse = 21;     // {out}: non-zero reads the extended tray items
constexpr int kModuleEventBidiReplyTaken = 22;        // none: a status reply was taken
constexpr int kModuleEventSaved = 23;                 // {block, mode}
constexpr int kModuleEventSettingsFileDone = 24;      // {flags, file path}
constexpr int kModuleEventUndoPushed = 26;            // none
constexpr int kModuleEventUndoPopped = 27;            // none
constexpr int kModuleEventResolutionList = 30;        // {out flag}: non-zero offers every resolution
constexpr int kModuleEventReplacementValue = 32;      // ReplacementValueEvent: a value the field cannot take
constexpr int kModuleEventListAllSources = 33;        // {out flag}: non-zero lists disabled paper sources too
constexpr int kModuleEventRepairProfiles = 36;        // none: the colour-profile fields are checked again
constexpr int kModuleEventJobSettings = 37;           // none: a job's settings pass starts
constexpr int kModuleEventFreeSizeTaken = 44;         // {DEVMODE}: a free size was taken from it
constexpr int kModuleEventFreeSizeDevmode = 45;       // {DEVMODE, out handled}: the free size goes into it
constexpr int kModuleEventInstallFinished = 48;       // none
constexpr int kModuleEventConnectionModel = 49;       // {model record}
constexpr int kModuleEventDevmodeLoaded = 52;         // none: a DEVMODE became the settings
constexpr int kModuleEventFieldsDerived = 53;         // none: the dependent fields were derived
constexpr int kModuleEventDefaultFitPaperSize = 54;   // {out}: non-zero offers the default fit size
constexpr int kModuleEventPictureAdjustment = 56;     // PictureAdjustmentEvent: a module adjusts a layer
constexpr int kModuleEventApplySettingLocks = 59;     // none
constexpr int kModuleEventApplyResolutionLock = 60;   // none
constexpr int kModuleEventPackagePresetFiles = 63;    // the package path: its preset files are installed
constexpr int kModuleEventPackageQualityFiles = 64;   // the package path: its quality files are installed
constexpr int kModuleEventDemandDeviceQuery = 65;     // {out ask}
constexpr uint16_t kModuleCommandCaptureLocks = 312;

// Events of the free-size dialogs' length boxes, each {control, value or
// out value}: the custom paper module keeps the inch fields in step.
constexpr int kModuleEventShownLength = 38;   // {control, out value}: the length a box shows
constexpr int kModuleEventTypedLength = 39;   // {control, value}: a length typed in a box
constexpr int kModuleEventStoredLength = 40;  // {control, out value}: the length a box stores
constexpr int kModuleEventNewLength = 41;     // {control, dots}: a box's new length
constexpr int kModuleEventSpinLength = 43;    // {control, value}: a spin stepped a length
constexpr int kModuleEventSpinRange = 46;     // {control, out maximum, out minimum, out valid}
constexpr int kModuleEventFreeSizeBox = 51;   // {control, out}: non-zero for a box of the free size

// Events of the pages and dialogs.
constexpr int kModuleEventSecretClick = 14;         // {page, control}: Ctrl+Shift right double click
constexpr int kModuleEventDialogButton = 25;        // {page, control, id}: a sub-dialog closes
constexpr int kModuleEventDocumentApplied = 28;     // none
constexpr int kModuleEventSubDialogCancelled = 34;  // the sub-dialog's page record: its changes rolled back
constexpr int kModuleEventSubDialogAccepted = 35;   // the sub-dialog's page record: its changes kept
constexpr int kModuleEventValueRefused = 42;        // none
constexpr int kModuleEventRuleDialog = 47;          // {page, option node}
constexpr int kModuleEventNumericStep = 55;         // {control, new value}: an arrow key stepped a numeric edit
constexpr int kModuleEventSliderReversed = 58;      // {control, out answer}: non-zero runs the slider reversed
constexpr int kModuleEventLockDefaultSaved = 61;    // none
constexpr int kModuleEventLockDefaultKept = 62;     // none
constexpr int kModuleEventControlRefresh = 66;      // {page, control}: a control is brought up to date
constexpr int kModuleEventControlShown = 67;        // the control record: it was shown
constexpr uint16_t kModuleCommandDocumentApply = 326;

struct PageCommandEvent {
  void* page;     // PageRecord
  void* control;  // ControlRecord, or the option node for event 47
  uint64_t id;    // the command id (event 25)
};
static_assert(sizeof(PageCommandEvent) == 24);

// A control and a word: the value it takes, or a module's answer.
struct ControlWordEvent {
  void* control;  // ControlRecord
  uint64_t word;
};
static_assert(sizeof(ControlWordEvent) == 16);

struct StoreFieldEvent {
  uint64_t mode;
  FieldEntry* entry;
  uint64_t skip;  // a module sets 1 to keep the field out
};
static_assert(sizeof(StoreFieldEvent) == 24);

struct StorePassEvent {
  uint64_t block;
  uint64_t mode;
};
