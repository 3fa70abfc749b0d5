// Font family enumeration: the outline families of the engine's alias table
// (TrueType), then a few bitmap families that a screen always has. A bitmap
// family is drawn in the sans-serif face, as any face the machine lacks.
#include <algorithm>
#include <string>
#include "engine/eng_font.h"
#include "process/last_error.h"
#include "text/wide_case.h"

namespace zolp {

namespace {

struct RasterFamily {
  const char16_t* family;
  BYTE pitchAndFamily;
};

constexpr RasterFamily kRasterFamilies[] = {
    {u"System", 0x22},
    {u"Terminal", 0x31},
    {u"Fixedsys", 0x31},
};

// The design size families are enumerated with.
constexpr LONG kEnumerationHeight = -16;

struct Family {
  const char16_t* name;
  BYTE charset;
  BYTE pitchAndFamily;
  DWORD type;
};

// The family's log font and metrics as measured on a memory DC of `hdc`.
void Describe(HDC hdc, const Family& f, ENUMLOGFONTW& log, TEXTMETRICW& metrics) {
  log = ENUMLOGFONTW{};
  LOGFONTW& lf = log.elfLogFont;
  lf.lfHeight = kEnumerationHeight;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = f.charset;
  lf.lfPitchAndFamily = f.pitchAndFamily;
  std::u16string name(f.name);
  name.resize(std::min<size_t>(name.size(), LF_FACESIZE - 1));
  std::copy(name.begin(), name.end(), lf.lfFaceName);
  std::copy(name.begin(), name.end(), log.elfFullName);
  const std::u16string style = u"Regular";
  std::copy(style.begin(), style.end(), log.elfStyle);

  metrics = TEXTMETRICW{};
  HDC memory = CreateCompatibleDC(hdc);
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = memory && font ? SelectObject(memory, font) : nullptr;
  if (old) {
    GetTextMetricsW(memory, &metrics);
    SelectObject(memory, old);
  }
  if (font) DeleteObject(font);
  if (memory) DeleteDC(memory);
  // TMPF_FIXED_PITCH set means a variable pitch.
  BYTE pitch = (f.pitchAndFamily & 0x3) == 1 ? 0 : TMPF_FIXED_PITCH;
  BYTE kind = f.type == TRUETYPE_FONTTYPE ? TMPF_TRUETYPE | TMPF_VECTOR : 0;
  metrics.tmPitchAndFamily = BYTE((f.pitchAndFamily & 0xF0) | pitch | kind);
  metrics.tmCharSet = f.charset;
}

// Family names compare without case.
bool SameFamily(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return UpperCase(x) == UpperCase(y); });
}

}  // namespace

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI int WINAPI EnumFontFamiliesW(HDC hdc, LPCWSTR family, FONTENUMPROCW proc, LPARAM data) {
  if (!proc) return Fail(ERROR_INVALID_PARAMETER);
  std::vector<Family> families;
  for (const EngineFontFamily& f : EngineFontFamilies())
    families.push_back({f.family, f.charset, f.pitchAndFamily, TRUETYPE_FONTTYPE});
  for (const RasterFamily& f : kRasterFamilies) families.push_back({f.family, ANSI_CHARSET, f.pitchAndFamily, RASTER_FONTTYPE});
  int answer = 1;
  for (const Family& f : families) {
    if (family && !SameFamily(family, f.name)) continue;
    ENUMLOGFONTW log;
    TEXTMETRICW metrics;
    Describe(hdc, f, log, metrics);
    answer = proc(&log.elfLogFont, &metrics, f.type, data);
    if (answer == 0) break;
  }
  return answer;
}

}  // extern "C"
