// The printer's driver directory, put on PATH before a writer is loaded.
#pragma once
#include <windows.h>

struct Pdev;

// The driver directory into path (room for 260 characters), added to PATH
// when missing; with withLibrary the full path of the spool helper library.
// 1 or 0.
int PrepareDriverDirectory(Pdev* pdev, HANDLE printer, WCHAR* path, BOOL withLibrary);
