// Resource strings: the model's resource library, bound on first use, and the
// decoration of its strings with the current settings.
#include "persistence/system/resource_strings.h"
#include <initializer_list>
#include <string>
#include "persistence/locations/settings_locations.h"
#include "settings/catalogue/build_features.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/library/library_variant.h"
#include "settings/library/thread_slot.h"
#include "settings/text/ansi_text.h"
#include "settings/text/language_tables.h"
#include "settings/text/wide_text.h"
#include "settings/units/custom_paper_limits.h"
#include "settings/units/display_units.h"


namespace {

// One row ties a string id to a kind of decoration and, for the kinds that need one, to the field
// whose value goes into the text. A stringId of 0 ends the table, so no real row may use it.
struct DecorationRow {
  UINT stringId;
  uint16_t fieldId;
  ResourceDecoration kind;
};

constexpr DecorationRow kDecorations[] = {
#define ZOLP_DECORATION(stringId, fieldId, kind) {stringId, uint16_t(fieldId), kind},
#include "persistence/system/resource_decorations.def"
#undef ZOLP_DECORATION
    {0, 0, kDecorateNone},
};
// The .def file supplies 79 rows and the zero row is the one added. A row added to or taken from
// that file has to change this count too.
static_assert(std::size(kDecorations) == 79 + 1);

constexpr UINT kMetricUnitString = 153;
constexpr UINT kInchUnitString = 154;
constexpr UINT kFirstUserSizeString = 109;
constexpr UINT kLastUserSizeString = 118;
// These two ids of the size-range kind show the length limits; other ids of that kind show the
// width limits.
constexpr UINT kFirstLengthRangeString = 13273;
constexpr UINT kLastLengthRangeString = 13274;
constexpr int kModuleTextEvent = 16;
constexpr int kCustomMediumChars = 257;
constexpr BYTE kBitmapInfoHeaderSize = 40;

// Scans from the top, so the first of two rows with the same id wins. Id 0 finds nothing, because
// the scan stops at the zero row before comparing.
const DecorationRow* FindDecoration(UINT id) {
  for (const DecorationRow* row = kDecorations; row->stringId; ++row)
    if (row->stringId == id) return row;
  return nullptr;
}

bool Metric(SettingsContext* ctx) { return IsMetricDisplayUnit(ctx) != 0; }

// Loads with decorate 0 because the unit decoration itself calls this function; a decorated load
// could lead straight back here.
std::u16string UnitName(SettingsContext* ctx) {
  WCHAR unit[kUnitChars] = {};
  LoadResourceString(ctx, Metric(ctx) ? kMetricUnitString : kInchUnitString, unit, kUnitChars, 0);
  return unit;
}

// "(w x l" with one decimal in millimetres or two in inches, then the unit
// and ")"; decimal commas where the language writes them.
std::u16string SizeText(SettingsContext* ctx, int32_t widthDots, int32_t lengthDots) {
  // The lengths come back as whole tenths of a millimetre or hundredths of an inch, so division
  // and remainder split them without floating point: 2105 prints as 210.5 in metric, 850 as 8.50
  // in inches.
  int32_t width = GetLengthInDisplayUnits(ctx, 0, widthDots);
  int32_t length = GetLengthInDisplayUnits(ctx, 0, lengthDots);
  WCHAR text[64] = {};
  if (Metric(ctx))
    StringCchPrintfW(text, 64, u"(%ld.%01d x %ld.%01d", long(width / 10), int(width % 10), long(length / 10),
                     int(length % 10));
  else
    StringCchPrintfW(text, 64, u"(%ld.%02d x %ld.%02d", long(width / 100), int(width % 100), long(length / 100),
                     int(length % 100));
  std::u16string result = text + UnitName(ctx) + u")";
  if (UsesDecimalComma(ctx)) UseDecimalComma(result.data());
  return result;
}

// Adds as much of the text as fits and cuts the rest. The length given to lstrcpynW includes the
// end: with capacity 10 and 7 characters used, 2 more are copied. A full buffer stays as it is.
void Append(WCHAR* buffer, int capacity, const std::u16string& text) {
  size_t used = WideLength(buffer);
  if (used + 1 >= size_t(capacity)) return;
  lstrcpynW(buffer + used, text.c_str(), int(size_t(capacity) - used));
}

void Replace(WCHAR* buffer, int capacity, const std::u16string& text) { lstrcpynW(buffer, text.c_str(), capacity); }

// The subtraction is unsigned, so an id below 109 wraps to a huge number and fails the same test
// as one above 118. Id 109 reads slot 0 and 118 reads slot 9. An unnamed slot leaves the loaded
// string alone.
void DecorateUserSize(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity) {
  // The registered sizes are the first ten slots of the work area's user-size table.
  if (!ctx || !ctx->workArea || id - kFirstUserSizeString >= 10) return;
  const FreeSizeSlot* slot = &ctx->workArea->userSizes[id - kFirstUserSizeString];
  if (!slot->name[0]) return;
  int32_t width = slot->width, length = slot->length;
  int32_t max = 0, min = 0;
  // The last argument picks the side: 0 for the width limits, 1 for the length limits. Clamping
  // changes just the numbers shown, not the slot, and a side whose limits cannot be had is shown
  // as stored.
  if (GetCustomPaperSizeLimits(ctx, uint16_t(slot->tray), uint16_t(slot->orientation), &max, &min, 0))
    width = width > max ? max : width < min ? min
                                            : width;
  if (GetCustomPaperSizeLimits(ctx, uint16_t(slot->tray), uint16_t(slot->orientation), &max, &min, 1))
    length = length > max ? max : length < min ? min
                                               : length;
  WCHAR name[sizeof slot->name] = {};
  char ansi[sizeof slot->name] = {};
  // The bounded copy guarantees an end even when the stored name fills its whole array.
  lstrcpynA(ansi, slot->name, int(sizeof ansi));
  FromAnsi(ansi, name, DWORD(std::size(name)));
  Replace(buffer, capacity, name);
  Append(buffer, capacity, SizeText(ctx, width, length));
}

void DecorateFreeSize(SettingsContext* ctx, uint16_t widthField, WCHAR* buffer, int capacity) {
  int32_t width = int32_t(GetOptionChoice(ctx, widthField));
  // The length is read from the field id right after the width's, so the two ids must stay
  // adjacent.
  int32_t length = int32_t(GetOptionChoice(ctx, uint16_t(widthField + 1)));
  Append(buffer, capacity, SizeText(ctx, width, length));
}

// A limit in display units as text; in metric a whole number drops its ".0".
std::u16string LimitText(SettingsContext* ctx, int32_t dots) {
  WCHAR text[kFixedPointChars] = {};
  FormatFixedPoint(text, Metric(ctx) ? 10 : 100, GetLengthInDisplayUnits(ctx, 0, dots), ctx);
  std::u16string result = text;
  // Two characters go, the zero and the separator before it, whether that is a point or a comma:
  // 210.0 becomes 210 while 210.5 stays. Inches keep both decimals, as in 8.50.
  if (Metric(ctx) && result.size() >= 2 && result.back() == u'0') result.resize(result.size() - 2);
  return result;
}

// The format's first two "%s" replaced by the two texts. The format comes
// from a library outside the system, so it is never handed to a formatter.
std::u16string FillTwoTexts(const WCHAR* format, const std::u16string& first, const std::u16string& second) {
  std::u16string result;
  int used = 0;
  for (const WCHAR* p = format; *p; ++p) {
    // With the texts 10 and 20, "%s to %s%%" becomes "10 to 20%". A third "%s" and a lone "%" are
    // copied unchanged.
    if (p[0] == u'%' && p[1] == u's' && used < 2) {
      result += used++ == 0 ? first : second;
      ++p;
    } else if (p[0] == u'%' && p[1] == u'%') {
      result += u'%';
      ++p;
    } else {
      result += *p;
    }
  }
  return result;
}

void DecorateSizeRange(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity) {
  uint16_t trayField = 0, orientField = 0;
  uint16_t page = uint16_t(ctx->currentPageId);
  // The open page decides which tray and orientation fields apply. On another page trayField stays
  // 0, the limits are not asked for, and both ends of the range read 0 or 0.00.
  if (page == kDialog_DIALOG_FREESIZE) {
    trayField = kField_wdmFreeSizeTray, orientField = kField_wdmFreeSizeOrient;
  } else if (page == kDialog_DIALOG_FREESIZE_INPUT) {
    bool input = GetOptionValue(ctx, kField_wdmInputFreeSizeType) == 1;
    trayField = input ? kField_zdmPaperFreeSizeTray : kField_zdmPrintFreeSizeTray;
    orientField = input ? kField_zdmPaperFreeSizeOrient : kField_zdmPrintFreeSizeOrient;
  }
  std::u16string lower = Metric(ctx) ? u"0" : u"0.00", upper = lower;
  int32_t max = 0, min = 0;
  bool isLength = id >= kFirstLengthRangeString && id <= kLastLengthRangeString;
  if (trayField && GetCustomPaperSizeLimits(ctx, uint32_t(GetOptionValue(ctx, trayField)),
                                            uint32_t(GetOptionValue(ctx, orientField)), &max, &min, isLength)) {
    lower = LimitText(ctx, min);
    upper = LimitText(ctx, max);
  }
  // The string just loaded into the buffer is the format, and the filled text then takes its place
  // there.
  std::u16string format = buffer;
  Replace(buffer, capacity, FillTwoTexts(format.c_str(), lower, upper));
}

// The settings library keeps a name whose ANSI form does not fit the buffer
// to whole characters; the others copy it as far as the buffer holds.
void DecorateCustomMedium(SettingsContext* ctx, uint16_t field, WCHAR* buffer, int capacity) {
  // Unless all three tests pass, the string from the library stays undecorated; an empty medium
  // name leaves it so too.
  if (!(IsFeatureLevelSupported(ctx, 5, nullptr) && IsBuildFeatureEnabled(12) && HasModelCapability(ctx, 1))) return;
  WCHAR name[kCustomMediumChars] = {};
  GetFieldString(ctx, FindFieldDescriptor(ctx, field), name);
  name[kCustomMediumChars - 1] = 0;
  if (!name[0]) return;
  std::string ansi;
  // The ANSI length in bytes is measured against the capacity in characters, so a double-byte name
  // can be cut although its wide form would fit. With capacity 10 the limit is 9 bytes: after four
  // double-byte characters a fifth would need bytes 9 and 10, so the cut falls at 8.
  if (GetHostLibrary() == kHostSettingsLibrary && ToAnsi(name, ansi) && ansi.size() >= size_t(capacity)) {
    size_t keep = 0;
    size_t limit = size_t(capacity) - 1;
    while (keep < limit) {
      BYTE c = BYTE(ansi[keep]);
      // These are the lead-byte ranges of Shift-JIS; other bytes count as one character each.
      bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
      if (lead && keep + 1 >= limit) break;  // never split a double-byte character
      keep += lead ? 2 : 1;
    }
    FromAnsi(std::string_view(ansi.data(), keep), buffer, DWORD(capacity));
    return;
  }
  Replace(buffer, capacity, name);
}

}  // namespace

namespace {

// The context of the innermost probe scope on this thread, and the language
// whose library it found absent (null: none yet).
ThreadSlot g_probeContext;
ThreadSlot g_absentLanguage;

}  // namespace

// Saves what an enclosing scope on this thread had set and starts with no absent language, so the
// first look inside the new scope does reach the disk.
ResourceLibraryProbeScope::ResourceLibraryProbeScope(const SettingsContext* ctx)
    : outerContext_(g_probeContext.GetPointer<const SettingsContext>()),
      outerAbsentLanguage_(g_absentLanguage.GetPointer<const WCHAR>()) {
  g_probeContext.SetPointer(ctx);
  g_absentLanguage.SetPointer<const WCHAR>(nullptr);
}

// Puts the enclosing scope's values back, so nested scopes must end in reverse order and on the
// thread that opened them.
ResourceLibraryProbeScope::~ResourceLibraryProbeScope() {
  g_probeContext.SetPointer(outerContext_);
  g_absentLanguage.SetPointer(outerAbsentLanguage_);
}

// The module is kept in the context until UnloadResourceModules frees it, so callers must not free
// the handle themselves.
HMODULE GetResourceModule(SettingsContext* ctx) {
  if (!ctx) return nullptr;
  if (!ctx->resourceModule1) {
    // The language names the library; the table's codes are fixed texts.
    const WCHAR* language = g_probeContext.GetPointer<const SettingsContext>() == ctx ? GetLanguageCode(ctx) : nullptr;
    // Compares pointers, not characters. A change of language gives another pointer, and the
    // library is looked for again.
    if (language && language == g_absentLanguage.GetPointer<const WCHAR>()) return nullptr;
    const WCHAR* path = GetLocalizedResourceDllPath(ctx);
    if (path) ctx->resourceModule1 = LoadLibraryW(path);
    // The language is null outside a probe scope for this context, so a failure there is not
    // remembered and the next call tries again.
    if (language && !ctx->resourceModule1) g_absentLanguage.SetPointer(language);
  }
  return ctx->resourceModule1;
}

WCHAR* LoadResourceString(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity, int decorate) {
  if (!buffer || capacity <= 0) return buffer;
  buffer[0] = 0;
  HMODULE module = GetResourceModule(ctx);
  if (!module) return buffer;
  // A string that is missing becomes empty text, yet decoration still runs on it; a unit or a user
  // size can therefore appear without a base string.
  if (LoadStringW(module, id, buffer, capacity) <= 0) buffer[0] = 0;
  if (decorate) DecorateResourceString(ctx, id, buffer, capacity);
  return buffer;
}

// Works in place on the text already in the buffer: some kinds append to it, others replace it,
// and the size range uses it as a format. An id without a row changes nothing.
void DecorateResourceString(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity) {
  const DecorationRow* row = FindDecoration(id);
  if (!row || !ctx || !buffer || capacity <= 0) return;
  switch (row->kind) {
    case kDecorateFieldText: {
      WCHAR text[260] = {};
      GetFieldString(ctx, FindFieldDescriptor(ctx, row->fieldId), text);
      Append(buffer, capacity, u":" + std::u16string(text));
      break;
    }
    case kDecorateSize:
      // One kind covers two cases: ids 109 to 118 name a user-size slot, while for other ids the
      // row's field is the width of a free size.
      if (id >= kFirstUserSizeString && id <= kLastUserSizeString) DecorateUserSize(ctx, id, buffer, capacity);
      else DecorateFreeSize(ctx, row->fieldId, buffer, capacity);
      break;
    case kDecorateUnit: {
      std::u16string unit = UnitName(ctx);
      Replace(buffer, capacity, unit);
      break;
    }
    case kDecorateModuleText: {
      // The record carries the string id and the buffer's address, which lets a module write its
      // text directly into the caller's buffer.
      uint64_t record[2] = {id, reinterpret_cast<uint64_t>(buffer)};
      BroadcastModuleEvent(ctx, kModuleTextEvent, record);
      break;
    }
    case kDecorateSizeRange:
      DecorateSizeRange(ctx, id, buffer, capacity);
      break;
    case kDecorateCustomMedium:
      DecorateCustomMedium(ctx, row->fieldId, buffer, capacity);
      break;
    case kDecorateNone:
      break;
  }
  // Ends the text at the last place, whatever a module or a conversion wrote.
  buffer[capacity - 1] = 0;
}

// Clearing the handles matters as much as freeing them: GetResourceModule loads again only when it
// finds a null handle.
void UnloadResourceModules(SettingsContext* ctx) {
  if (!ctx) return;
  for (HMODULE* module : {&ctx->resourceModule1, &ctx->resourceModule2}) {
    if (*module) FreeLibrary(*module);
    *module = nullptr;
  }
}

WCHAR* FormatFixedPoint(WCHAR* buffer, int scale, LONG value, SettingsContext* ctx) {
  if (!buffer) return buffer;
  bool negative = false;
  // The wider type lets the lowest LONG be negated without overflow.
  long long v = value;
  // The sign is taken off first because integer division loses it for small values: -5 at scale 10
  // has quotient 0, and would print as 0.5 instead of -0.5.
  if (IsSignedNumberFormat(ctx) && v < 0) {
    negative = true;
    v = -v;
  }
  int k = 0;
  long long power = 1;
  // Counts the decimals: scale 100 gives k 2 and power 100, so 1234 prints as 12.34. A scale of 1
  // or less, or one with more than four decimals, prints the plain integer.
  for (int s = scale; s > 1; s /= 10) ++k, power *= 10;
  WCHAR text[kFixedPointChars] = {};
  if (k >= 1 && k <= 4) {
    static const char16_t* const kFormats[] = {u"%ld.%01u", u"%ld.%02u", u"%ld.%03u", u"%ld.%04u"};
    long long remainder = v % power;
    StringCchPrintfW(text, kFixedPointChars, kFormats[k - 1], long(v / power),
                     unsigned(remainder < 0 ? -remainder : remainder));
  } else {
    StringCchPrintfW(text, kFixedPointChars, u"%ld", long(v));
  }
  if (UsesDecimalComma(ctx)) UseDecimalComma(text);
  buffer[0] = 0;
  if (negative) lstrcpyW(buffer, u"-");
  lstrcatW(buffer, text);
  return buffer;
}

WCHAR* UseDecimalComma(WCHAR* text) {
  if (!text) return text;
  // Walks back from the end and stops at the last "(", so "A 1.5 (210.0" becomes "A 1.5 (210,0".
  for (size_t i = WideLength(text); i-- > 0;) {
    if (text[i] == u'(') break;
    if (text[i] == u'.') text[i] = u',';
  }
  return text;
}

// On success the caller owns the handle and must close it; the file position is then 18, so
// reading from the start needs a seek. On failure a given handle variable holds
// INVALID_HANDLE_VALUE.
int OpenBitmapFile(const WCHAR* path, HANDLE* file) {
  if (file) *file = INVALID_HANDLE_VALUE;
  std::string ansi;
  if (!path || !file || !ToAnsi(path, ansi) || ansi.size() >= MAX_PATH) return 0;
  HANDLE handle = CreateFileA(ansi.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return 0;
  DWORD headerSize = 0, read = 0;
  // The bitmap file header takes 14 bytes, and the info header after it begins with its own size
  // in 4 bytes.
  if (SetFilePointer(handle, 14, nullptr, FILE_BEGIN) == 14 && ReadFile(handle, &headerSize, 4, &read, nullptr) &&
      read == 4 && headerSize == kBitmapInfoHeaderSize) {
    *file = handle;
    return 1;
  }
  CloseHandle(handle);
  return 0;
}
