// Captions the code gives a page's items after their template made them.
#pragma once
#include <windows.h>

// Sets `caption` as the text of `item`, keeping it reachable by Alt with a
// letter: a caption that marks its own letter ('&') is set as it is; else
// it marks the letter the item's text marked before, where the caption has
// it (the template gave that letter to this item alone); else the first
// letter, at the start of a word where one is, that no other item of the
// parent marks. A caption with no free letter is set unmarked.
void SetRunTimeCaption(HWND item, const WCHAR* caption);
