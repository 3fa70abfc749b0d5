// A printer's data file in the machine root can be damaged or planted: parse
// any bytes and, when they parse, write them back, which must give the same
// bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include "spooler/printer_data_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zolp::PrinterDataSet values;
  if (!zolp::ParsePrinterData(std::span<const BYTE>(data, size), values)) return 0;
  std::vector<BYTE> again = zolp::SerializePrinterData(values);
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
  return 0;
}
