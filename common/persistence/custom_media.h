// The custom media the printer defines: sixteen slots of block 2.
#pragma once

struct SettingsContext;

// Empties the slots: the count becomes the maximum, every slot Quot 1, no
// name and character set 0.
void ResetCustomMedia(SettingsContext* ctx);
