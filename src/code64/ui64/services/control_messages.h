// Control messages of the pages: offered to the model and the option modules,
// and the host programs that replace the controls' window procedures.
#pragma once
#include <windows.h>

struct SettingsContext;
struct PageRecord;
struct ControlRecord;

// The model hook first, then each option module with a window-message
// procedure, in table order, until one answers non-zero; that answer, or 0.
int DispatchControlMessageToModules(SettingsContext* ctx, PageRecord* page, ControlRecord* control, UINT message,
                                    WPARAM wParam, LPARAM lParam);
// While a host window of the classes that replace control procedures exists,
// every child of `parent` gets its class's window procedure back (a child
// whose class cannot be looked up keeps its own). Nothing otherwise.
void RestoreHostWindowProcs(PageRecord* page, HWND parent);
