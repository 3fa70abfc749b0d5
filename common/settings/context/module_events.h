// Module commands and events raised around stored settings and undo, with the
// data records they carry (sequences of 64-bit words).
#pragma once
#include <cstdint>

struct FieldEntry;

constexpr int kModuleEventControlState = 3;   // {control, page, state, settled}: a module may decide the state
constexpr int kModuleEventSaveField = 4;      // {mode, entry, out skip}
constexpr int kModuleEventLoadField = 5;      // {mode, entry, out skip}
constexpr int kModuleEventSettingsFileField = 6;  // {entry, out skip}
constexpr int kModuleEventValidate = 11;      // none
constexpr int kModuleEventCopyListCounters = 15;  // {source INI, destination INI, keep count}
constexpr int kModuleEventSettingsFileDone = 24;  // {flags, file path}
constexpr int kModuleEventAfterMerge = 13;    // none
constexpr int kModuleEventLoaded = 18;        // {block selector, mode}
constexpr int kModuleEventSaved = 23;         // {block, mode}
constexpr int kModuleEventUndoPushed = 26;    // none
constexpr int kModuleEventUndoPopped = 27;    // none
constexpr int kModuleEventResolutionList = 30;  // {out flag}: non-zero offers every resolution
constexpr int kModuleEventListAllSources = 33;  // {out flag}: non-zero lists disabled paper sources too
constexpr uint16_t kModuleCommandCaptureLocks = 312;

// Events of the pages and dialogs.
constexpr int kModuleEventSecretClick = 14;       // {page, control}: Ctrl+Shift right double click
constexpr int kModuleEventDialogButton = 25;      // {page, control, id}: a sub-dialog closes
constexpr int kModuleEventDocumentApplied = 28;   // none
constexpr int kModuleEventSubDialogCancelled = 34;  // the sub-dialog's page record: its changes rolled back
constexpr int kModuleEventSubDialogAccepted = 35;   // the sub-dialog's page record: its changes kept
constexpr int kModuleEventValueRefused = 42;      // none
constexpr int kModuleEventRuleDialog = 47;        // {page, option node}
constexpr int kModuleEventNumericStep = 55;       // {control, new value}: an arrow key stepped a numeric edit
constexpr int kModuleEventSliderReversed = 58;    // {control, out answer}: non-zero runs the slider reversed
constexpr int kModuleEventLocksApplying = 60;     // none
constexpr int kModuleEventLocksApplied = 59;      // none
constexpr int kModuleEventLockDefaultSaved = 61;  // none
constexpr int kModuleEventLockDefaultKept = 62;   // none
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
