// Sub-dialogs. Until the sheets' sub-dialogs exist none is shown, and none
// reports acceptance. The file kinds of the file dialogs are already known.
#include "ui64/sub_dialogs.h"
#include "settings/ansi_text.h"
#include "settings/context.h"

namespace {

// Tested before any flag, so this page gets "*.zpo" whatever its flags say.
constexpr uint16_t kOverlayPage = 1037;
constexpr uint16_t kColourProfileFilterCombo = 1136;
// Room for 1024 bytes of path and the closing zero.
constexpr int kAnsiPathBytes = 1025;

struct FileKind {
  uint32_t flag;
  const WCHAR* pattern;
};
// In the order every operation that picks by file kind tests the flags.
constexpr FileKind kFileKinds[] = {{0x0100, u"*.zst"}, {0x0200, u"*.zst"}, {0x4000, u"*.kqm"},
                                   {0x0400, u"*.bmp"}, {0x0800, u"*.zpo"}, {0x1000, u"*.zpo"},
                                   {0x2000, u"*.zst"}};

// Changes only a to z; any other character comes back as it is.
WCHAR Upper(WCHAR c) { return c >= u'a' && c <= u'z' ? WCHAR(c - u'a' + u'A') : c; }

}  // namespace

// Clears the stored result as well, so a caller that reads it finds no acceptance left from
// before.
int OpenSubDialog(SettingsContext* ctx, int, int, void*) {
  if (ctx && ctx->workArea) ctx->workArea->subDialogResult = 0;
  return 0;
}

const WCHAR* GetFileFilterPattern(const PageRecord* page) {
  if (!page) return nullptr;
  if (page->pageId == kOverlayPage) return u"*.zpo";
  // The first flag that matches wins: flags 0x0500 give "*.zst", since 0x0100 stands before
  // 0x0400.
  for (const FileKind& kind : kFileKinds) {
    if (!(page->flags & kind.flag)) continue;
    if (kind.flag == 0x4000 && page->window) {
      HWND combo = GetDlgItem(page->window, kColourProfileFilterCombo);
      // Any selection but the first widens the pattern, and so does CB_ERR (-1) when nothing is
      // selected.
      if (combo && SendMessageW(combo, CB_GETCURSEL, 0, 0) != 0) return u"*.*";
    }
    return kind.pattern;
  }
  return nullptr;
}

int MatchesFileExtension(const PageRecord* page, const WCHAR* lastFour) {
  const WCHAR* pattern = GetFileFilterPattern(page);
  if (!pattern || !lastFour) return 0;
  if (lstrcmpW(pattern, u"*.*") == 0) return 1;
  if (lastFour[0] != u'.') return 0;
  for (int i = 0; i < 3; ++i) {
    // Index 2 skips the "*." of the pattern. Case is judged letter by letter, so ".ZsT" matches
    // "*.zst".
    WCHAR want = pattern[2 + i], got = lastFour[1 + i];
    if (!want || (got != want && got != Upper(want))) return 0;
  }
  return 1;
}

int FileExists(const WCHAR* path) {
  if (!path) return 0;
  char ansi[kAnsiPathBytes];
  WideToAnsi(ansi, path, kAnsiPathBytes - 1);
  // Ends the text inside the buffer even if the conversion filled it.
  ansi[kAnsiPathBytes - 1] = 0;
  HANDLE file = CreateFileA(ansi, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(file);
  return 1;
}
