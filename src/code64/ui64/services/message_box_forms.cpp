// The message-box forms: requests that DrvMessageBox composes.
#include "ui64/services/message_box_forms.h"
#include "ui64/services/message_boxes.h"

namespace {

// A request of the template with a wide-string argument (or none).
MessageBoxRequest TextRequest(UINT messageId, UINT style, UINT extraStyle, const WCHAR* text) {
  // Only the pointer to the text is kept, so the text must live until DrvMessageBox returns. No
  // caption id is set, which makes the printer's name the caption, and a null text shows the
  // template as it stands.
  MessageBoxRequest r{};
  r.messageId = WORD(messageId);
  r.style = WORD(style);
  r.extraStyle = WORD(extraStyle);
  r.argumentKind = kMessageArgumentText;
  r.arguments = text;
  return r;
}

}  // namespace

int ShowOkCancelMessage(SettingsContext* ctx, HWND parent, UINT messageId) {
  return ShowExclamationMessage(ctx, parent, messageId, MB_OKCANCEL);
}

int ShowMessageWithText(SettingsContext* ctx, HWND parent, UINT messageId, const WCHAR* text) {
  MessageBoxRequest r = TextRequest(messageId, MB_ICONEXCLAMATION, 0, text);
  return DrvMessageBox(ctx, &r, parent ? parent : GetActiveWindow());
}

// The two style values are joined by OR in the end, so it makes no difference which of them
// carries a bit; each is cut to 16 bits.
int ShowMessageWithStyle(SettingsContext* ctx, HWND parent, UINT messageId, UINT style, UINT extraStyle) {
  MessageBoxRequest r = TextRequest(messageId, style, extraStyle, nullptr);
  return DrvMessageBox(ctx, &r, parent ? parent : GetActiveWindow());
}
