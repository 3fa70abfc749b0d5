// Font selection of DrvTextOut: which form a font's text takes (printer
// font, glyph outlines, glyph bitmaps), the font description with its names
// as device text, and the last-font rule that sends a font record only when
// the font or the string mode changes on the page.
#include <cstdio>
#include <cstring>
#include <string>
#include "gr64/device/device_text.h"
#include "gr64/text/text_arithmetic.h"
#include "gr64/text/text_output.h"
#include "gr64/text/text_records.h"

namespace {

constexpr DWORD kSelectionPrintMethodMerge = 5;

// The printer's resident faces as bytes of the Japanese double-byte code
// page: Mincho, Gothic (half-width katakana), and their vertical forms.
constexpr const char* kResidentFaces[] = {"\x96\xBE\x92\xA9", "\xBA\xDE\xBC\xAF\xB8", "@\x96\xBE\x92\xA9",
                                          "@\xBA\xDE\xBC\xAF\xB8"};
// Three full-width Latin capitals that begin the names of a maker's fonts
// the printer has no copy of.
constexpr BYTE kFullWidthPrefix[] = {0x82, 0x63, 0x82, 0x65, 0x82, 0x66};

// A UTF-16 name of the IFIMETRICS, bounded by the record's size.
std::u16string IfiName(const IFIMETRICS* ifi, PTRDIFF offset) {
  std::u16string name;
  if (offset <= 0 || ULONG(offset) >= ifi->cjThis) return name;
  const BYTE* base = reinterpret_cast<const BYTE*>(ifi);
  for (ULONG at = ULONG(offset); at + 1 < ifi->cjThis; at += 2) {
    char16_t c = char16_t(base[at] | base[at + 1] << 8);
    if (!c) break;
    name.push_back(c);
  }
  return name;
}

// The name as device text into a zero-filled 260-byte field.
void ToDeviceName(const std::u16string& name, BYTE* field) {
  std::memset(field, 0, kTextNameBytes);
  DWORD units = DWORD(name.size() < kTextNameUnits ? name.size() : kTextNameUnits);
  ConvertToDeviceText(field, reinterpret_cast<const WCHAR*>(name.data()), units * 2, kDeviceTextMode);
}

bool NameIs(const BYTE* field, const char* text) { return std::strcmp(reinterpret_cast<const char*>(field), text) == 0; }

bool Contains(const std::u16string& name, const char16_t* part) { return name.find(part) != std::u16string::npos; }

bool AllDigits(const std::u16string& name) {
  if (name.empty()) return false;
  for (char16_t c : name)
    if (c < u'0' || c > u'9') return false;
  return true;
}

bool Vista(const Pdev* pdev) { return pdev->osVersion.dwMajorVersion >= 6; }

bool JobFlags(const Pdev* pdev) {
  return pdev->printMethod == kSelectionPrintMethodMerge || pdev->apiUse || pdev->settingsBlobWanted;
}

// Name tests 6.1 to 6.3 of both names: EUDC, the full-width prefix, the
// Japanese word for external characters.
void NameTests(const Pdev* pdev, const BYTE* device, const std::u16string& name, TextFontInfo* info) {
  if (NameIs(device, "EUDC")) {
    if (pdev->downloadEudc) info->kind = kTextKindOutlines;
    else if (info->kind == kTextKindOutlines) info->kind = kTextKindPrinterFont;
  }
  if (info->kind != kTextKindOutlines && std::memcmp(device, kFullWidthPrefix, sizeof kFullWidthPrefix) == 0)
    info->kind = kTextKindOutlines;
  if (pdev->downloadEudc && Contains(name, u"\u5916\u5B57")) info->kind = kTextKindOutlines;
}

// The fields both selections fill the same way.
void CommonFields(STROBJ* text, FONTOBJ* font, IFIMETRICS* ifi, const XFORML* xform, const TextMetrics* metrics,
                  TextFontInfo* info) {
  info->italic = (font->flFontType & FO_SIM_ITALIC) ? 1 : 0;
  info->bold = (font->flFontType & FO_SIM_BOLD) ? 1 : 0;
  info->boldAgain = info->bold;
  info->vertical = (text->flAccel & SO_VERTICAL) ? 1 : 0;
  info->reserved = 0;
  info->weight = ifi->usWinWeight;
  info->escapement = TextEscapement(xform);
  info->emHeight = WORD(metrics->emHeight);
  info->emWidth = WORD(metrics->emWidth);
  info->internalLeading = WORD(metrics->internalLeading);
}

void StringFields(STROBJ* text, IFIMETRICS* ifi, TextFontInfo* info) {
  info->mode = (text->flAccel & SO_GLYPHINDEX_TEXTOUT) ? kTextModeGlyphIndices : kTextModeCharacters;
  info->charset = ifi->jWinCharSet;
  info->pitchAndFamily = ifi->jWinPitchAndFamily;
  info->defaultChar = ifi->wcDefaultChar;
}

// "_" and the font's key in hexadecimal after a name, the name cut at a
// character boundary first when both would not fit the field.
void AppendSuffix(BYTE* field, ULONG uniq) {
  char suffix[16];
  int n = std::snprintf(suffix, sizeof suffix, "_%lx", static_cast<unsigned long>(uniq));
  size_t room = kTextNameBytes - 1 - size_t(n);
  size_t len = std::strlen(reinterpret_cast<char*>(field));
  if (len > room) {
    size_t keep = 0;
    for (size_t at = 0; at < room;) {
      size_t step = IsDBCSLeadByte(field[at]) ? 2 : 1;
      if (at + step > room) break;
      at += step;
      keep = at;
    }
    std::memset(field + keep, 0, kTextNameBytes - keep);
    len = keep;
  }
  std::memcpy(field + len, suffix, size_t(n));
}

// The last-font rule: the record only when the font or the mode changed on
// the page. 1 sent or not needed; 0 when it could not be reserved.
int SendFontRecord(Pdev* pdev, FONTOBJ* font, const TextFontInfo* info, bool glyphFont) {
  if (pdev->fontValid && pdev->lastFontId == font->iUniq && pdev->lastFontMode == info->mode) return 1;
  pdev->lastFontId = font->iUniq;
  pdev->lastFontMode = info->mode;
  pdev->fontValid = 1;
  BYTE* r = glyphFont ? WriteGlyphFontRecord(&pdev->stream, info) : WriteFontRecord(&pdev->stream, info);
  if (!r) {
    pdev->fontValid = 0;
    return 0;
  }
  return 1;
}

}  // namespace

int SelectTextFontForOutlines(Pdev* pdev, STROBJ* text, FONTOBJ* font, IFIMETRICS* ifi, const XFORML* xform,
                              const TextMetrics* metrics, TextFontInfo* info) {
  CommonFields(text, font, ifi, xform, metrics, info);
  const WORD embedding = Vista(pdev) ? FM_READONLY_EMBED : (FM_READONLY_EMBED | FM_EDITABLE_EMBED);
  info->kind = (ifi->fsType & embedding) ? kTextKindOutlines : kTextKindPrinterFont;
  if (IsMirroredTransform(xform)) info->kind = kTextKindOutlines;

  const std::u16string family = IfiName(ifi, ifi->dpwszFamilyName);
  ToDeviceName(family, info->familyName);
  NameTests(pdev, info->familyName, family, info);
  if (Vista(pdev)) {
    if (info->kind != kTextKindOutlines &&
        (Contains(family, u".tmp") || Contains(family, u".TMP") || Contains(family, u"___") || AllDigits(family)))
      info->kind = kTextKindOutlines;
  } else if (JobFlags(pdev) && info->kind != kTextKindOutlines &&
             (Contains(family, u".tmp") || Contains(family, u".TMP"))) {
    info->kind = kTextKindOutlines;
  }

  const std::u16string face = IfiName(ifi, ifi->dpwszFaceName);
  ToDeviceName(face, info->faceName);
  NameTests(pdev, info->faceName, face, info);
  if (JobFlags(pdev) && info->kind != kTextKindOutlines && (Contains(face, u".tmp") || Contains(face, u".TMP")))
    info->kind = kTextKindOutlines;

  if (text->flAccel & SO_GLYPHINDEX_TEXTOUT) info->kind = kTextKindOutlines;
  StringFields(text, ifi, info);

  bool suffix = false;
  if (pdev->downloadEudc) {
    for (ULONG k = 0; k < text->cGlyphs; ++k) {
      WORD unit = StringUnit(text, k);
      if (unit >= 0xE000 && unit <= 0xF8FF) {
        suffix = true;
        info->kind = kTextKindOutlines;
      }
    }
    if (NameIs(info->familyName, "EUDC") || NameIs(info->faceName, "EUDC")) suffix = true;
    if (suffix && info->kind == kTextKindOutlines) {
      AppendSuffix(info->familyName, font->iUniq);
      AppendSuffix(info->faceName, font->iUniq);
      pdev->fontValid = 0;
    }
  }
  int ok = SendFontRecord(pdev, font, info, false);
  if (suffix) pdev->fontValid = 0;
  return ok;
}

int SelectTextFontForBitmaps(Pdev* pdev, STROBJ* text, FONTOBJ* font, IFIMETRICS* ifi, const XFORML* xform,
                             const TextMetrics* metrics, TextFontInfo* info) {
  CommonFields(text, font, ifi, xform, metrics, info);
  info->kind = kTextKindBitmaps;
  auto resident = [](const BYTE* name) {
    for (const char* face : kResidentFaces)
      if (NameIs(name, face)) return true;
    return false;
  };
  ToDeviceName(IfiName(ifi, ifi->dpwszFamilyName), info->familyName);
  if (resident(info->familyName)) info->kind = kTextKindPrinterFont;
  ToDeviceName(IfiName(ifi, ifi->dpwszFaceName), info->faceName);
  if (info->kind == kTextKindBitmaps && resident(info->faceName)) info->kind = kTextKindPrinterFont;
  StringFields(text, ifi, info);
  return SendFontRecord(pdev, font, info, info->kind == kTextKindBitmaps);
}
