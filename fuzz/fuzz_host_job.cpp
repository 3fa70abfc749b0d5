// zolphost reads files from outside: a DEVMODE an application kept, and the
// print stream it summarises (its header lines and settings record compared
// with what the job asked). Neither may read past what it was given.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>
#include "../tools/zolphost/devmode_file.h"
#include "../tools/zolphost/print_job.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first two bytes (low first) split the input: a DEVMODE file, then a stream.
  if (size < 2) return 0;
  size_t split = std::min<size_t>(size - 2, size_t(data[0]) | size_t(data[1]) << 8);
  std::vector<BYTE> devmode(data + 2, data + 2 + split);
  std::string error;
  (void)zolphost::CheckDevmodeBytes(devmode, &error);
  zolpstream::Stream s = zolpstream::ReadStream(std::vector<uint8_t>(data + 2 + split, data + size));
  // The asked DEVMODE as whatever bytes came, of any length: the comparison
  // must take any. Lists the printer does not answer judge nothing: every
  // comparison is made.
  std::vector<std::string> replaced = zolphost::ReplacedSettings(devmode, s, zolphost::Offered{});
  return replaced.size() > size ? 1 : 0;
}
