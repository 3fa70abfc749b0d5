// Behaviour behind the library's constant switches, all off in this build:
// the library-wide option word, the authentication hand-over at the start of
// a document and the background-pattern plug-in page.
#pragma once
#include <windows.h>

struct SettingsContext;

// The library-wide switch that nothing sets: 0.
int IsUiBuildSwitchSet();
// Do nothing: their switches are off.
void RunJobControlAtStartDoc(HANDLE printer);
int IsAuthenticationByJobControl(SettingsContext* ctx);
void AddTintBlockPluginPage(SettingsContext* ctx);
void ReleaseTintBlockPlugin(SettingsContext* ctx);
