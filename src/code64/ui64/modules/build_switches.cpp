// Switched-off behaviour of the library.
#include "ui64/modules/build_switches.h"

// A constant with no state behind it, so the answer is the same at any moment.
int IsUiBuildSwitchSet() { return 0; }
void RunJobControlAtStartDoc(HANDLE) {}
int IsAuthenticationByJobControl(SettingsContext*) { return 0; }
void AddTintBlockPluginPage(SettingsContext*) {}
void ReleaseTintBlockPlugin(SettingsContext*) {}
