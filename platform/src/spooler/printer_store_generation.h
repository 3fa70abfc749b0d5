// The printer store's change count: one number shared by every process of a
// machine root (a small file in the root, mapped), raised before and after each write
// to a printer's settings, stored DEVMODE or jobs. A reader that keeps what
// it read together with the count it saw before reading knows it is current
// while the count stays the same, without a file-system call.
#pragma once
#include <cstdint>
#include <string>

namespace zolp {

// The current count of the machine root, never 0; 0 when there is no count
// to go by (no root, or no writer has made the file yet): read anew then.
uint64_t PrinterStoreGeneration(const std::string& root);
// Raises the count around a write; makes the file when there is none.
void NotePrinterStoreChanged(const std::string& root);

}  // namespace zolp
