// Text on device contexts: the selected font realized as an engine font
// (FreeType faces of the alias table), strings drawn with EngTextOut, their
// extents and metrics, DrawTextW's layout, and the system colours.
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include "engine/eng_brush.h"
#include "engine/eng_font.h"
#include "engine/eng_path.h"
#include "gdi_objects.h"
#include "process/last_error.h"

namespace zolp {

namespace {

// Measures, draws and lays out text with the font selected in a device context. ExtTextOutW and
// TextOutW end in DrawString, which converts logical coordinates to the surface, fills backgrounds
// and draws glyphs, or collects their outlines while a path bracket is open. DrawTextW strips
// mnemonic marks, breaks lines through LayOut and sends each line through those same calls, adding
// the mnemonic underline afterwards. Measure supplies widths, ascents and descents to these steps,
// so extents and line breaking agree with drawing. System colours and their cached brushes are
// served here too.
struct Measured {
  LONG width = 0, ascent = 0, descent = 0;
};

// The engine font belongs to the font object and is reused, so callers don't free it. They get
// null when the handle names no font or it can't be realized.
FONTOBJ* DcFont(DeviceContext& dc) {
  auto font = FindGdiObject(dc.state.font, OBJ_FONT);
  return font ? RealizedFont(*font) : nullptr;
}

// The extent of a text in the font, as it stands upright; an empty text has
// the font's height.
Measured Measure(FONTOBJ* font, const std::u16string& text) {
  Measured m;
  if (EngineFontAngle(font) != 0) {
    EngineTextExtent e;
    if (MeasureEngineText(font, text, &e)) m = {e.width, e.ascent, e.descent};
    return m;
  }
  // An empty text is measured as a space to get a height, and its width is then set to 0. The top
  // of the background box is negative above the baseline: a box from -12 to 3 gives ascent 12 and
  // descent 3.
  std::u16string probe = text.empty() ? u" " : text;
  EngineStringSpec spec;
  spec.text = probe;
  STROBJ* so = CreateEngineString(font, spec);
  if (!so) return m;
  m.ascent = -so->rclBkGround.top;
  m.descent = so->rclBkGround.bottom;
  m.width = text.empty() ? 0 : so->rclBkGround.right;
  DeleteEngineString(so);
  return m;
}

// The glyph outlines of the text, from the baseline origin, as closed
// figures of the path bracket (curves flattened).
bool AddTextOutlines(DeviceContext& dc, FONTOBJ* font, const std::u16string& text, POINTL origin) {
  EngineStringSpec spec;
  spec.text = text;
  spec.origin = origin;
  STROBJ* str = CreateEngineString(font, spec);
  if (!str) return false;
  for (ULONG i = 0; i < str->cGlyphs; ++i) {
    HGLYPH hg = str->pgp[i].hg;
    void* data = nullptr;
    if (FONTOBJ_cGetGlyphs(font, FO_PATHOBJ, 1, &hg, &data) != 1 || !data) continue;
    const auto* figures = PathFigures(static_cast<GLYPHDATA*>(data)->gdf.ppo);
    if (!figures) continue;
    const POINTL at = str->pgp[i].ptl;
    // Glyph positions are whole pixels and outline points are 28.4 fixed point, so a position of 5
    // adds 5 * 16 = 80.
    auto place = [&](const POINTFIX& p) { return POINTFIX{p.x + at.x * 16, p.y + at.y * 16}; };
    for (const PathFigure& f : *figures) {
      PathFigureF out;
      out.closed = true;
      POINTFIX last = place(f.start);
      out.points.push_back(last);
      for (const PathRun& run : f.runs) {
        if (!run.curves) {
          for (const POINTFIX& p : run.points) out.points.push_back(last = place(p));
          continue;
        }
        // A curve run holds three points for each cubic Bezier segment, which starts at the last
        // point placed. An incomplete group at the end is ignored.
        for (size_t k = 0; k + 2 < run.points.size(); k += 3) {
          const POINTFIX p0 = last, p1 = place(run.points[k]), p2 = place(run.points[k + 1]), p3 = place(run.points[k + 2]);
          constexpr int kSteps = 8;
          // Eight straight pieces replace each curve. Halfway, at t = 0.5, the weights are 1/8,
          // 3/8, 3/8 and 1/8; at j = 8 the last weight is 1 and the others 0, so the curve ends
          // exactly on p3 and the next one joins it.
          for (int j = 1; j <= kSteps; ++j) {
            const double t = double(j) / kSteps, u = 1 - t;
            const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            out.points.push_back({FIX(std::lround(a * p0.x + b * p1.x + c * p2.x + d * p3.x)),
                                  FIX(std::lround(a * p0.y + b * p1.y + c * p2.y + d * p3.y))});
          }
          last = p3;
        }
      }
      AddPathFigure(dc, std::move(out));
    }
  }
  DeleteEngineString(str);
  return true;
}

// `opaque` and `clipTo` are logical rectangles, and either may be null. The answer is true when
// the clip leaves nothing to draw, and false when the context has no surface or font or the string
// can't be made or drawn.
bool DrawString(DeviceContext& dc, LONG x, LONG y, const std::u16string& text, const RECT* opaque, const RECT* clipTo) {
  SURFOBJ* surface = DcSurface(dc);
  FONTOBJ* font = DcFont(dc);
  if (!surface || !font) return Fail(ERROR_INVALID_HANDLE);
  Region clip = DcClipRegion(dc);
  if (clipTo) {
    POINTL a = DcToSurface(dc, clipTo->left, clipTo->top), b = DcToSurface(dc, clipTo->right, clipTo->bottom);
    clip = IntersectRegions(clip, RegionFromRectangles({RECTL{a.x, a.y, b.x, b.y}}));
  }
  if (clip.Empty()) return true;
  RECTL opaqueBox{};
  bool fillOpaque = false;
  if (opaque) {
    POINTL a = DcToSurface(dc, opaque->left, opaque->top), b = DcToSurface(dc, opaque->right, opaque->bottom);
    opaqueBox = {a.x, a.y, b.x, b.y};
    fillOpaque = true;
  }
  if (!text.empty()) {
    Measured m = Measure(font, text);
    // (x, y) is the top left of the text cell; the baseline lies the ascent
    // below it in the glyphs' own down direction.
    const double rad = EngineFontAngle(font) * M_PI / 180;
    // With ascent 12 at (10, 20), upright text has its baseline origin at (10, 32), and text
    // turned by 90 degrees at (22, 20).
    POINTL origin = DcToSurface(dc, x + LONG(std::lround(m.ascent * std::sin(rad))),
                                y + LONG(std::lround(m.ascent * std::cos(rad))));
    // An open path bracket takes the outlines and nothing is painted, so this comes before the
    // background fill.
    if (dc.pathOpen) return AddTextOutlines(dc, font, text, origin);
    EngineStringSpec spec;
    spec.text = text;
    spec.origin = origin;
    STROBJ* str = CreateEngineString(font, spec);
    if (!str) return false;
    // A rectangle from the caller takes the place of the text's own background box; without one,
    // the box is filled only in OPAQUE mode.
    if (!opaque && dc.state.bkMode == OPAQUE) {
      opaqueBox = str->rclBkGround;
      fillOpaque = true;
    }
    // The opaque box goes through the clip like the glyphs.
    if (fillOpaque) FillSurfaceRegion(surface, IntersectRegions(clip, RegionFromRectangles({opaqueBox})),
                                      SurfaceColour(surface, dc.state.bkColour), R2_COPYPEN);
    CLIPOBJ* pco = NewClip(clip);
    BRUSHOBJ* fore = NewSolidBrush(SurfaceColour(surface, dc.state.textColour));
    BOOL ok = pco && fore && EngTextOut(surface, str, font, pco, nullptr, nullptr, fore, nullptr, nullptr, R2_COPYPEN);
    auto log = FindGdiObject(dc.state.font, OBJ_FONT);
    if (ok && log && log->font.lfUnderline) {
      // The underline lies a third of the descent below the baseline, but at least one pixel:
      // descent 9 gives 3 and descent 2 gives 1.
      LONG under = origin.y + std::max<LONG>(1, m.descent / 3);
      FillSurfaceRegion(surface,
                        IntersectRegions(clip, RegionFromRectangles({RECTL{origin.x, under, origin.x + m.width, under + 1}})),
                        SurfaceColour(surface, dc.state.textColour), R2_COPYPEN);
    }
    if (pco) EngDeleteClip(pco);
    if (fore) DeleteBrush(fore);
    DeleteEngineString(str);
    return ok != FALSE;
  }
  if (fillOpaque)
    FillSurfaceRegion(surface, IntersectRegions(clip, RegionFromRectangles({opaqueBox})),
                      SurfaceColour(surface, dc.state.bkColour), R2_COPYPEN);
  return true;
}

// The text with mnemonic marks taken out ("&&" stays one "&"); `marked`
// gets the place of the character the first single '&' marks in the text
// returned (npos when none).
std::u16string StripPrefixes(const std::u16string& text, size_t& marked) {
  // "Save &As" becomes "Save As" with `marked` 5, the place in the result; "A&&B" becomes "A&B"
  // and marks nothing. An '&' at the very end is dropped, and later marks are removed without
  // being recorded.
  std::u16string out;
  marked = std::u16string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != u'&' && marked == std::u16string::npos) marked = out.size();
    } else if (text[i] == u'&') {
      continue;
    }
    out += text[i];
  }
  return out;
}

// Underlines character `at` of a line drawn with its cell's top left at
// (x, y), in the text colour, as the line's glyphs are clipped.
void UnderlineCharacter(DeviceContext& dc, const std::u16string& line, size_t at, LONG x, LONG y, const RECT* clipTo) {
  SURFOBJ* surface = DcSurface(dc);
  FONTOBJ* font = DcFont(dc);
  if (!surface || !font || dc.pathOpen || EngineFontAngle(font) != 0 || at >= line.size()) return;
  // The letter's place comes from measuring the line up to it and through it: widths 10 and 17 put
  // the underline from x + 10 to x + 17.
  Measured before = Measure(font, line.substr(0, at)), through = Measure(font, line.substr(0, at + 1));
  if (through.width <= before.width) return;
  LONG under = y + through.ascent + std::max<LONG>(1, through.descent / 3);
  POINTL a = DcToSurface(dc, x + before.width, under), b = DcToSurface(dc, x + through.width, under + 1);
  Region clip = DcClipRegion(dc);
  if (clipTo) {
    POINTL c = DcToSurface(dc, clipTo->left, clipTo->top), d = DcToSurface(dc, clipTo->right, clipTo->bottom);
    clip = IntersectRegions(clip, RegionFromRectangles({RECTL{c.x, c.y, d.x, d.y}}));
  }
  FillSurfaceRegion(surface, IntersectRegions(clip, RegionFromRectangles({RECTL{a.x, a.y, b.x, b.y}})),
                    SurfaceColour(surface, dc.state.textColour), R2_COPYPEN);
}

// Lines of the text: broken at line ends, and between words to fit the width.
std::vector<std::u16string> LayOut(FONTOBJ* font, const std::u16string& text, LONG width, UINT format) {
  std::vector<std::u16string> lines;
  std::u16string t = text;
  // A single line ignores the width and DT_WORDBREAK: line feeds turn into spaces and carriage
  // returns vanish.
  if (format & DT_SINGLELINE) {
    std::replace(t.begin(), t.end(), u'\n', u' ');
    std::erase(t, u'\r');
    return {t};
  }
  size_t start = 0;
  // Each line feed ends a line, so a text of "a" and a line feed gives "a" and an empty line, and
  // an empty text still gives one line.
  while (true) {
    size_t end = t.find(u'\n', start);
    std::u16string para = t.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    std::erase(para, u'\r');
    if (!(format & DT_WORDBREAK) || Measure(font, para).width <= width) {
      lines.push_back(para);
    } else {
      std::u16string line;
      size_t i = 0;
      // Words are added while the line still fits, and the space at a break is dropped. If "one
      // two" fits but "one two three" doesn't, the lines are "one two" and "three". A word wider
      // than the width stays whole on a line of its own.
      while (i <= para.size()) {
        size_t space = para.find(u' ', i);
        std::u16string word = para.substr(i, space == std::u16string::npos ? std::u16string::npos : space - i);
        std::u16string candidate = line.empty() ? word : line + u" " + word;
        if (!line.empty() && Measure(font, candidate).width > width) {
          lines.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        if (space == std::u16string::npos) break;
        i = space + 1;
      }
      lines.push_back(line);
    }
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The system colours: the look of a current desktop.
constexpr COLORREF kSystemColours[COLOR_INFOBK + 1] = {
    RGB(200, 200, 200), RGB(0, 0, 0), RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
    RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0),
    RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215), RGB(255, 255, 255),
    RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0), RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0), RGB(255, 255, 225)};

}  // namespace

}  // namespace zolp

using namespace zolp;

extern "C" {

WINBASEAPI DWORD WINAPI GetSysColor(int index) {
  return index >= 0 && index <= COLOR_INFOBK ? kSystemColours[index] : 0;
}

// An index gets one brush, made on first request and shared by later callers, hence the stock
// flag. If creation fails the slot stays null and the next call tries again.
WINBASEAPI HBRUSH WINAPI GetSysColorBrush(int index) {
  if (index < 0 || index > COLOR_INFOBK) return nullptr;
  static std::mutex lock;
  static HBRUSH brushes[COLOR_INFOBK + 1] = {};
  std::lock_guard<std::mutex> g(lock);
  if (!brushes[index]) {
    brushes[index] = CreateSolidBrush(kSystemColours[index]);
    if (auto o = FindGdiObject(brushes[index])) o->stock = true;  // never deleted
  }
  return brushes[index];
}

WINBASEAPI BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                                   const INT*) {
  auto dc = FindDc(hdc);
  if (!dc || (count && !text)) return Fail(ERROR_INVALID_PARAMETER);
  std::u16string s(text ? text : u"", count);
  const RECT* opaque = (options & ETO_OPAQUE) ? rect : nullptr;
  return DrawString(*dc, x, y, s, opaque, (options & ETO_CLIPPED) ? rect : nullptr) ? TRUE : FALSE;
}

WINBASEAPI BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
  if (count < 0) return Fail(ERROR_INVALID_PARAMETER);
  return ExtTextOutW(hdc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

WINBASEAPI BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  auto dc = FindDc(hdc);
  FONTOBJ* font = dc ? DcFont(*dc) : nullptr;
  if (!font || !size || count < 0 || (count && !text)) return Fail(ERROR_INVALID_PARAMETER);
  Measured m = Measure(font, std::u16string(text ? text : u"", size_t(count)));
  *size = {m.width, m.ascent + m.descent};
  return TRUE;
}

WINBASEAPI BOOL WINAPI GetTextMetricsW(HDC hdc, LPTEXTMETRICW metrics) {
  auto dc = FindDc(hdc);
  FONTOBJ* font = dc ? DcFont(*dc) : nullptr;
  auto log = dc ? FindGdiObject(dc->state.font, OBJ_FONT) : nullptr;
  if (!font || !log || !metrics) return Fail(ERROR_INVALID_PARAMETER);
  Measured m = Measure(font, u"x");
  IFIMETRICS* ifi = FONTOBJ_pifi(font);
  *metrics = TEXTMETRICW{};
  metrics->tmAscent = m.ascent;
  metrics->tmDescent = m.descent;
  metrics->tmHeight = m.ascent + m.descent;
  // A negative lfHeight is the em size itself; otherwise the em is worked back from the measured
  // height. Height 16, 2048 units per em and an ascent plus descent of 2288 units give 16 * 2048 /
  // 2288, about 14.3, and so an internal leading of 16 - 14 = 2.
  double em = log->font.lfHeight < 0 ? -double(log->font.lfHeight) : 0;
  if (ifi && ifi->fwdUnitsPerEm) {
    if (em == 0) em = std::max<double>(1, metrics->tmHeight * double(ifi->fwdUnitsPerEm) /
                                              double(ifi->fwdWinAscender + ifi->fwdWinDescender));
    metrics->tmInternalLeading = std::max<LONG>(0, metrics->tmHeight - LONG(std::lround(em)));
    metrics->tmAveCharWidth = LONG(std::lround(ifi->fwdAveCharWidth * em / ifi->fwdUnitsPerEm));
    metrics->tmMaxCharWidth = LONG(std::lround(ifi->fwdMaxCharInc * em / ifi->fwdUnitsPerEm));
  }
  metrics->tmWeight = log->font.lfWeight ? log->font.lfWeight : FW_NORMAL;
  metrics->tmDigitizedAspectX = metrics->tmDigitizedAspectY = 96;
  metrics->tmFirstChar = 0x20;
  metrics->tmLastChar = 0xFFFC;
  metrics->tmDefaultChar = 0x1F;
  metrics->tmBreakChar = 0x20;
  metrics->tmItalic = log->font.lfItalic;
  metrics->tmUnderlined = log->font.lfUnderline;
  metrics->tmStruckOut = log->font.lfStrikeOut;
  metrics->tmCharSet = log->font.lfCharSet;
  return TRUE;
}

WINBASEAPI BOOL WINAPI GetCharABCWidthsW(HDC hdc, UINT first, UINT last, LPABC widths) {
  auto dc = FindDc(hdc);
  FONTOBJ* font = dc ? DcFont(*dc) : nullptr;
  // The upper limit keeps each code within one char16_t. `widths` must hold last - first + 1
  // entries, and those before a failing character are already written.
  if (!font || !widths || last < first || last > 0xFFFF) return Fail(ERROR_INVALID_PARAMETER);
  for (UINT c = first; c <= last; ++c) {
    LONG a = 0, b = 0, after = 0;
    if (!GetEngineCharAbc(font, char16_t(c), &a, &b, &after)) return Fail(ERROR_INVALID_PARAMETER);
    // abcB is unsigned, so a negative width is raised to 0 instead of wrapping.
    widths[c - first] = ABC{int(a), UINT(std::max<LONG>(b, 0)), int(after)};
  }
  return TRUE;
}

WINBASEAPI int WINAPI GetTextFaceW(HDC hdc, int size, LPWSTR face) {
  auto dc = FindDc(hdc);
  auto log = dc ? FindGdiObject(dc->state.font, OBJ_FONT) : nullptr;
  if (!log) return Fail<int>(ERROR_INVALID_HANDLE, 0);
  std::u16string name = log->font.lfFaceName;
  // The answer for a null buffer counts the terminator, while the count after copying doesn't:
  // "Arial" answers 6, and with size 4 it copies "Ari" and answers 3.
  if (!face) return int(name.size() + 1);
  if (size <= 0) return 0;
  size_t n = std::min(name.size(), size_t(size - 1));
  std::copy_n(name.c_str(), n, face);
  face[n] = 0;
  return int(n);
}

WINBASEAPI int WINAPI DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  auto dc = FindDc(hdc);
  FONTOBJ* font = dc ? DcFont(*dc) : nullptr;
  if (!font || !text || !rect) return Fail<int>(ERROR_INVALID_PARAMETER, 0);
  std::u16string s = count < 0 ? std::u16string(text) : std::u16string(text, size_t(count));
  // The letter a '&' marks is underlined, as the classic look always shows it.
  size_t marked = std::u16string::npos;
  // Marks go first, so that tab columns and line widths count only the characters shown.
  if (!(format & DT_NOPREFIX)) s = StripPrefixes(s, marked);
  if (format & DT_EXPANDTABS) {
    std::u16string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (i == marked) marked = out.size();
      out += s[i] == u'\t' ? std::u16string(8 - out.size() % 8, u' ') : std::u16string(1, s[i]);
    }
    s = out;
  }
  LONG width = rect->right - rect->left;
  std::vector<std::u16string> lines = LayOut(font, s, width, format);
  Measured one = Measure(font, u"");
  LONG lineHeight = one.ascent + one.descent;
  LONG height = lineHeight * LONG(lines.size());
  // This only measures: right and bottom are rewritten, left and top stay, and the rectangle's old
  // width has already decided the line breaks.
  if (format & DT_CALCRECT) {
    LONG widest = 0;
    for (const auto& l : lines) widest = std::max(widest, Measure(font, l).width);
    rect->right = rect->left + widest;
    rect->bottom = rect->top + height;
    return int(height);
  }
  LONG y = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM) y = rect->bottom - lineHeight;
  }
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
  // Each line is a run of the text: where it starts tells whether it holds
  // the marked letter.
  size_t from = 0;
  for (std::u16string line : lines) {
    // Searching on from the end of the previous line keeps repeated words apart: "ab ab" broken in
    // two finds its lines at 0 and 3, so a mark at 3 becomes letter 0 of the second line.
    size_t start = s.find(line, from);
    size_t markedHere = std::u16string::npos;
    if (start != std::u16string::npos) {
      if (marked != std::u16string::npos && marked >= start && marked < start + line.size()) markedHere = marked - start;
      from = start + line.size();
    }
    LONG w = Measure(font, line).width;
    // Characters come off the end until the rest and the dots fit; in a very narrow rectangle the
    // dots alone remain.
    if ((format & DT_END_ELLIPSIS) && w > width) {
      while (!line.empty() && Measure(font, line + u"...").width > width) line.pop_back();
      // Checked before the dots are added, so a letter that was cut away doesn't put its underline
      // beneath them.
      if (markedHere >= line.size()) markedHere = std::u16string::npos;
      line += u"...";
      w = Measure(font, line).width;
    }
    LONG x = rect->left;
    if (format & DT_CENTER) x = rect->left + (width - w) / 2;
    else if (format & DT_RIGHT) x = rect->right - w;
    if (clip) {
      if (!ExtTextOutW(hdc, x, y, ETO_CLIPPED, clip, line.c_str(), UINT(line.size()), nullptr)) return 0;
    } else if (!TextOutW(hdc, x, y, line.c_str(), int(line.size()))) {
      return 0;
    }
    // Must follow the text, whose background fill would wipe the underline out.
    if (markedHere != std::u16string::npos) UnderlineCharacter(*dc, line, markedHere, x, y, clip);
    y += lineHeight;
  }
  return int(height);
}

}  // extern "C"
