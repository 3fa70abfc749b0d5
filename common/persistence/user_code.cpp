// The user code is loaded only where the library's switch asks for it; the
// local load itself comes with the user-code store.
#include "persistence/user_code.h"
#include "settings/library_variant.h"

int LoadUserCodeIfEnabled(SettingsContext* ctx) {
  if (!IsUserCodeSwitchOn()) return 1;
  return 1;
}
