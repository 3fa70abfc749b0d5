// Which deliverable the common library runs in. The few steps that differ
// between the user-interface, graphics and settings libraries ask this; each
// library's entry point states itself at process attach.
#pragma once

enum HostLibrary { kHostUserInterface, kHostGraphics, kHostSettingsLibrary };

// The user interface until an entry point says otherwise (its module entry
// point does not run the attach code).
HostLibrary GetHostLibrary();
void SetHostLibrary(HostLibrary library);
