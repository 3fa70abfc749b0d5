// Binding a context's control rows to their fields and options, and the
// user-interface state of the work area that binding prepares.
#pragma once
#include <windows.h>

struct SettingsContext;
struct PageRecord;

// Binds every control row of every page of the context: field entry, option
// node, second control id; prepares cursors, brushes, preset texts, the
// selected stamp and quality list, and pushes an undo snapshot. `page` (or the
// first page when null) tells whether the context is bound already: then only
// the start-of-interface field and the chapter cache are seen to. A context
// without a description is bound again at every call.
void BindControls(SettingsContext* ctx, PageRecord* page);
// The end of every page's initialisation; nothing to do.
void PageInitHook(SettingsContext* ctx);
