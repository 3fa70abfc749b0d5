// Bidirectional status. No communication library is bound yet, so the
// printer cannot be asked: every refresh fails.
#include "persistence/bidi_status.h"

int RefreshBidiStatusWithSettings(SettingsContext*, SettingsRecord*) { return 0; }
