// Small readers of resource source lines shared by the compiler's parts.
#pragma once
#include <cstdint>
#include <string>

namespace zolpres {

inline std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

// A decimal id from 0 to 65535.
inline bool ParseId(const std::string& text, uint32_t& id) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  id = uint32_t(std::stoul(text));
  return id <= 0xFFFF;
}

}  // namespace zolpres
