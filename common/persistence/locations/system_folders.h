// System libraries loaded at run time, always from the system directory.
#pragma once
#include <windows.h>

namespace persistence {

// LoadLibraryW of the system directory + "\" + name; never a library found
// elsewhere on the search path (the current folder, the application's).
HMODULE LoadSystemLibrary(const WCHAR* name);

}  // namespace persistence
