// The chapter dialog and the lists and tray combos of the inserted-sheet
// dialogs: pages added from the page-range text, entries deleted, the
// owner-drawn chapter lists and the undo snapshot of the list.
#pragma once
#include <windows.h>
#include <cstdint>
#include "persistence/modules/chapter_module.h"

struct SettingsContext;
struct PageRecord;
struct ControlRecord;

// The user-interface row's command procedure: add (300), delete (301) and
// delete all (302) while the chapter dialog is open, and the common chapter
// commands (303 to 307). 1 when carried out.
int ChapterModuleDialogCommand(SettingsContext* ctx, uint16_t code, void* privateData);
// Merges `count` ascending pages (numbers holds count + 1 slots: a 0 is put
// after them) into the chapter list with the dialog's kind, tray and print.
// A refusal shows its message, leaves the list as it was and focuses the
// page-range edit; either way the list is redrawn. 0 accepted, else the
// message id.
int ApplyChapterPages(SettingsContext* ctx, PageRecord* page, int32_t* numbers, int count,
                      const WCHAR (*texts)[kChapterRangeChars]);
// The trays of copy and range entries, in order of first use, at most eight
// of each, with their counts.
void AssignChapterTrays(SettingsContext* ctx);
// wdmChapterNum.
int GetChapterCount(SettingsContext* ctx);
// Draws one row of a chapter list (the read-only one on page 1042 greyed).
void DrawChapterListItem(SettingsContext* ctx, PageRecord* page, ControlRecord* control, const DRAWITEMSTRUCT* item);
// Fills a tray combo with the offered trays and marks the default tray with
// string `markId` when the bidirectional function bits have `bidiBit`.
void FillDefaultTrayCombo(SettingsContext* ctx, PageRecord* page, ControlRecord* combo, uint16_t defaultTrayField,
                          uint32_t bidiBit, UINT markId);
// The chapter tray combo: up to three default trays (as wdmChapterTrayMax
// reaches), each marked while the printer reports it or sets the tray apart
// for chapter sheets.
void FillChapterTrayCombo(SettingsContext* ctx, PageRecord* page, ControlRecord* combo);
