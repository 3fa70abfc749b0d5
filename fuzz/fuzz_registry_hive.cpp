// A hive file in the machine root can be damaged or planted: parse any bytes
// and, when they parse, write them back and parse the result again.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include "registry/registry_hive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zolp::registry::Key root;
  if (!zolp::registry::ParseHive(std::string_view(reinterpret_cast<const char*>(data), size), root)) return 0;
  zolp::registry::Key again;
  if (!zolp::registry::ParseHive(zolp::registry::SerializeHive(root), again)) std::abort();
  return 0;
}
