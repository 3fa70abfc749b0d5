// A text page through the driver's DrvTextOut, in black on a transparent
// background, one call per line.
#include "host_text_page.h"
#include "eng_owners.h"

namespace zolp {

namespace {

using TextOutProc = BOOL(WINAPI*)(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*,
                                  POINTL*, MIX);

constexpr MIX kCopyPenTransparent = 0x0B0D;  // R2_COPYPEN over R2_NOP

// Line n of the page: printable ASCII that shifts along, so that the page
// uses many glyphs.
std::u16string Line(int n, int columns) {
  static const char kWords[] =
      "The quick brown fox jumps over the lazy dog; 0123456789 PACK MY BOX WITH FIVE DOZEN "
      "LIQUOR JUGS. ";
  std::u16string line;
  for (int i = 0; i < columns; ++i) line.push_back(char16_t(kWords[(n * 7 + i) % (sizeof kWords - 1)]));
  return line;
}

}  // namespace

bool HostDrawTextPage(DeviceContextHost& dc, const TextPageSpec& page, std::string* error) {
  if (!dc.driver || !dc.driver->hooks[INDEX_DrvTextOut]) {
    if (error) *error = "the driver has no text hook";
    return false;
  }
  auto textOut = reinterpret_cast<TextOutProc>(reinterpret_cast<void (*)()>(dc.driver->hooks[INDEX_DrvTextOut]));
  FONTOBJ* font = CreateEngineFont(page.font, error);
  if (!font) return false;
  SURFOBJ* surface = HostSurface(dc);
  BRUSHOBJ black{0, nullptr, 0};
  const LONG step = LONG(page.font.emPixels * 1.2 + 0.5);
  const POINTL offset = dc.inBand ? dc.bandOrigin : POINTL{0, 0};
  const RECTL band = HostBandRect(dc);
  ClipOwner clip(HostClip(dc, {}));
  bool ok = surface != nullptr && clip != nullptr;
  for (int n = 0; ok && n < page.lines; ++n) {
    EngineStringSpec spec;
    spec.text = Line(n, page.columns);
    spec.origin = {page.margin.x - offset.x, page.margin.y + LONG(page.font.emPixels) + n * step - offset.y};
    STROBJ* text = CreateEngineString(font, spec);
    // Lines outside the band are not handed to the driver.
    bool outside = text && dc.inBand &&
                   (text->rclBkGround.bottom <= band.top || text->rclBkGround.top >= band.bottom);
    ok = text && (outside || textOut(surface, text, font, dc.inBand ? clip.get() : nullptr, nullptr, nullptr, &black,
                                     nullptr, nullptr, kCopyPenTransparent));
    DeleteEngineString(text);
  }
  DeleteEngineFont(font);
  if (!ok && error) *error = "a text call failed";
  return ok;
}

}  // namespace zolp
