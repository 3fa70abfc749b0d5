// Expansion of compressed driver files: the programs that the model-list
// INI's section "Expand File" lists run one after the other at installation.
#pragma once

struct SettingsContext;

// Runs the listed programs hidden, the system-directory list first, and
// waits for each. A name that would leave the driver directory is refused.
void ExpandCompressedDriverFiles(SettingsContext* ctx);
