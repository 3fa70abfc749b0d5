// A user-interface control plug-in for tests, shared by the two plug-in
// libraries. What it provides is scripted in <root>/companions/<stem>.answer:
// the words "copyguard" and "watermark" name the functions it provides,
// "refuse" makes it refuse the interface. Each open is logged to
// <root>/companions/<stem>.log with the printer handle's number.
#pragma once
#include "wintypes.h"
#include <fstream>
#include <sstream>
#include <string>
#include "../src/process/machine.h"

namespace ui_control_plugin {

// Lets a small text file decide what a plug-in offers: UI_CONTROL_PLUGIN expands to the session
// functions and the two exports for one stem, and the helpers here search that stem's script.
// UICTRLGetInterface hands out a constant table with two null slots followed by Open, Close and
// Query. Open allocates the session that Close deletes; Query answers function 1 or 2 from its
// word and 0 for other numbers. The script is read afresh for each question, so a test can change
// it between calls. The exported names are fixed, so a library can expand the macro only once.
typedef void (*Operation)();

// The added spaces give the first and last words a separator on both sides. A script that cannot
// be opened yields just the two spaces, so no word is found: the interface is not refused and
// neither function is provided.
inline std::string Answer(const char* stem) {
  std::ifstream in(zolp::RootPath(std::string("companions/") + stem + ".answer"));
  std::stringstream s;
  s << in.rdbuf();
  return " " + s.str() + " ";
}

// Matches whole words only, case included, with a space or a newline as separator. For the script
// "copyguard watermark" the padded text has "watermark" at 11 and its end at 20, where the closing
// space stands, so the answer is true.
inline bool Says(const char* stem, const char* word) {
  std::string answer = Answer(stem);
  std::string w = word;
  // A hit inside a longer word does not end the search. In " xwatermark watermark " the hit at 2
  // follows an "x" and is rejected; the search goes on from 3 and accepts the one at 12.
  for (size_t at = answer.find(w); at != std::string::npos; at = answer.find(w, at + 1)) {
    bool before = at == 0 || answer[at - 1] == ' ' || answer[at - 1] == '\n';
    size_t end = at + w.size();
    // The length is tested first, so a match that reaches the end of the text counts as ended
    // without reading past it.
    bool after = end >= answer.size() || answer[end] == ' ' || answer[end] == '\n';
    if (before && after) return true;
  }
  return false;
}

}  // namespace ui_control_plugin

// Defines the plug-in's exports for a stem.
#define UI_CONTROL_PLUGIN(stem)                                                                                      \
  namespace {                                                                                                        \
  struct Session {                                                                                                   \
    HANDLE printer;                                                                                                  \
  };                                                                                                                 \
  BOOL Open(HANDLE printer, void** session) {                                                                        \
    std::ofstream(zolp::RootPath("companions/" stem ".log"), std::ios::app)                                          \
        << "open " << reinterpret_cast<uintptr_t>(printer) << "\n";                                                  \
    *session = new Session{printer};                                                                                 \
    return TRUE;                                                                                                     \
  }                                                                                                                  \
  void Close(void* session) { delete static_cast<Session*>(session); }                                               \
  BOOL Query(void* session, DWORD function, DWORD* answer) {                                                         \
    if (!session || !answer) return FALSE;                                                                           \
    *answer = (function == 1 && ui_control_plugin::Says(stem, "copyguard")) ||                                       \
              (function == 2 && ui_control_plugin::Says(stem, "watermark"));                                         \
    return TRUE;                                                                                                     \
  }                                                                                                                  \
  const ui_control_plugin::Operation kOperations[] = {                                                               \
      nullptr, nullptr, reinterpret_cast<ui_control_plugin::Operation>(Open),                                        \
      reinterpret_cast<ui_control_plugin::Operation>(Close), reinterpret_cast<ui_control_plugin::Operation>(Query)}; \
  }                                                                                                                  \
  /* The types the driver calls them through: the table is its `void* const*`. */                                    \
  extern "C" __attribute__((visibility("default"))) BOOL UICTRLGetInterface(WORD version, void* const** table) {     \
    if (!table || version != 256 || ui_control_plugin::Says(stem, "refuse")) return FALSE;                           \
    *table = reinterpret_cast<void* const*>(kOperations);                                                            \
    return TRUE;                                                                                                     \
  }                                                                                                                  \
  extern "C" __attribute__((visibility("default"))) void UICTRLDisposeInterface(void* const*) {}
