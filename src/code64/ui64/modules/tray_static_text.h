// The owner-drawn tray texts of the printer-options dialogs: the tray's
// name, its paper (cut with an ellipsis when too long), the feed-orientation
// picture and the media.
#pragma once
#include <windows.h>
#include <cstdint>

// The pictures of a tray's feed direction, short or long edge first.
inline constexpr int kPortraitFeedPicture = 6193, kLandscapeFeedPicture = 6194;

struct SettingsContext;
struct PageRecord;
struct ControlRecord;

struct TrayStaticTextEntry {
  uint16_t controlId;  // 0 ends the table
  uint16_t trayIndex;
};

// The 58 tray texts and the end row.
const TrayStaticTextEntry* GetTrayStaticTextTable();

// Paints a listed tray text (mode 0); on the page's WM_ERASEBKGND the first
// shown tray text of the page is painted. 0 for anything else.
int DrawModelStaticText(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message);
// The tray texts of the printer-options page 1010 shown one under the other
// in the printer's order (paper trays, the large-capacity tray, then the
// bypass or multi-purpose tray) in the places the page's tray texts hold,
// so that the trays a printer lacks leave no gap; the options frame ends
// under the last of them and what stands under it follows. 1 when anything
// moved.
int ArrangeOptionTrayTexts(SettingsContext* ctx, PageRecord* page);
// Mode 0: name, paper, picture, "/" and media; mode 1: name, paper and
// picture; mode 2: the name alone. 1 when painted.
int PaintTrayStaticText(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message, int trayIndex,
                        int mode);
