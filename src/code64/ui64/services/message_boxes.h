// Messages of the user-interface library shown outside its controls: every
// one is composed from the model's resource strings by DrvMessageBox.
#pragma once
#include <windows.h>

struct SettingsContext;

// Kinds of the argument of a message template.
constexpr WORD kMessageArgumentText = 1;     // one wide string
constexpr WORD kMessageArgumentNumbers = 2;  // unsigned 16-bit numbers
// More numbers than this and only the first is formatted.
constexpr WORD kMessageMaxNumbers = 8;

// What the caller asks to be shown; only read.
struct MessageBoxRequest {
  WORD messageId;             // string of the message template
  WORD captionId;             // string of the caption; 0 = the printer's name
  WORD style;                 // MessageBoxW style (MB_ICONEXCLAMATION in the forms)
  WORD extraStyle;            // ORed into the style (MB_OKCANCEL)
  const WCHAR* leadingText;   // before the message, then two line breaks
  WORD argumentKind;          // kMessageArgumentText or kMessageArgumentNumbers
  WORD argumentCount;         // numbers: how many
  const void* arguments;      // the string, or the array of WORD numbers
  const WCHAR* trailingText;  // after two line breaks, followed by two
};

// Shows the composed message. Returns the MessageBoxW answer (IDOK,
// IDCANCEL, ...), or 0 when the request is refused (null, arguments without a
// kind, numbers without a count or without their array) or memory runs short;
// nothing is shown then.
int DrvMessageBox(SettingsContext* ctx, const MessageBoxRequest* request, HWND parent);

// An exclamation message of the template `messageId` with extra style bits;
// a null parent becomes the active window. The DrvMessageBox answer.
int ShowExclamationMessage(SettingsContext* ctx, HWND parent, UINT messageId, UINT extraStyle);
// The same with one OK button.
int ShowMessage(SettingsContext* ctx, HWND parent, UINT messageId);
// The system's text of a Windows error code, captioned with the printer's
// name; nothing is shown when the system has no text. Always 1.
int ShowSystemErrorMessage(SettingsContext* ctx, DWORD errorCode, HWND parent);
