// The page-range text of the chapter dialog: "3-5,1" and the like, read into
// the page numbers (or range entries) that the chapter list takes.
#include "ui64/modules/page_ranges.h"
#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/services/message_boxes.h"

namespace {

// Larger than any page, so that long digit runs cannot overflow.
constexpr int kNumberCeiling = 1000000;

size_t Length(const WCHAR* text) { return std::char_traits<char16_t>::length(text); }

// The number written in [from, to); 0 when empty, -1 when a character is no
// digit, saturated at kNumberCeiling.
int ReadNumber(const WCHAR* from, const WCHAR* to) {
  int value = 0;
  for (const WCHAR* p = from; p < to; ++p) {
    if (*p < u'0' || *p > u'9') return -1;
    value = std::min(kNumberCeiling, value * 10 + (*p - u'0'));
  }
  return value;
}

bool IsPage(int value) { return value >= kLowestPage && value <= kHighestPage; }

bool Holds(const PageScratch* scratch, int page) {
  return std::find(scratch->numbers, scratch->numbers + scratch->count, page) != scratch->numbers + scratch->count;
}

// Appends a number with its text; false when the parse may hold no more.
bool Append(PageScratch* scratch, int number, int rangeEnd) {
  if (scratch->count >= scratch->limit) return false;
  WCHAR* text = scratch->texts[scratch->count];
  if (rangeEnd == number) StringCchPrintfW(text, kChapterRangeChars, u"%d", number);
  else StringCchPrintfW(text, kChapterRangeChars, u"%d-%d", number, rangeEnd);
  scratch->numbers[scratch->count++] = number;
  scratch->numbers[scratch->count] = 0;
  return true;
}

// Takes every "a-b" out of the text, from the front: expanded to pages, or
// as one entry each.
UINT TakeRanges(WCHAR* text, PageScratch* scratch, bool asEntries) {
  if (!text || !scratch) return kString_PageRangeInvalid;
  // An empty entry is refused wherever it stands, not only between single
  // pages: cutting a range out must not hide one.
  if (std::u16string_view(text).find(u",,") != std::u16string_view::npos) return kString_PageRangeInvalid;
  size_t pos = 0;
  for (;;) {
    std::u16string_view view(text);
    size_t dash = view.find(u'-', pos);
    if (dash == view.npos) return 0;
    if (dash == pos) return kString_PageRangeInvalid;
    WCHAR next = text[dash + 1];
    if (next == u',' || next == u'-' || next == 0) return kString_PageRangeInvalid;
    size_t comma = view.rfind(u',', dash);
    if (comma == 0) return kString_PageRangeInvalid;
    size_t begin = comma == view.npos ? 0 : comma + 1;
    size_t end = view.find(u',', dash + 1);
    if (end == view.npos) end = view.size();
    if (view.substr(dash + 1, end - dash - 1).find(u'-') != view.npos) return kString_PageRangeInvalid;
    int a = ReadNumber(text + begin, text + dash);
    int b = ReadNumber(text + dash + 1, text + end);
    int low = std::min(a, b), high = std::max(a, b);
    if (!IsPage(low) || !IsPage(high)) return kString_PageRangeInvalid;
    if (asEntries) {
      if (!Append(scratch, low, high)) return kString_TooManyPages;
    } else {
      for (int page = low; page <= high; ++page)
        if (!Holds(scratch, page) && !Append(scratch, page, page)) return kString_TooManyPages;
    }
    // Cut the range (with one of the commas around it) out of the text.
    if (end < view.size()) std::memmove(text + begin, text + end + 1, (view.size() - end) * sizeof(WCHAR));
    else text[begin > 0 ? begin - 1 : 0] = 0;
    pos = std::min(begin, Length(text));
  }
}

void FocusPageRangeEdit(PageRecord* page) {
  if (!page || !page->window) return;
  if (HWND edit = GetDlgItem(page->window, kControl_CHAPTER_PAGE)) SetFocus(edit);
}

}  // namespace

int CheckPageRangeCharacters(SettingsContext* ctx, PageRecord* page, const WCHAR* text) {
  for (const WCHAR* p = text; p && *p; ++p) {
    if ((*p >= u'0' && *p <= u'9') || *p == u',' || *p == u'-') continue;
    ShowExclamationMessage(ctx, page ? page->window : nullptr, kString_PageRangeCharacters, 0);
    FocusPageRangeEdit(page);
    return 1;
  }
  return 0;
}

UINT ExpandPageRanges(WCHAR* text, PageScratch* scratch) { return TakeRanges(text, scratch, false); }

UINT ParseRangeEntries(WCHAR* text, PageScratch* scratch) { return TakeRanges(text, scratch, true); }

UINT ParseSinglePages(const WCHAR* text, PageScratch* scratch) {
  if (!text || !scratch) return kString_PageRangeInvalid;
  std::u16string_view rest(text);
  if (rest.empty()) return 0;
  for (;;) {
    size_t comma = rest.find(u',');
    bool last = comma == rest.npos;
    std::u16string_view entry = rest.substr(0, last ? rest.size() : comma);
    // A trailing comma ends the list.
    if (last && entry.empty()) return 0;
    int page = ReadNumber(entry.data(), entry.data() + entry.size());
    if (!IsPage(page)) return kString_PageRangeInvalid;
    if (!Holds(scratch, page) && !Append(scratch, page, page)) return kString_TooManyPages;
    if (last) return 0;
    rest.remove_prefix(comma + 1);
  }
}

int ParsePageRanges(SettingsContext* ctx, PageRecord* page, PageScratch* scratch, WCHAR* text) {
  scratch->count = 0;
  scratch->numbers[0] = 0;
  // wdmChapterMax comes from a file the user may edit: the scratch bounds it.
  scratch->limit = int(std::min<uint64_t>(kPageScratchMax, GetOptionValue(ctx, kField_wdmChapterMax) & 0xFFFF));
  bool entries = GetOptionValue(ctx, kField_wdmChapterKind) == kChapterKindRange;
  UINT fault = entries ? ParseRangeEntries(text, scratch) : ExpandPageRanges(text, scratch);
  if (!fault) fault = ParseSinglePages(text, scratch);
  if (!fault) return scratch->count;
  ShowExclamationMessage(ctx, page ? page->window : nullptr, fault, 0);
  FocusPageRangeEdit(page);
  return -1;
}

void SortPages(int32_t* numbers, int count, WCHAR (*texts)[kChapterRangeChars]) {
  if (!numbers || count < 2) return;
  int order[kPageScratchMax + 1];
  count = std::min(count, kPageScratchMax + 1);
  std::iota(order, order + count, 0);
  std::stable_sort(order, order + count, [&](int a, int b) { return numbers[a] < numbers[b]; });
  int32_t sorted[kPageScratchMax + 1];
  for (int i = 0; i < count; ++i) sorted[i] = numbers[order[i]];
  if (texts) {
    WCHAR moved[kPageScratchMax + 1][kChapterRangeChars];
    for (int i = 0; i < count; ++i) std::memcpy(moved[i], texts[order[i]], sizeof moved[i]);
    std::memcpy(texts, moved, sizeof moved[0] * size_t(count));
  }
  std::memcpy(numbers, sorted, sizeof sorted[0] * size_t(count));
}
