// What every library's module entry point does for the common library: the
// process-wide locks and answers live from attach to detach; at detach the
// loaded descriptions and every parked context go with them.
#pragma once
#include <windows.h>

void RunCommonModuleEntry(DWORD reason);
