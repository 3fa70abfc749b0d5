// The miniatures are built in a bitmap of their own and copied onto the paper
// picture of the picture buffer. Sizes follow the paper: its picture is 50
// pixels on the short side, so one inch of paper is 50 / (short side in
// inches) pixels.
#include "ui64/controls/watermark_previews.h"
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>
#include "description/option_model/option_model_access.h"
#include "settings/catalogue/catalogue.h"
#include "settings/catalogue/control_extra_records.h"
#include "settings/catalogue/dialog_ids.h"
#include "settings/context/context.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/services/control_lookups.h"
#include "ui64/services/picture_loading.h"

namespace {

constexpr int kPaperShortSidePixels = 50;

// The words of the preview record, in its order.
enum PreviewWord { kText,
                   kFace,
                   kStyle,
                   kFrame,
                   kColour,
                   kDensity,
                   kAngle,
                   kSize,
                   kImage,
                   kImageScale,
                   kPosition,
                   kRepeat,
                   kCopyMode };

constexpr uint64_t kTextWatermark = 1;
constexpr uint64_t kImageWatermark = 2;
constexpr uint64_t kFrameRectangle = 1;
constexpr uint64_t kFrameEllipse = 2;
constexpr uint64_t kFrameOutline = 3;
constexpr DWORD kPatternAndDest = 0xA000C9;
constexpr DWORD kPatternOrDest = 0xFA0089;

// 100 sin k and 100 cos k for k = 0 to 359 degrees, one table after the other.
const int16_t* TrigTables() {
  static const std::array<int16_t, 720> tables = [] {
    std::array<int16_t, 720> t{};
    for (int k = 0; k < 360; ++k) {
      const double rad = k * M_PI / 180;
      t[size_t(k)] = int16_t(std::lround(100 * std::sin(rad)));
      t[size_t(360 + k)] = int16_t(std::lround(100 * std::cos(rad)));
    }
    return t;
  }();
  return tables.data();
}

// Turns the point counter-clockwise (as seen) by `angle` degrees about the origin.
POINT Rotate(POINT p, int angle) {
  const int16_t* sine = TrigTables();
  const int16_t* cosine = sine + 360;
  const int i = ((360 - angle) % 360 + 360) % 360;
  return POINT{(cosine[i] * p.x - sine[i] * p.y) / 100, (sine[i] * p.x + cosine[i] * p.y) / 100};
}

// The colour of a code at grey g: the code's channels full, the others g.
COLORREF ColourOf(uint64_t code, int g) {
  int r = g, gr = g, b = g;
  switch (code) {
    case 1: r = 255; break;
    case 2: gr = 255; break;
    case 3: b = 255; break;
    case 4: gr = b = 255; break;
    case 5: r = b = 255; break;
    case 6: r = gr = 255; break;
    default: break;
  }
  return RGB(r, gr, b);
}

// Where a block of w x h goes in the miniature of W x H by a placement code.
POINT Place(uint64_t code, int W, int H, int w, int h) {
  switch (code) {
    case 0: return {W / 2 - w / 2, H / 2 - h / 2};
    case 2: return {W / 2 - w / 2, 0};
    case 4: return {W - w, 0};
    case 8: return {0, H - h};
    case 16: return {W / 2 - w / 2, H - h};
    case 32: return {W - w, H - h};
    default: return {0, 0};
  }
}

// A device context with a bitmap of its own, freed at the end.
struct MemoryBitmap {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
  bool Create(HDC like, int w, int h) {
    dc = CreateCompatibleDC(like);
    bitmap = dc ? CreateCompatibleBitmap(like, w, h) : nullptr;
    if (bitmap) previous = SelectObject(dc, bitmap);
    return bitmap != nullptr;
  }
  bool Take(HDC like, HBITMAP given) {
    dc = given ? CreateCompatibleDC(like) : nullptr;
    bitmap = given;
    if (dc) previous = SelectObject(dc, bitmap);
    return dc != nullptr;
  }
  ~MemoryBitmap() {
    if (dc && previous) SelectObject(dc, previous);
    if (bitmap) DeleteObject(bitmap);
    if (dc) DeleteDC(dc);
  }
};

// What both previews read: the paper's short side and resolution, and where
// the miniature goes.
struct Miniature {
  SettingsContext* ctx;
  ControlRecord* control;
  HDC composition;
  int W, H;
  int64_t S, R;
};

int64_t ShortSide(SettingsContext* ctx) {
  const int64_t width = GetOptionChoice(ctx, kField_zdmDstPaperWidthDot);
  const int64_t length = GetOptionChoice(ctx, kField_zdmDstPaperLengthDot);
  return width < length ? width : length;
}

// The text of a string field.
std::vector<WCHAR> FieldText(SettingsContext* ctx, uint16_t field) {
  std::vector<WCHAR> text(kTextBufferChars, 0);
  if (const FieldEntry* entry = field ? FindFieldDescriptor(ctx, field) : nullptr) GetFieldString(ctx, entry, text.data());
  text.back() = 0;
  return text;
}

struct FontFields {
  uint16_t face, size, angle, style;
};

// The preview font: the dialog's font with the face, a size scaled to the
// paper picture, the angle and the style of the fields (0: keep the dialog's).
LOGFONTW PreviewFont(const Miniature& m, const FontFields& f) {
  LOGFONTW font{};
  HWND parent = m.control->window ? GetParent(m.control->window) : nullptr;
  HGDIOBJ dialogFont = parent ? reinterpret_cast<HGDIOBJ>(SendMessageW(parent, WM_GETFONT, 0, 0)) : nullptr;
  if (!dialogFont) dialogFont = GetStockObject(DEFAULT_GUI_FONT);
  if (dialogFont) GetObjectW(dialogFont, sizeof font, &font);
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfPitchAndFamily = 0;
  if (f.face) {
    std::vector<WCHAR> face = FieldText(m.ctx, f.face);
    if (face[0]) lstrcpynW(font.lfFaceName, face.data(), LF_FACESIZE);
  }
  if (f.size) {
    // Whole inches of the short side; a paper below an inch or a resolution
    // of 0 counts as one inch.
    int64_t inches = m.R ? m.S / m.R : 0;
    if (inches <= 0) inches = 1;
    font.lfHeight = LONG(MulDiv(int(GetOptionChoice(m.ctx, f.size)), kPaperShortSidePixels, 72) / inches);
  }
  const int angle = f.angle ? int(GetOptionChoice(m.ctx, f.angle)) : 0;
  if (f.angle) font.lfEscapement = angle * 10;
  if (angle != 0 && font.lfHeight <= 2) font.lfHeight = 3;
  else if (font.lfHeight <= 1) font.lfHeight = 2;
  const uint64_t style = f.style ? GetOptionValue(m.ctx, f.style) : 0;
  font.lfWeight = (style == 1 || style == 3) ? FW_BOLD : FW_NORMAL;
  font.lfItalic = (style == 2 || style == 3) ? 1 : 0;
  return font;
}

// The text block of `t` in the selected font: the extent, widened to the
// characters' A + B + C widths, less an overhang at either end.
bool TextBlock(HDC dc, const WCHAR* t, SIZE& size) {
  const int n = lstrlenW(t);
  if (!GetTextExtentPoint32W(dc, t, n, &size) || size.cx <= 0 || size.cy <= 0) return false;
  std::vector<ABC> widths(static_cast<size_t>(n));
  bool measured = true;
  for (int i = 0; i < n && measured; ++i) measured = GetCharABCWidthsW(dc, t[i], t[i], &widths[size_t(i)]) != FALSE;
  if (!measured) return true;
  LONG sum = 0;
  for (const ABC& w : widths) sum += w.abcA + LONG(w.abcB) + w.abcC;
  if (widths.front().abcA < 0) sum -= widths.front().abcA;
  if (n >= 2 && widths.back().abcC < 0) sum -= widths.back().abcC;
  size.cx = std::max(size.cx, sum);
  return true;
}

// The corners P0 to P3 and the text origin P4 of a block, turned about the
// origin and moved so that the smallest x and y are 0; the block's size.
struct Block {
  POINT p[5];
  int w, h;
};
Block TurnedBlock(SIZE size, POINT origin, int angle) {
  Block b{{{0, 0}, {0, size.cy}, {size.cx, size.cy}, {size.cx, 0}, origin}, 0, 0};
  for (int i = 1; i < 5; ++i) b.p[i] = Rotate(b.p[i], angle);
  LONG minX = b.p[0].x, minY = b.p[0].y;
  for (const POINT& q : b.p) minX = std::min(minX, q.x), minY = std::min(minY, q.y);
  b.w = b.h = 0;
  for (POINT& q : b.p) {
    q.x -= minX;
    q.y -= minY;
    b.w = std::max<int>(b.w, q.x);
    b.h = std::max<int>(b.h, q.y);
  }
  return b;
}

// The ellipse frame's block: a square round the text, turned about its centre.
Block EllipseBlock(SIZE size, int angle) {
  const int side = std::max(size.cx, size.cy) + 12, c = side / 2;
  Block b{};
  b.w = b.h = side;
  const POINT p0{c - size.cx / 2, c - size.cy / 2};
  const POINT corners[5] = {p0, {p0.x, p0.y + size.cy}, {p0.x + size.cx, p0.y + size.cy}, {p0.x + size.cx, p0.y}, {p0.x + 1, p0.y + 5}};
  for (int i = 0; i < 5; ++i) {
    const POINT r = Rotate(POINT{corners[i].x - c, corners[i].y - c}, angle);
    b.p[i] = POINT{r.x + c, r.y + c};
  }
  return b;
}

// Where the text is drawn: the miniature, or on a palette display that
// cannot show the colour a white mask the text goes into in black, merged
// afterwards with a brush of the colour.
struct TextTarget {
  MemoryBitmap mask;
  HDC dc = nullptr;
  COLORREF ink = 0;
  bool masked = false;

  void Open(HDC miniature, int W, int H, COLORREF colour) {
    dc = miniature;
    ink = colour;
    if (GetNearestColor(miniature, colour) == colour) return;
    if (!mask.Create(miniature, W, H)) return;  // the nearest colour, drawn directly
    PatBlt(mask.dc, 0, 0, W, H, WHITENESS);
    dc = mask.dc;
    ink = RGB(0, 0, 0);
    masked = true;
  }
  void Merge(HDC miniature, int W, int H, COLORREF colour, bool copyMode) {
    if (!masked) return;
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ previous = SelectObject(mask.dc, brush);
    if (copyMode) {
      BitBlt(miniature, 0, 0, W, H, mask.dc, 0, 0, SRCAND);
      PatBlt(mask.dc, 0, 0, W, H, DSTINVERT);
      PatBlt(mask.dc, 0, 0, W, H, kPatternAndDest);
      BitBlt(miniature, 0, 0, W, H, mask.dc, 0, 0, SRCPAINT);
    } else {
      PatBlt(mask.dc, 0, 0, W, H, kPatternOrDest);
      BitBlt(miniature, 0, 0, W, H, mask.dc, 0, 0, SRCAND);
    }
    SelectObject(mask.dc, previous);
    DeleteObject(brush);
  }
};

// Text colour, transparent background and a 1-pixel pen in the ink, for the
// time the object lives; the DC's state is restored at the end.
struct TextPen {
  HDC dc;
  int saved;
  HPEN pen;
  TextPen(HDC target, COLORREF ink) : dc(target), saved(SaveDC(target)), pen(CreatePen(PS_SOLID, 1, ink)) {
    SetTextColor(dc, ink);
    SetBkMode(dc, TRANSPARENT);
    if (pen) SelectObject(dc, pen);
  }
  ~TextPen() {
    RestoreDC(dc, saved);
    if (pen) DeleteObject(pen);
  }
};

struct ScopedFont {
  HFONT font;
  explicit ScopedFont(const LOGFONTW& log) : font(CreateFontIndirectW(&log)) {}
  ~ScopedFont() {
    if (font) DeleteObject(font);
  }
};

int64_t Word(const PreviewRecord* record, PreviewWord w) { return record->fields[w]; }

// The text watermark drawn into the miniature.
void DrawTextWatermark(const Miniature& m, const PreviewRecord* record, HDC miniature, bool copyMode) {
  SettingsContext* ctx = m.ctx;
  auto option = [&](PreviewWord w) { return Word(record, w) ? GetOptionValue(ctx, uint16_t(Word(record, w))) : 0; };
  auto choice = [&](PreviewWord w) { return Word(record, w) ? GetOptionChoice(ctx, uint16_t(Word(record, w))) : 0; };
  const int density = int(choice(kDensity));
  const COLORREF colour = ColourOf(option(kColour), MulDiv(255, 100 - density, 100));
  TextTarget target;
  target.Open(miniature, m.W, m.H, colour);
  const uint64_t frame = option(kFrame);
  const int angle = int(choice(kAngle));
  {
    const FontFields fields{uint16_t(Word(record, kFace)), uint16_t(Word(record, kSize)), uint16_t(Word(record, kAngle)),
                            uint16_t(Word(record, kStyle))};
    // The font outlives the pen's restoring of the DC, which deselects it.
    ScopedFont font(PreviewFont(m, fields));
    TextPen pen(target.dc, target.ink);
    if (font.font) SelectObject(target.dc, font.font);
    if (frame == kFrameOutline) BeginPath(target.dc);
    const std::vector<WCHAR> text = FieldText(ctx, uint16_t(Word(record, kText)));
    SIZE size{};
    if (TextBlock(target.dc, text.data(), size)) {
      size.cx += 2;
      size.cy += 10;
      const Block b = frame == kFrameEllipse ? EllipseBlock(size, angle) : TurnedBlock(size, POINT{1, 5}, angle);
      auto copy = [&](int x, int y) {
        TextOutW(target.dc, x + b.p[4].x, y + b.p[4].y, text.data(), lstrlenW(text.data()));
        if (frame == kFrameRectangle) {
          MoveToEx(target.dc, x + b.p[0].x, y + b.p[0].y, nullptr);
          for (int i : {1, 2, 3, 0}) LineTo(target.dc, x + b.p[i].x, y + b.p[i].y);
        } else if (frame == kFrameEllipse) {
          Arc(target.dc, x, y, x + b.w, y + b.h, x + b.w, y + b.h / 2, x + b.w, y + b.h / 2);
        }
      };
      if (option(kRepeat) == 1) {
        for (int y = 0; y < m.H; y += b.h + 1)
          for (int x = 0; x < m.W; x += b.w + 1) copy(x, y);
      } else {
        const POINT at = Place(option(kPosition), m.W, m.H, b.w, b.h);
        copy(at.x, at.y);
      }
    }
    if (frame == kFrameOutline) {
      EndPath(target.dc);
      StrokePath(target.dc);
    }
  }
  target.Merge(miniature, m.W, m.H, colour, copyMode);
}

// The image watermark: the bitmap file scaled to the paper picture, once at
// its place or tiled.
void DrawImageWatermark(const Miniature& m, const PreviewRecord* record, HDC miniature) {
  SettingsContext* ctx = m.ctx;
  const int64_t p = Word(record, kImageScale) ? GetOptionChoice(ctx, uint16_t(Word(record, kImageScale))) : 0;
  const std::vector<WCHAR> path = FieldText(ctx, uint16_t(Word(record, kImage)));
  int bw = 0, bh = 0;
  MemoryBitmap image;
  if (!image.Take(miniature, LoadBitmapFile(path.data(), &bw, &bh))) return;
  const int64_t S = m.S > 0 ? m.S : 1;
  auto scaled = [&](int side) {
    int64_t v = (int64_t(side) * p / 100) * (m.R / 100) * kPaperShortSidePixels / S;
    if (side > 0 && v < 1) v = 1;
    return v;
  };
  const int64_t w = scaled(bw), h = scaled(bh);
  if (w <= 0 || h <= 0) return;
  if (Word(record, kRepeat) && GetOptionValue(ctx, uint16_t(Word(record, kRepeat))) == 1) {
    // The tile holds only what the miniature can show of it.
    const int tw = int(std::min<int64_t>(w, m.W)), th = int(std::min<int64_t>(h, m.H));
    MemoryBitmap tile;
    if (tw <= 0 || th <= 0 || !tile.Create(miniature, tw, th)) return;
    StretchBlt(tile.dc, 0, 0, int(w), int(h), image.dc, 0, 0, bw, bh, SRCCOPY);
    for (int64_t y = 0; y < m.H; y += h)
      for (int64_t x = 0; x < m.W; x += w) BitBlt(miniature, int(x), int(y), tw, th, tile.dc, 0, 0, SRCCOPY);
    return;
  }
  const uint64_t position = Word(record, kPosition) ? GetOptionValue(ctx, uint16_t(Word(record, kPosition))) : 0;
  const int cw = int(std::min<int64_t>(w, INT32_MAX / 2)), ch = int(std::min<int64_t>(h, INT32_MAX / 2));
  const POINT at = Place(position, m.W, m.H, cw, ch);
  StretchBlt(miniature, at.x, at.y, cw, ch, image.dc, 0, 0, bw, bh, SRCCOPY);
}

bool StartMiniature(SettingsContext* ctx, ControlRecord* control, int64_t width, int64_t height, Miniature& m) {
  if (!ctx || !ctx->workArea || !control || width <= 2 || height <= 2) return false;
  m = Miniature{ctx, control, ctx->workArea->pictures.memoryDC, int(width - 2), int(height - 2), ShortSide(ctx),
                int64_t(GetOptionValue(ctx, kField_zdmDstResolutionW))};
  return m.composition != nullptr;
}

// Copy-protect text: rows of the text, alternately upside down with reverse
// on, or one copy at its place.
void DrawCopyProtectText(const Miniature& m, HDC dc, COLORREF ink) {
  SettingsContext* ctx = m.ctx;
  const FontFields fields{kField_zdmCopyProtectFontName, kField_zdmCopyProtectFontPoint, kField_zdmCopyProtectAngle,
                          kField_zdmCopyProtectFontStyle};
  const LOGFONTW upright = PreviewFont(m, fields);
  ScopedFont first(upright);
  TextPen pen(dc, ink);
  const bool outline = GetOptionValue(ctx, kField_zdmCopyProtectFuncSelectOutline) != 0;
  const bool reverse = GetOptionValue(ctx, kField_zdmCopyProtectFuncSelectReverse) == 1;
  if (first.font) SelectObject(dc, first.font);
  if (outline) BeginPath(dc);
  const std::vector<WCHAR> text = FieldText(ctx, kField_zdmCopyProtectChar);
  const int length = lstrlenW(text.data());
  SIZE size{};
  if (TextBlock(dc, text.data(), size)) {
    const Block b = TurnedBlock(size, POINT{0, 0}, upright.lfEscapement / 10);
    LOGFONTW turned = upright;
    turned.lfEscapement = upright.lfEscapement < 1800 ? upright.lfEscapement + 1800 : upright.lfEscapement - 1800;
    ScopedFont second(turned);
    Block r = b;
    if (reverse && second.font) {
      SelectObject(dc, second.font);
      SIZE turnedSize{};
      if (TextBlock(dc, text.data(), turnedSize)) r = TurnedBlock(turnedSize, POINT{0, 0}, turned.lfEscapement / 10);
      SelectObject(dc, first.font);
    }
    if (GetOptionValue(ctx, kField_zdmCopyProtectFuncSelectRepeat) == 1) {
      const int64_t pitch = int64_t(GetOptionValue(ctx, kField_zdmCopyProtectLinePitch)) / 70;
      const int64_t step = std::max<int64_t>(pitch + b.h, 1);
      int row = 1;
      for (int64_t y = 0; y < m.H; y += step, ++row) {
        if (reverse && second.font && row % 2 == 0) {
          SelectObject(dc, second.font);
          for (int x = m.W; x > 0; x -= r.w + 1) TextOutW(dc, x - b.p[4].x, int(y) + r.p[4].y, text.data(), length);
          SelectObject(dc, first.font);
        } else {
          for (int x = 0; x < m.W; x += b.w + 1) TextOutW(dc, x + b.p[4].x, int(y) + b.p[4].y, text.data(), length);
        }
      }
    } else {
      const POINT at = Place(GetOptionValue(ctx, kField_zdmCopyProtectPosi), m.W, m.H, b.w, b.h);
      TextOutW(dc, at.x + b.p[4].x, at.y + b.p[4].y, text.data(), length);
    }
    if (first.font) SelectObject(dc, first.font);
  }
  if (outline) {
    EndPath(dc);
    StrokePath(dc);
  }
}

}  // namespace

int DrawWatermarkPreview(SettingsContext* ctx, ControlRecord* control, int64_t width, int64_t height, HDC,
                         const RECT* rect) {
  const auto* record = reinterpret_cast<const PreviewRecord*>(GetControlExtraRecord(control, kExtraPreview));
  if (!record || !rect || GetOptionValue(ctx, kField_zdmFuncSelectWaterMark) == 0) return 0;
  Miniature m{};
  if (!StartMiniature(ctx, control, width, height, m)) return 0;
  MemoryBitmap miniature;
  if (!miniature.Create(m.composition, m.W, m.H)) return 0;
  const int X = (rect->left + rect->right) / 2 - m.W / 2 - 1;
  const int Y = (rect->top + rect->bottom) / 2 - m.H / 2 - (m.W < m.H ? 2 : 3);
  const bool copyMode = Word(record, kCopyMode) && GetOptionChoice(ctx, uint16_t(Word(record, kCopyMode))) != 0;
  if (copyMode) BitBlt(miniature.dc, 0, 0, m.W, m.H, m.composition, X, Y, SRCCOPY);
  else PatBlt(miniature.dc, 0, 0, m.W, m.H, WHITENESS);
  const uint64_t kind = GetOptionValue(ctx, kField_zdmWmKind);
  if (kind == kTextWatermark) DrawTextWatermark(m, record, miniature.dc, copyMode);
  else if (kind == kImageWatermark && Word(record, kImage)) DrawImageWatermark(m, record, miniature.dc);
  BitBlt(m.composition, X, Y, m.W, m.H, miniature.dc, 0, 0, copyMode ? SRCCOPY : SRCAND);
  return 1;
}

int DrawCopyProtectPreview(SettingsContext* ctx, ControlRecord* control, int64_t width, int64_t height, HDC,
                           const RECT* rect) {
  if (!control || !rect) return 0;
  const uint16_t id = control->controlId;
  if ((id != kControl_ILLEGALCOPY_PROTECT_STATIC_PRINDED_PREVIEW && id != kControl_ILLEGALCOPY_PROTECT_STATIC_COPIED_PREVIEW) ||
      GetOptionValue(ctx, kField_zdmFuncSelectCopyProtect) == 0)
    return 0;
  Miniature m{};
  if (!StartMiniature(ctx, control, width, height, m)) return 0;
  MemoryBitmap miniature;
  if (!miniature.Create(m.composition, m.W, m.H)) return 0;
  const int X = (rect->left + rect->right) / 2 - m.W / 2 - 2;
  const int Y = (rect->top + rect->bottom) / 2 - m.H / 2 - (m.W < m.H ? 2 : 1);
  BitBlt(miniature.dc, 0, 0, m.W, m.H, m.composition, X, Y, SRCCOPY);

  const bool guard = GetOptionValue(ctx, kField_zdmCopyProtectFuncSelectCopyGuard) != 0;
  const int64_t d = id == kControl_ILLEGALCOPY_PROTECT_STATIC_COPIED_PREVIEW && guard
                        ? int64_t(GetOptionDefaultValue(kField_zdmCopyProtectDensity, ctx))
                        : int64_t(GetOptionChoice(ctx, kField_zdmCopyProtectDensity));
  const COLORREF colour = ColourOf(GetOptionValue(ctx, kField_zdmCopyProtectColor), MulDiv(255, int(5 - d), 5));
  TextTarget target;
  target.Open(miniature.dc, m.W, m.H, colour);
  if (id == kControl_ILLEGALCOPY_PROTECT_STATIC_PRINDED_PREVIEW || guard) {
    HBRUSH brush = CreateSolidBrush(target.ink);
    const RECT all{0, 0, m.W, m.H};
    FillRect(target.dc, &all, brush);
    DeleteObject(brush);
  }
  if (id == kControl_ILLEGALCOPY_PROTECT_STATIC_COPIED_PREVIEW) DrawCopyProtectText(m, target.dc, target.ink);
  target.Merge(miniature.dc, m.W, m.H, colour, true);
  BitBlt(m.composition, X, Y, m.W, m.H, miniature.dc, 0, 0, SRCCOPY);
  return 1;
}
