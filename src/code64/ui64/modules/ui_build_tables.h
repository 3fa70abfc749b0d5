// The tables and record bytes that the user-interface build answers the
// common code and the pages with.
#pragma once
#include <windows.h>
#include <cstdint>
#include "settings/catalogue/static_tables.h"

// The sixteen custom media with their choice, quota, name and name
// character-set fields, then a zero row (the common library's table).
using CustomMediaFieldEntry = CustomMediaSlot;
const CustomMediaFieldEntry* GetCustomMediaFieldTable();

// Built-in function id (a choice of wdmBuiltInFunc) to the field it names,
// 1991 rows ended by a zero id (the common library's lock vocabulary).
using BuiltInFunctionFieldEntry = LockVocabularyEntry;
const BuiltInFunctionFieldEntry* GetBuiltInFunctionFieldTable();

struct NupTableEntry {
  uint32_t nupKind;  // value of zdmNUPPOSTKind
  uint32_t pagesPerSheet;
};
// The five n-up kinds; *count gets 5 when given.
const NupTableEntry* GetNupTable(int* count);

// 0 for the read-only dialogs 1020 and 1025: closing them with OK marks
// nothing changed.
int DoesDialogMarkChanged(int dialogId);

// The private part: 220 bytes behind the DEVMODE's start.
BYTE* GetDevmodePrivateArea(DEVMODEW* devmode);
// The machine-type bits at DEVMODE offset 810 (bit 0 colour, bit 1 feed,
// bits 2-7 the further types) and zdmNUPPOSTKind at offset 446.
BYTE UiGetRecordMachineTypeBits(const DEVMODEW* devmode);
BYTE UiGetRecordNupPostKind(const DEVMODEW* devmode);
short GetDevmodeColor(const DEVMODEW* devmode);
