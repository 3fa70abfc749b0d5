// Menus of the resource source, compiled to the binary menu template:
//   @menu <id>
//   popup "text"                    opens a submenu, closed by "end"
//   item <id>, "text" [, grayed] [, checked]
//   separator
//   end
//   @end
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zolpres {

class MenuSource {
 public:
  bool Open() const { return open_; }
  // The "@menu" line; false with a message.
  bool Begin(const std::string& line, std::string& error);
  // A menu line or "@end"; on "@end" the template and its id are handed out.
  bool Add(const std::string& line, std::string& error, bool& done, uint32_t& id, std::string& bytes);

 private:
  struct Entry {
    uint16_t flags;
    uint16_t id;
    std::u16string text;
    std::vector<Entry> children;
    bool popup = false;
  };
  bool open_ = false;
  uint32_t id_ = 0;
  std::vector<Entry> top_;
  std::vector<std::vector<Entry>*> stack_;
  static void Write(const std::vector<Entry>& entries, std::string& out);
};

}  // namespace zolpres
