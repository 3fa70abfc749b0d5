// The chapter cache. The entries are loaded and kept with the chapter module;
// until then a context has no chapter entries.
#include "settings/chapter_entries.h"

ChapterEntry* GetChapterEntry(SettingsContext* ctx, int index) { return nullptr; }
