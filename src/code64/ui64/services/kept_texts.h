// Texts typed into the dialogs that the settings files or the job would keep:
// both are ANSI text, so a text with characters the ANSI code page lacks is
// refused where it would be stored, with a message that names them, never
// kept as the default character.
#pragma once
#include <windows.h>

struct SettingsContext;
struct PageRecord;

// True when the edit's text has characters the code page lacks. With `tell`
// a message names them (owned by `parent`) and the edit, when in view, then
// has the focus, its text selected; without, nothing is shown, nor while a
// refusal's message is shown already (its box takes the focus from an edit,
// whose leaving is checked again). False for a text that is kept as typed.
bool RefuseUnkeptEditText(SettingsContext* ctx, HWND parent, HWND edit, bool tell);

// The same for the page's text edits that store their text, in table order:
// true when one was refused (told, and focused when in view).
bool RefuseUnkeptPageTexts(SettingsContext* ctx, PageRecord* page);
// The same for the pages open now, a nested sheet's and the sheet's behind
// it, whose settings a preset keeps together; the message owned by `parent`.
bool RefuseUnkeptOpenTexts(SettingsContext* ctx, HWND parent);
