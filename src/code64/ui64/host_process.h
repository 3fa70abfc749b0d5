// The process the library runs in.
#pragma once

// 1 when the host program is the shell ("explorer.exe", any case).
int IsHostExplorer();
