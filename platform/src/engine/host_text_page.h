// A page of text as the engine hands it to a driver (internal): lines of
// text in a font of the stand-in, each line one DrvTextOut call. zolphost
// and the printing benchmark print it.
#pragma once
#include <string>
#include "driver_host.h"
#include "eng_font.h"

namespace zolp {

struct TextPageSpec {
  EngineFontSpec font;  // the family and size of every line
  int lines = 60;
  int columns = 84;  // about 5,000 characters a page with the defaults
  POINTL margin{300, 300};
};

// Draws the page's lines on the context's open page; false with a message
// when the font cannot be made or a call fails.
bool HostDrawTextPage(DeviceContextHost& dc, const TextPageSpec& page, std::string* error);

}  // namespace zolp
