// Dialog templates of the resource source, compiled to the binary template
// layout that dialog boxes are made from.
//
//   @dialog <id>, <x>, <y>, <cx>, <cy>, "caption" [, <extra style>]   a dialog
//   @page <id>, <x>, <y>, <cx>, <cy>, "caption" [, <extra style>]     a property-sheet page
//   <class>, <id>, <x>, <y>, <cx>, <cy>, "text" [, <extra style>]
//   @end
// Coordinates are dialog units of the 8-point dialog font. The class is
// button, defbutton, static or any window class name; the extra style is a
// number (0x... for hexadecimal) added to WS_CHILD | WS_VISIBLE; a dialog's
// extra style is added to its own (WS_VISIBLE 0x10000000 shows a modeless one
// as it is made).
#pragma once
#include <cstdint>
#include <string>

namespace zolpres {

struct DialogBuilder;

class DialogSource {
 public:
  DialogSource();
  ~DialogSource();
  DialogSource(const DialogSource&) = delete;
  DialogSource& operator=(const DialogSource&) = delete;
  // True while the lines of a dialog are being read.
  bool Open() const;
  // The "@dialog" or "@page" line; false with a message.
  bool Begin(const std::string& line, bool page, std::string& error);
  // A control line or "@end"; false with a message. On "@end" the finished
  // template and its id are handed out.
  bool Add(const std::string& line, std::string& error, bool& done, uint32_t& id, std::string& bytes);

 private:
  DialogBuilder* building_ = nullptr;
};

}  // namespace zolpres
