// The byte writers of the compiled resources: 16- and 32-bit values appended
// in the host's order, which is the bundle's.
#pragma once
#include <cstdint>
#include <string>

namespace zolpres {

inline void Put16(std::string& out, uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); }
inline void Put32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }

}  // namespace zolpres
