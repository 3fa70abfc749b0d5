// What each deliverable supplies to the common library: which library it is
// (for the few operations whose behaviour differs between the libraries) and
// its own answers to the common code's questions.
#pragma once

enum LibraryKind {
  kLibrarySettings = 0,       // the settings and constraint library
  kLibraryUserInterface = 1,
  kLibraryGraphics = 2,
};

struct LibraryHooks {
  LibraryKind kind;
  // The library's user-code switch; null answers 0.
  int (*isUserCodeSwitchOn)();
};

// Installed once by each deliverable when it is loaded; a process without
// hooks behaves as the settings library.
void SetLibraryHooks(const LibraryHooks* hooks);
LibraryKind GetLibraryKind();
int IsUserCodeSwitchOn();
