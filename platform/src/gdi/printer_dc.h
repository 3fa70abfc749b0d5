// Printer device contexts (internal): an HDC that stands for a device
// context of a loaded graphics driver, so that ExtEscape reaches the
// driver's DrvEscape.
#pragma once
#include "engine/driver_host.h"

namespace zolp {

// A new HDC for the context (which must outlive it).
HDC RegisterPrinterDC(DeviceContextHost& dc);
void ReleasePrinterDC(HDC hdc);

}  // namespace zolp
