// The printer's help-file name as printer data "HelpFileName" stores it,
// reduced to a bare file name before it is joined to the driver directory.
#pragma once
#include <windows.h>

// Copies the part of `stored` after its last "\", "/" or ":" into `name`
// (capacity in characters). 0, with `name` emptied, when that part is empty,
// holds "..", or does not fit: the value then names no file of the driver.
int TakeHelpFileNamePart(const WCHAR* stored, WCHAR* name, size_t capacity);
