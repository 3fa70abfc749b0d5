// Installed TrueType families, as the system's font enumeration lists them
// on the screen's DC.
#include "exclude/support/query_support.h"
#include "settings/text/ansi_text.h"

namespace {

constexpr int kFaceChars = 32;  // a face name with its terminator

// The face looked for and the answer: each call has its own.
struct FamilySearch {
  WCHAR face[kFaceChars + 1];
  bool found;
};

int CALLBACK MatchTrueTypeFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM data) {
  auto* search = reinterpret_cast<FamilySearch*>(data);
  if (!(fontType & TRUETYPE_FONTTYPE) || font->lfFaceName[0] == u'@') return 1;
  if (lstrcmpW(font->lfFaceName, search->face) != 0) return 1;
  search->found = true;
  return 0;
}

}  // namespace

bool IsFontFamilyInstalled(SettingsContext*, const char* face) {
  if (!face || !*face || *face == '@') return false;
  FamilySearch search{};
  AnsiToWide(search.face, face, kFaceChars + 1);
  // A face too long for a family name names no family.
  if (lstrlenW(search.face) >= kFaceChars) return false;
  HDC dc = GetDC(nullptr);
  if (!dc) return false;
  EnumFontFamiliesW(dc, nullptr, &MatchTrueTypeFamily, reinterpret_cast<LPARAM>(&search));
  ReleaseDC(nullptr, dc);
  return search.found;
}
