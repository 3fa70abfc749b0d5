// The process-wide switch that makes every opener kind carry
// kKindSharedDirectory (set only by the user-interface library).
#pragma once
#include <windows.h>

void SetSharedDirectorySwitch(DWORD on);
DWORD GetSharedDirectorySwitch();
