// Escapes of the graphics library (DrvEscape is declared with the hooks).
#pragma once
#include <windows.h>

struct Pdev;

// 1 when DrvEscape answers the escape for the device record.
int IsEscapeSupported(const Pdev* pdev, ULONG escape);
// Escape 19: the queued records are flushed and the counted bytes written
// straight to the output; the count, or -1.
ULONG PassThroughBytes(Pdev* pdev, ULONG inSize, const BYTE* in);
