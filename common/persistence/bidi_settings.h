// Settings the bidirectional communication keeps for a printer.
#pragma once

struct SettingsContext;

// 1 when the printer's data may be rewritten from a settings file.
int RewriteBidiFlag(SettingsContext* ctx);
