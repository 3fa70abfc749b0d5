// What may be typed and pasted into the edits of the job, authentication,
// network-key and disk-limit dialogs. The names, user ids and keys go to the
// printer as 8-bit text, so pastes are judged by the clipboard's CF_TEXT bytes.
#pragma once
#include <windows.h>
#include <cstdint>

// 1 when the character typed into the control of the page is dropped.
int IsJobEditCharRefused(uint16_t pageId, uint16_t controlId, WPARAM character);
// 1 when a paste into the control of the page is refused: password, key and
// disk-limit edits never take one; the others look at the clipboard's text.
// `window` opens the clipboard. Without text to look at the paste goes ahead.
int IsJobEditPasteRefused(uint16_t pageId, uint16_t controlId, HWND window);
