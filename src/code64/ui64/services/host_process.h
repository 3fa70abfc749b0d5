// The process the library runs in.
#pragma once

// 1 when the host program is the shell: the Windows directory's "explorer.exe",
// compared without regard to case.
int IsHostExplorer();
