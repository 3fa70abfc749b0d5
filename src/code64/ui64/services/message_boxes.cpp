// Message boxes composed from the model's resource strings.
#include "ui64/services/message_boxes.h"
#include <memory>
#include "persistence/ini/ini_access.h"
#include "persistence/system/resource_strings.h"
#include "settings/context/context.h"
#include "settings/library/global_memory.h"
#include "settings/text/wide_text.h"
#include "ui64/services/message_format.h"

namespace {

// Builds a message from resource strings and shows it in a box. DrvMessageBox does the composing:
// it refuses a malformed request, sizes its buffers from the texts, loads the caption and the
// template, fills in the arguments and puts the leading and trailing texts around the result. The
// short forms for exclamations only fill a request and pass it on. ShowSystemErrorMessage goes its
// own way, since its text comes from Windows and not from the resources.
constexpr WORD kExclamationStyle = MB_ICONEXCLAMATION;
constexpr int kCaptionChars = 261;
constexpr int kTemplateChars = 1024;
// A number comes from a WORD, so it is at most 65535, five digits in decimal.
constexpr size_t kCharsPerNumber = 16;
// Four "\r\n" pairs at most, and a terminator.
constexpr size_t kSeparatorChars = 4 * 2 + 1;
constexpr WCHAR kTwoBreaks[] = u"\r\n\r\n";

// Blocks from AllocZeroed must go back through FreeZeroed; the default deleter of unique_ptr would
// use delete[] on them.
struct ZeroedDeleter {
  void operator()(void* block) const { FreeZeroed(block); }
};
using ZeroedText = std::unique_ptr<WCHAR[], ZeroedDeleter>;

ZeroedText AllocText(size_t chars) { return ZeroedText(static_cast<WCHAR*>(AllocZeroed(chars * sizeof(WCHAR)))); }

// Refused are arguments without a kind, and the number kind without a count or an array. The text
// kind with null arguments is allowed and means a template without a placeholder to fill.
bool IsRefused(const MessageBoxRequest* r) {
  if (!r) return true;
  if (r->arguments && r->argumentKind == 0) return true;
  return r->argumentKind == kMessageArgumentNumbers && (r->argumentCount == 0 || !r->arguments);
}

// The printer's name, the caption of messages without a caption string.
void CopyPrinterCaption(SettingsContext* ctx, WCHAR* caption) {
  if (ctx && ctx->workArea) WideCopy(caption, kCaptionChars, GetPrinterSection(ctx));
}

}  // namespace

int DrvMessageBox(SettingsContext* ctx, const MessageBoxRequest* request, HWND parent) {
  if (IsRefused(request)) return 0;
  const MessageBoxRequest& r = *request;
  const WCHAR* text = r.argumentKind == kMessageArgumentText ? static_cast<const WCHAR*>(r.arguments) : nullptr;
  // One size serves all three buffers and is summed from the longest parts each may hold. Every
  // number adds 16 characters, so three numbers add 48.
  size_t chars = WideLength(r.leadingText) + 1 + WideLength(text) + 1 + WideLength(r.trailingText) + 1 +
                 kTemplateChars + kSeparatorChars;
  if (r.argumentKind == kMessageArgumentNumbers) chars += kCharsPerNumber * r.argumentCount;
  ZeroedText composed = AllocText(chars), formatted = AllocText(chars), pattern = AllocText(chars);
  if (!composed || !formatted || !pattern) return 0;

  WCHAR caption[kCaptionChars] = {};
  // A caption id without a context leaves the caption empty; the printer's name stands in only
  // when no id was given.
  if (r.captionId && ctx) LoadResourceString(ctx, r.captionId, caption, kCaptionChars, 1);
  else if (!r.captionId) CopyPrinterCaption(ctx, caption);

  if (r.leadingText) {
    WideAppend(composed.get(), chars, r.leadingText);
    WideAppend(composed.get(), chars, kTwoBreaks);
  }
  // The buffers start zeroed, so without a context the template is an empty string and only the
  // texts around it are shown.
  if (ctx) LoadResourceString(ctx, r.messageId, pattern.get(), kTemplateChars, 1);
  // With no arguments the template is appended without formatting, and a placeholder in it would
  // appear as written.
  if (!r.arguments) {
    WideAppend(composed.get(), chars, pattern.get());
  } else if (r.argumentKind == kMessageArgumentText) {
    FormatMessageTemplate(pattern.get(), text, {}, formatted.get(), chars);
    WideAppend(composed.get(), chars, formatted.get());
  } else if (r.argumentKind == kMessageArgumentNumbers) {
    // Each number widened to 32 bits, in array order.
    const WORD* words = static_cast<const WORD*>(r.arguments);
    // More numbers than the local array holds are cut to the first one alone, which keeps the loop
    // below inside the array.
    const size_t count = r.argumentCount > kMessageMaxNumbers ? 1 : r.argumentCount;
    int32_t numbers[kMessageMaxNumbers] = {};
    for (size_t i = 0; i < count; ++i) numbers[i] = words[i];
    FormatMessageTemplate(pattern.get(), nullptr, std::span<const int32_t>(numbers, count), formatted.get(), chars);
    WideAppend(composed.get(), chars, formatted.get());
  }
  if (r.trailingText) {
    WideAppend(composed.get(), chars, kTwoBreaks);
    WideAppend(composed.get(), chars, r.trailingText);
    WideAppend(composed.get(), chars, kTwoBreaks);
  }
  return MessageBoxW(parent, composed.get(), caption, UINT(r.style) | r.extraStyle);
}

// The request has the text kind but null arguments, a pair that IsRefused lets through. The extra
// bits carry the buttons, such as MB_OKCANCEL.
int ShowExclamationMessage(SettingsContext* ctx, HWND parent, UINT messageId, UINT extraStyle) {
  MessageBoxRequest r{};
  r.messageId = WORD(messageId);
  r.style = kExclamationStyle;
  r.extraStyle = WORD(extraStyle);
  r.argumentKind = kMessageArgumentText;
  return DrvMessageBox(ctx, &r, parent ? parent : GetActiveWindow());
}

int ShowMessage(SettingsContext* ctx, HWND parent, UINT messageId) {
  return ShowExclamationMessage(ctx, parent, messageId, 0);
}

// Answers 1 even when Windows has no text for the code and no box appears. The parent is used as
// given, without the active window standing in for null.
int ShowSystemErrorMessage(SettingsContext* ctx, DWORD errorCode, HWND parent) {
  WCHAR* text = nullptr;
  // Inserts are ignored because no arguments are supplied for them. Windows allocates the text
  // itself, which is why it is released with LocalFree.
  const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER;
  if (FormatMessageW(flags, nullptr, errorCode, LANG_USER_DEFAULT, reinterpret_cast<LPWSTR>(&text), 0, nullptr) &&
      text) {
    WCHAR caption[kCaptionChars] = {};
    CopyPrinterCaption(ctx, caption);
    MessageBoxW(parent, text, caption, kExclamationStyle);
  }
  if (text) LocalFree(text);
  return 1;
}
