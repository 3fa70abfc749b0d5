// The font substitution dialogs (1009 and 4004): one line per TrueType face
// with the device font that replaces it, the device-font list to choose from,
// and the table written back into the settings after every choice.
#pragma once
#include <windows.h>
// FontSubstitutionMessageProc, the module's window-message procedure, serves
// the controls of dialogs 1009 and 4004 and answers 0 on any other page.
#include "ui64/modules/module_procedures.h"

struct SettingsContext;
struct PageRecord;
struct ControlRecord;

// What AddFontFamilyEntry fills: the substitution list (control 2385) or a
// font combo box; text is the work area's shared text buffer.
struct FontEnumContext {
  SettingsContext* ctx;
  ControlRecord* control;
  WCHAR* text;
};

// The substitution list, the device-font list and the default button; 1 when
// handled, 0 for a null control or a command of another control.
int HandleFontSubstitutionControl(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message,
                                  WPARAM wParam, LPARAM lParam);
// Font-family enumeration callback (data: a FontEnumContext*): adds a
// TrueType family, unless it is a vertical '@' face, as a substitution line
// or as a combo item whose data is its index; always 1.
int CALLBACK AddFontFamilyEntry(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD fontType, LPARAM data);
// The settings' substitution table made from the list's lines: only faces
// whose device font is not the first device font are kept.
void StoreSubstitutionList(SettingsContext* ctx, HWND list);
