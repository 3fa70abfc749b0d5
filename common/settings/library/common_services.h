// What the lower layers of the common library (settings, description) ask of
// the upper ones (persistence, session): resource texts, the printer's help
// file, the stored user sizes, the font tables an undo gives back, the option
// modules' condition fields, the settings mutex and the context caches. The
// common library's start hands the table down, as each deliverable hands its
// variant down; a lower file calls through it and includes nothing above it.
#pragma once
#include <windows.h>
#include <cstdint>

struct SettingsContext;

struct CommonServices {
  // The text of a string id from the context's resource libraries (decorate:
  // 1 adds the table's decorations); the buffer, or null.
  WCHAR* (*loadResourceString)(SettingsContext* ctx, UINT id, WCHAR* buffer, int capacity, int decorate);
  // The printer's help-file name from its registry data; 0 when it has none.
  int (*readHelpFileName)(WCHAR* buffer, DWORD size, SettingsContext* ctx);
  // The stored user sizes into the context's slots: all of them, or one.
  void (*loadFreeSizeList)(SettingsContext* ctx);
  void (*loadFreeSizeByIndex)(SettingsContext* ctx, int index);
  // A user-size slot as the destination's, or the source's, paper size.
  void (*selectFreeSizeSlot)(SettingsContext* ctx, int slot);
  void (*selectSourceFreeSizeSlot)(SettingsContext* ctx, int slot);
  // The substitution tables an undo level drops or takes back.
  void (*freeKeptFontTable)(SettingsContext* ctx);
  void (*freeReplacingFontTable)(SettingsContext* ctx);
  void (*reclaimKeptFontTable)(SettingsContext* ctx);
  // A condition field that an option module answers (colour profiles, the
  // general hooks); 0 or 1.
  int (*isModuleConditionTrue)(SettingsContext* ctx, uint16_t fieldId);
  // The settings mutex that serializes writers of stored settings.
  void (*lockSettingsMutex)(SettingsContext* ctx);
  void (*unlockSettingsMutex)(SettingsContext* ctx);
  // Empties the caches of parked contexts (at process attach).
  void (*resetContextCaches)();
};

// Hands the table down (kept by address; null: the table that answers nothing).
void SetCommonServices(const CommonServices* services);
// The table handed down; never null, every member set.
const CommonServices& GetCommonServices();
