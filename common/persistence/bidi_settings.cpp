// Bidirectional settings. The printer's communication state comes with the
// bidirectional store; until then no settings file rewrites printer data.
#include "persistence/bidi_settings.h"

int RewriteBidiFlag(SettingsContext*) { return 0; }
