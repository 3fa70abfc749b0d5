// The file that holds all of one printer's data (internal): its values, by
// key and name, written whole on every save. Exposed for the tests and the
// fuzz target, since a file in the machine root may be damaged or planted.
//
// Layout, little-endian: "ZPDS", version 2, value count, the check of these
// 12 bytes; then each value as "ZPDV", version 2, type, key length, name
// length (UTF-16 units), data size, the check of its name (the 20 bytes from
// the version on, the key and the name), the check of its data; the key, the
// name and the data; in the order of their folded key and name. Checks are
// StoredBytesCheck. A damaged value is found by its own check and left out,
// and the reader finds the next whole value by its magic and checks, so one
// damaged byte costs one value. Version 1 had no checks (12-byte set header,
// 24-byte value header): it is still read, whole or not at all.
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
// True for a whole, sound file. Otherwise values holds each value that reads
// sound (none of a file of version 1, nor of one that is no such file) and
// *damage, when given, says what was not read: the values that fail their
// check, by name where the name still reads true, and the stretches of bytes
// that hold no whole value; one line each.
bool ParsePrinterData(std::span<const BYTE> bytes, PrinterDataSet& values, std::vector<std::string>* damage = nullptr);

}  // namespace zolp
