// A printer's data file in the machine root can be damaged or planted: parse
// any bytes; what was read is written again with checks and reads back the
// same and sound, and a sound file of today's format is written back byte for
// byte.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>
#include "spooler/printer_data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zolp::PrinterDataSet values, again;
  std::vector<std::string> damage;
  const bool sound = zolp::ParsePrinterData(std::span<const BYTE>(data, size), values, &damage);
  if (sound != damage.empty()) std::abort();
  const std::vector<BYTE> written = zolp::SerializePrinterData(values);
  if (!zolp::ParsePrinterData(written, again) || again != values) std::abort();
  const bool unchecked = size >= 8 && std::memcmp(data + 4, "\x01\0\0\0", 4) == 0;  // the format without checks
  if (sound && !unchecked && (written.size() != size || !std::equal(written.begin(), written.end(), data)))
    std::abort();
  return 0;
}
