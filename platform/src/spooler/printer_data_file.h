// The file that holds all of one printer's data (internal): its values, by
// key and name, written whole on every save. Exposed for the tests and the
// fuzz target, since a file in the machine root may be damaged or planted.
//
// Layout, little-endian: "ZPDS", version 1, value count; then each value as
// "ZPDV", version 1, type, key length, name length (UTF-16 units), data size,
// the key, the name and the data; in the order of their folded key and name.
#pragma once
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>
#include "printer_store.h"

namespace zolp {

// Values by folded key and folded name, in that order.
using PrinterDataSet = std::map<std::pair<std::u16string, std::u16string>, PrinterDataValue>;

std::vector<BYTE> SerializePrinterData(const PrinterDataSet& values);
// False for anything that is not such a file; values is then empty.
bool ParsePrinterData(std::span<const BYTE> bytes, PrinterDataSet& values);

}  // namespace zolp
