// A print stream read back by zolphost is a file from outside: the reader
// must check any bytes without reading past them.
#include <cstdint>
#include <vector>
#include "stream_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zolpstream::Stream s = zolpstream::ReadStream(std::vector<uint8_t>(data, data + size));
  size_t records = 0;
  for (const auto& page : s.pages) records += page.records.size();
  for (const auto& b : s.blocks) (void)s.Text(b);
  return records > size ? 1 : 0;
}
