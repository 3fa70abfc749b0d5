// Realized fonts and strings of the engine through FreeType: IFIMETRICS from
// the font file, glyph bitmaps and outlines by glyph index, the notional-to-
// device transform, and strings positioned with the font's own advances.
#include "eng_font.h"
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_MODULE_H
#include FT_CACHE_H
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>
#include "eng_owners.h"

namespace zolp {

namespace {

struct FontAlias {
  const char16_t* family;
  const char* file;
  BYTE charset;
  BYTE pitchAndFamily;
};

constexpr FontAlias kFontAliases[] = {
#define ZOLP_FONT_ALIAS(family, file, charset, pitch) {family, file, charset, pitch},
#include "font_aliases.def"
#undef ZOLP_FONT_ALIAS
};

constexpr const char* kFontFolders[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/"};

struct GlyphBitsEntry {
  GLYPHDATA data{};
  std::vector<BYTE> bits;  // the GLYPHBITS
};

struct GlyphPathEntry {
  GLYPHDATA data{};
  PathOwner path;
};

struct EngineFont {
  FONTOBJ fo{};  // first: the FONTOBJ's address is the font's
  FT_Face face = nullptr;
  const FontAlias* alias = nullptr;  // the font file, the glyph cache's face id
  FT_F26Dot6 charHeight = 0;         // the size the face was set to
  XformOwner xform;                  // notional to device
  std::vector<ULONG> ifi;            // IFIMETRICS and its names, 4-byte aligned
  FT_Matrix matrix{};
  double ppem = 0;
  LONG ascent = 0, descent = 0;  // pixels, unrotated
  double angle = 0;
  std::map<HGLYPH, GlyphBitsEntry> bits;
  std::map<HGLYPH, GlyphPathEntry> paths;
};

struct EngineString {
  STROBJ so{};  // first, likewise
  EngineFont* font = nullptr;
  std::vector<GLYPHPOS> glyphs;
  std::u16string text;
  ULONG batch = 0;
  size_t next = 0;
  bool positionsGiven = true;
};

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

// The blocks FreeType has taken, each given zeroed. FreeType 2.12's cache
// manager reads its byte count before it ever writes it: from memory given as
// it came, a count over its budget emptied the glyph cache at every lookup,
// and each string loaded its glyphs again.
std::atomic<size_t>& FreeTypeBlocks() {
  static std::atomic<size_t> blocks{0};
  return blocks;
}

void* TakeZeroed(FT_Memory, long size) {
  ++FreeTypeBlocks();
  return std::calloc(1, size_t(size));
}

void GiveBack(FT_Memory, void* block) { std::free(block); }

// FreeType zeroes what a grown block gains where it needs that.
void* Regrow(FT_Memory, long, long size, void* block) { return std::realloc(block, size_t(size)); }

FT_Library Library() {
  static FT_MemoryRec_ memory{nullptr, TakeZeroed, GiveBack, Regrow};
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_New_Library(&memory, &l)) return FT_Library(nullptr);
    FT_Add_Default_Modules(l);
    FT_Set_Default_Properties(l);
    return l;
  }();
  return lib;
}

std::set<EngineFont*>& LiveFonts() {
  static std::set<EngineFont*> fonts;
  return fonts;
}

ULONG NextFontUniq() {
  static ULONG uniq = 0x1F0;
  return ++uniq;
}

// Every glyph FreeType loads for the engine's fonts, counted for the tests
// of what the caches save.
size_t& GlyphLoads() {
  static size_t loads = 0;
  return loads;
}

// Loads a glyph into the font's face slot with the font's transform; false
// when FreeType cannot.
bool LoadGlyph(EngineFont& f, HGLYPH hg, FT_Int32 flags) {
  ++GlyphLoads();
  FT_Set_Transform(f.face, &f.matrix, nullptr);
  return FT_Load_Glyph(f.face, hg, flags) == 0;
}

// The glyph cache of every font file, kept by FreeType's cache subsystem:
// faces, sizes and hinted glyphs of strings are loaded once, not once a
// string (a job realizes its font anew on every page). Face ids are the font
// aliases; null when the cache cannot start.
FT_Error RequestFace(FTC_FaceID id, FT_Library library, FT_Pointer, FT_Face* face) {
  const auto* alias = static_cast<const FontAlias*>(id);
  FT_Error error = FT_Err_Cannot_Open_Resource;
  for (const char* folder : kFontFolders)
    if (error && (error = FT_New_Face(library, (std::string(folder) + alias->file).c_str(), 0, face)) != 0)
      *face = nullptr;
  return error;
}

struct GlyphCache {
  FTC_Manager manager = nullptr;
  FTC_ImageCache images = nullptr;
};

GlyphCache* Glyphs() {
  static GlyphCache cache = [] {
    GlyphCache c;
    // Room for every face of the alias table, their sizes and a page's glyphs.
    if (!Library() || FTC_Manager_New(Library(), 16, 32, 8 << 20, RequestFace, nullptr, &c.manager)) return GlyphCache{};
    if (FTC_ImageCache_New(c.manager, &c.images)) {
      FTC_Manager_Done(c.manager);
      return GlyphCache{};
    }
    return c;
  }();
  return cache.manager ? &cache : nullptr;
}

// The advance of a glyph, hinted for a one-bit target, in 26.6 device units
// after the font's transform: what the face's slot gives for a glyph loaded
// with the font's transform, taken from the cache. False when FreeType
// cannot load the glyph.
bool GlyphAdvance(EngineFont& f, HGLYPH hg, FT_Vector* advance) {
  GlyphCache* cache = Glyphs();
  if (!cache) {
    if (!LoadGlyph(f, hg, FT_LOAD_TARGET_MONO)) return false;
    *advance = f.face->glyph->advance;
    return true;
  }
  FTC_ScalerRec scaler{};
  scaler.face_id = const_cast<FontAlias*>(f.alias);
  scaler.height = FT_UInt(f.charHeight);
  scaler.pixel = 0;
  scaler.x_res = scaler.y_res = 72;
  FT_Glyph glyph = nullptr;
  const size_t blocks = FreeTypeBlocks();
  if (FTC_ImageCache_LookupScaler(cache->images, &scaler, FT_LOAD_TARGET_MONO, FT_UInt(hg), &glyph, nullptr))
    return false;
  // A lookup that found its glyph takes no memory; one that made a node for
  // it loaded the glyph.
  if (FreeTypeBlocks() != blocks) ++GlyphLoads();
  // The cached glyph's advance is 16.16; the slot's 26.6, then transformed.
  advance->x = glyph->advance.x >> 10;
  advance->y = glyph->advance.y >> 10;
  FT_Vector_Transform(advance, &f.matrix);
  return true;
}

EngineFont* FontOf(FONTOBJ* fo) {
  auto* f = reinterpret_cast<EngineFont*>(fo);
  return (fo && LiveFonts().count(f)) ? f : nullptr;
}

// IFIMETRICS with the family, style, face and unique names after it.
void BuildMetrics(EngineFont& f, const FontAlias& alias, const EngineFontSpec& spec) {
  std::u16string family = spec.family, face = spec.face.empty() ? spec.family : spec.face;
  std::u16string style = (spec.simulations & FO_SIM_BOLD) ? u"Bold" : u"Regular";
  std::u16string unique = face + u" " + style;
  const std::u16string* names[] = {&family, &style, &face, &unique};
  size_t bytes = sizeof(IFIMETRICS);
  PTRDIFF offsets[4];
  for (int i = 0; i < 4; ++i) {
    offsets[i] = PTRDIFF(bytes);
    bytes += (names[i]->size() + 1) * 2;
  }
  bytes = (bytes + 3) & ~size_t(3);
  f.ifi.assign(bytes / 4, 0);
  auto* base = reinterpret_cast<BYTE*>(f.ifi.data());
  auto* m = reinterpret_cast<IFIMETRICS*>(base);
  for (int i = 0; i < 4; ++i) std::memcpy(base + offsets[i], names[i]->c_str(), (names[i]->size() + 1) * 2);
  m->cjThis = ULONG(bytes);
  m->dpwszFamilyName = offsets[0];
  m->dpwszStyleName = offsets[1];
  m->dpwszFaceName = offsets[2];
  m->dpwszUniqueName = offsets[3];
  FT_Face ft = f.face;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  m->jWinCharSet = alias.charset;
  m->jWinPitchAndFamily = alias.pitchAndFamily;
  m->usWinWeight = (spec.simulations & FO_SIM_BOLD) ? 700 : (os2 ? os2->usWeightClass : 400);
  m->fsType = spec.fsType >= 0 ? USHORT(spec.fsType) : USHORT(FT_Get_FSType_Flags(ft));
  m->fwdUnitsPerEm = FWORD(ft->units_per_EM);
  m->fwdWinAscender = FWORD(os2 ? os2->usWinAscent : ft->ascender);
  m->fwdWinDescender = FWORD(os2 ? os2->usWinDescent : -ft->descender);
  m->fwdMacAscender = FWORD(ft->ascender);
  m->fwdMacDescender = FWORD(ft->descender);
  m->fwdAveCharWidth = FWORD(os2 ? os2->xAvgCharWidth : ft->max_advance_width / 2);
  m->fwdMaxCharInc = FWORD(ft->max_advance_width);
  m->fwdUnderscoreSize = FWORD(ft->underline_thickness);
  m->fwdUnderscorePosition = FWORD(ft->underline_position);
  m->wcFirstChar = 0x20;
  m->wcLastChar = 0xFFFD;
  m->wcDefaultChar = 0x1F;
  m->wcBreakChar = 0x20;
  m->chFirstChar = 0x20;
  m->chLastChar = 0xFF;
  m->chDefaultChar = 0x1F;
  m->chBreakChar = 0x20;
  m->ptlBaseline = {1, 0};
  m->ptlAspect = {1, 1};
  m->ptlCaret = {0, 1};
  m->rclFontBox = {LONG(ft->bbox.xMin), LONG(ft->bbox.yMax), LONG(ft->bbox.xMax), LONG(ft->bbox.yMin)};
}

GlyphBitsEntry* GlyphBitsOf(EngineFont& f, HGLYPH hg) {
  auto found = f.bits.find(hg);
  if (found != f.bits.end()) return &found->second;
  if (!LoadGlyph(f, hg, FT_LOAD_TARGET_MONO) || FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_MONO)) return nullptr;
  const FT_GlyphSlot slot = f.face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  LONG cx = LONG(bm.width), cy = LONG(bm.rows);
  // A glyph without ink (a space) has an empty bitmap.
  bool ink = false;
  for (LONG row = 0; row < cy && !ink; ++row)
    for (LONG b = 0; b < (cx + 7) / 8 && !ink; ++b)
      ink = bm.buffer[(bm.pitch >= 0 ? row : cy - 1 - row) * std::abs(bm.pitch) + b] != 0;
  if (!ink) cx = cy = 0;
  size_t stride = size_t(cx + 7) / 8;
  GlyphBitsEntry& e = f.bits[hg];
  e.bits.assign(offsetof(GLYPHBITS, aj) + std::max<size_t>(stride * size_t(cy), 4), 0);
  auto* gb = reinterpret_cast<GLYPHBITS*>(e.bits.data());
  gb->ptlOrigin = {slot->bitmap_left, -slot->bitmap_top};
  gb->sizlBitmap = {cx, cy};
  for (LONG row = 0; row < cy; ++row) {
    const BYTE* src = bm.buffer + (bm.pitch >= 0 ? row * bm.pitch : (cy - 1 - row) * -bm.pitch);
    std::memcpy(gb->aj + size_t(row) * stride, src, stride);
  }
  e.data.gdf.pgb = gb;
  e.data.hg = hg;
  e.data.fxD = FIX(slot->advance.x / 4);
  e.data.rclInk = {gb->ptlOrigin.x, gb->ptlOrigin.y, gb->ptlOrigin.x + cx, gb->ptlOrigin.y + cy};
  return &e;
}

// Outline callbacks: FreeType's 26.6 y-up points into a 28.4 y-down engine
// path, quadratic segments raised to cubics. Every contour is closed.
struct OutlineBuilder {
  PATHOBJ* path;
  POINTFIX last{};
  bool open = false;
  bool ok = true;
  static POINTFIX Fix(const FT_Vector* v) { return {FIX(v->x / 4), FIX(-v->y / 4)}; }
  void Close() {
    if (open) ok = PATHOBJ_bCloseFigure(path) && ok;
    open = false;
  }
  static int Move(const FT_Vector* to, void* user) {
    auto* b = static_cast<OutlineBuilder*>(user);
    b->Close();
    b->last = Fix(to);
    b->ok = PATHOBJ_bMoveTo(b->path, b->last) && b->ok;
    b->open = true;
    return b->ok ? 0 : 1;
  }
  static int Line(const FT_Vector* to, void* user) {
    auto* b = static_cast<OutlineBuilder*>(user);
    b->last = Fix(to);
    b->ok = PATHOBJ_bPolyLineTo(b->path, &b->last, 1) && b->ok;
    return b->ok ? 0 : 1;
  }
  static int Cubic(const POINTFIX& c1, const POINTFIX& c2, const POINTFIX& to, OutlineBuilder* b) {
    POINTFIX points[3] = {c1, c2, to};
    b->ok = PATHOBJ_bPolyBezierTo(b->path, points, 3) && b->ok;
    b->last = to;
    return b->ok ? 0 : 1;
  }
  static int Conic(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* b = static_cast<OutlineBuilder*>(user);
    POINTFIX q = Fix(control), e = Fix(to), s = b->last;
    POINTFIX c1{s.x + 2 * (q.x - s.x) / 3, s.y + 2 * (q.y - s.y) / 3};
    POINTFIX c2{e.x + 2 * (q.x - e.x) / 3, e.y + 2 * (q.y - e.y) / 3};
    return Cubic(c1, c2, e, b);
  }
  static int CubicTo(const FT_Vector* a, const FT_Vector* c, const FT_Vector* to, void* user) {
    return Cubic(Fix(a), Fix(c), Fix(to), static_cast<OutlineBuilder*>(user));
  }
};

GlyphPathEntry* GlyphPathOf(EngineFont& f, HGLYPH hg) {
  auto found = f.paths.find(hg);
  if (found != f.paths.end()) return &found->second;
  if (!LoadGlyph(f, hg, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING)) return nullptr;
  FT_GlyphSlot slot = f.face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
  PathOwner path(EngCreatePath());
  if (!path) return nullptr;
  OutlineBuilder b{path.get()};
  FT_Outline_Funcs funcs{};
  funcs.move_to = &OutlineBuilder::Move;
  funcs.line_to = &OutlineBuilder::Line;
  funcs.conic_to = &OutlineBuilder::Conic;
  funcs.cubic_to = &OutlineBuilder::CubicTo;
  if (FT_Outline_Decompose(&slot->outline, &funcs, &b)) return nullptr;
  b.Close();
  if (!b.ok) return nullptr;
  GlyphPathEntry& e = f.paths[hg];
  e.path = std::move(path);
  e.data.gdf.ppo = e.path.get();
  e.data.hg = hg;
  e.data.fxD = FIX(slot->advance.x / 4);
  return &e;
}

}  // namespace

FONTOBJ* CreateEngineFont(const EngineFontSpec& spec, std::string* error) {
  auto fail = [&](const std::string& why) -> FONTOBJ* {
    if (error) *error = why;
    return nullptr;
  };
  const FontAlias* alias = nullptr;
  for (const auto& a : kFontAliases)
    if (spec.family == a.family) alias = &a;
  if (!alias) return fail("no font of that family");
  if (!(spec.emPixels >= 1 && spec.emPixels <= 4000)) return fail("em height out of range");
  std::lock_guard<std::mutex> guard(Lock());
  if (!Library()) return fail("FreeType did not start");
  auto f = std::make_unique<EngineFont>();
  for (const char* folder : kFontFolders)
    if (!f->face && FT_New_Face(Library(), (std::string(folder) + alias->file).c_str(), 0, &f->face)) f->face = nullptr;
  if (!f->face) return fail(std::string("cannot read the font file ") + alias->file);
  const double units = f->face->units_per_EM;
  const double s = spec.emPixels / units;
  const double rad = spec.angle * 3.14159265358979323846 / 180;
  const double c = std::cos(rad), sn = std::sin(rad), flip = spec.mirrored ? -1 : 1;
  // Notional (y down) to device (y down), row vectors: the baseline runs
  // along (eM11, eM12), the glyph's down along (eM21, eM22).
  XFORML m{};
  m.eM11 = FLOATL(s * c);
  m.eM12 = FLOATL(-s * sn);
  m.eM21 = FLOATL(flip * s * sn);
  m.eM22 = FLOATL(flip * s * c);
  f->ppem = spec.emPixels;
  f->angle = spec.angle;
  // FreeType works y up on the em scaled to ppem: the same map, flipped.
  const double k = units / f->ppem * 65536.0;
  f->matrix.xx = FT_Fixed(std::lround(m.eM11 * k));
  f->matrix.xy = FT_Fixed(std::lround(-m.eM21 * k));
  f->matrix.yx = FT_Fixed(std::lround(-m.eM12 * k));
  f->matrix.yy = FT_Fixed(std::lround(m.eM22 * k));
  f->xform.reset(NewXform(m));
  if (!f->xform) {
    FT_Done_Face(f->face);
    return fail("no memory for the font transform");
  }
  f->alias = alias;
  f->charHeight = FT_F26Dot6(std::lround(f->ppem * 64));
  if (FT_Set_Char_Size(f->face, 0, f->charHeight, 72, 72)) {
    FT_Done_Face(f->face);
    return fail("the font cannot take that size");
  }
  f->ascent = LONG((f->face->size->metrics.ascender + 63) / 64);
  f->descent = LONG((-f->face->size->metrics.descender + 63) / 64);
  BuildMetrics(*f, *alias, spec);
  f->fo.iUniq = NextFontUniq();
  f->fo.iFace = 0;
  f->fo.cxMax = ULONG(std::ceil(f->face->max_advance_width * s));
  f->fo.flFontType = FO_TYPE_TRUETYPE | (spec.simulations & (FO_SIM_BOLD | FO_SIM_ITALIC));
  f->fo.iTTUniq = f->fo.iUniq;
  f->fo.sizLogResPpi = {600, 600};
  f->fo.pvProducer = f.get();
  EngineFont* raw = f.release();
  LiveFonts().insert(raw);
  return &raw->fo;
}

void DeleteEngineFont(FONTOBJ* font) {
  std::lock_guard<std::mutex> guard(Lock());
  EngineFont* f = FontOf(font);
  if (!f) return;
  LiveFonts().erase(f);
  FT_Done_Face(f->face);
  delete f;
}

size_t LiveEngineFontCount() {
  std::lock_guard<std::mutex> guard(Lock());
  return LiveFonts().size();
}

size_t EngineGlyphLoadCount() {
  std::lock_guard<std::mutex> guard(Lock());
  return GlyphLoads();
}

const std::vector<EngineFontFamily>& EngineFontFamilies() {
  static const std::vector<EngineFontFamily> families = [] {
    std::vector<EngineFontFamily> out;
    for (const FontAlias& a : kFontAliases) {
      bool seen = false;
      for (const EngineFontFamily& f : out) seen = seen || std::u16string_view(f.family) == a.family;
      if (!seen) out.push_back({a.family, a.charset, a.pitchAndFamily});
    }
    return out;
  }();
  return families;
}

STROBJ* CreateEngineString(FONTOBJ* font, const EngineStringSpec& spec) {
  std::lock_guard<std::mutex> guard(Lock());
  EngineFont* f = FontOf(font);
  if (!f || spec.text.empty()) return nullptr;
  auto str = std::make_unique<EngineString>();
  str->font = f;
  str->text = spec.text;
  str->batch = spec.batch;
  str->positionsGiven = spec.positions;
  const size_t n = spec.text.size();
  str->glyphs.resize(n);
  const bool rotated = f->angle != 0;
  const bool fixedPitch = FT_IS_FIXED_WIDTH(f->face) && !rotated && !spec.vertical;
  const double rad = f->angle * 3.14159265358979323846 / 180;
  const double c = std::cos(rad), sn = std::sin(rad);
  // Pen in 26.6 device units, y down.
  double penX = 0, penY = 0;
  LONG charInc = 0;
  double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
  for (size_t i = 0; i < n; ++i) {
    HGLYPH hg = spec.glyphIndices ? HGLYPH(spec.text[i]) : HGLYPH(FT_Get_Char_Index(f->face, spec.text[i]));
    GLYPHPOS& gp = str->glyphs[i];
    gp.hg = hg;
    double advX = 0, advY = 0;
    FT_Vector advance;
    if (GlyphAdvance(*f, hg, &advance)) {
      advX = advance.x / 64.0;
      advY = -advance.y / 64.0;
    }
    if (spec.vertical) advX = 0, advY = f->ppem;
    if (fixedPitch) {
      if (i == 0) charInc = LONG(std::lround(advX));
      advX = double(charInc);
    }
    gp.ptl = {spec.origin.x + LONG(std::lround(penX)), spec.origin.y + LONG(std::lround(penY))};
    // The cell: ascent up and descent down across the advance.
    const double up[2] = {-sn * f->ascent, -c * f->ascent}, down[2] = {sn * f->descent, c * f->descent};
    for (double t : {0.0, 1.0})
      for (const double* d : {up, down}) {
        double x = gp.ptl.x + t * advX + d[0], y = gp.ptl.y + t * advY + d[1];
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    penX += advX;
    penY += advY;
  }
  STROBJ& so = str->so;
  so.cGlyphs = ULONG(n);
  so.flAccel = (spec.vertical ? SO_VERTICAL : (rotated ? 0 : SO_HORIZONTAL)) |
               (spec.glyphIndices ? SO_GLYPHINDEX_TEXTOUT : 0);
  if (fixedPitch && charInc > 0) {
    so.flAccel |= SO_FLAG_DEFAULT_PLACEMENT;
    so.ulCharInc = ULONG(charInc);
  }
  so.rclBkGround = {LONG(std::floor(minX)), LONG(std::floor(minY)), LONG(std::ceil(maxX)), LONG(std::ceil(maxY))};
  so.pgp = spec.positions ? str->glyphs.data() : nullptr;
  so.pwszOrg = reinterpret_cast<LPWSTR>(str->text.data());
  return &str.release()->so;
}

void DeleteEngineString(STROBJ* text) { delete reinterpret_cast<EngineString*>(text); }

// The slot's metrics do not follow the face's transform, so they give the
// upright measures of a rotated font too.
bool MeasureEngineText(FONTOBJ* font, const std::u16string& text, EngineTextExtent* extent) {
  std::lock_guard<std::mutex> guard(Lock());
  EngineFont* f = FontOf(font);
  if (!f || !extent) return false;
  FT_Pos advance = 0;
  for (char16_t c : text)
    if (LoadGlyph(*f, FT_Get_Char_Index(f->face, c), FT_LOAD_TARGET_MONO)) advance += f->face->glyph->metrics.horiAdvance;
  extent->width = LONG((advance + 63) / 64);
  extent->ascent = f->ascent;
  extent->descent = f->descent;
  return true;
}

double EngineFontAngle(FONTOBJ* font) {
  std::lock_guard<std::mutex> guard(Lock());
  EngineFont* f = FontOf(font);
  return f ? f->angle : 0;
}

bool GetEngineCharAbc(FONTOBJ* font, char16_t c, LONG* a, LONG* b, LONG* cWidth) {
  std::lock_guard<std::mutex> guard(Lock());
  EngineFont* f = FontOf(font);
  if (!f || !LoadGlyph(*f, FT_Get_Char_Index(f->face, c), FT_LOAD_TARGET_MONO)) return false;
  const FT_Glyph_Metrics& m = f->face->glyph->metrics;
  const LONG left = LONG(std::lround(m.horiBearingX / 64.0)), ink = LONG(std::lround(m.width / 64.0));
  const LONG advance = LONG(std::lround(m.horiAdvance / 64.0));
  *a = left;
  *b = ink;
  *cWidth = advance - left - ink;
  return true;
}

}  // namespace zolp

IFIMETRICS* WINAPI FONTOBJ_pifi(FONTOBJ* pfo) {
  std::lock_guard<std::mutex> guard(zolp::Lock());
  zolp::EngineFont* f = zolp::FontOf(pfo);
  return f ? reinterpret_cast<IFIMETRICS*>(f->ifi.data()) : nullptr;
}

XFORMOBJ* WINAPI FONTOBJ_pxoGetXform(FONTOBJ* pfo) {
  std::lock_guard<std::mutex> guard(zolp::Lock());
  zolp::EngineFont* f = zolp::FontOf(pfo);
  return f ? f->xform.get() : nullptr;
}

ULONG WINAPI FONTOBJ_cGetGlyphs(FONTOBJ* pfo, ULONG iMode, ULONG cGlyph, HGLYPH* phg, PVOID* ppvGlyph) {
  std::lock_guard<std::mutex> guard(zolp::Lock());
  zolp::EngineFont* f = zolp::FontOf(pfo);
  if (!f || cGlyph == 0 || !phg || !ppvGlyph) return 0;
  GLYPHDATA* data = nullptr;
  if (iMode == FO_GLYPHBITS) {
    if (auto* e = zolp::GlyphBitsOf(*f, *phg)) data = &e->data;
  } else if (iMode == FO_PATHOBJ) {
    if (auto* e = zolp::GlyphPathOf(*f, *phg)) data = &e->data;
  }
  *ppvGlyph = data;
  return data ? 1 : 0;
}

VOID WINAPI STROBJ_vEnumStart(STROBJ* pstro) {
  if (pstro) reinterpret_cast<zolp::EngineString*>(pstro)->next = 0;
}

BOOL WINAPI STROBJ_bEnum(STROBJ* pstro, ULONG* pc, GLYPHPOS** ppgpos) {
  if (!pstro || !pc || !ppgpos) return FALSE;
  auto* s = reinterpret_cast<zolp::EngineString*>(pstro);
  size_t left = s->glyphs.size() - std::min(s->next, s->glyphs.size());
  size_t take = s->batch ? std::min<size_t>(s->batch, left) : left;
  *pc = ULONG(take);
  *ppgpos = take ? s->glyphs.data() + s->next : nullptr;
  s->next += take;
  return s->next < s->glyphs.size() ? TRUE : FALSE;
}
