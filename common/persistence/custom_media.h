// The custom media the printer defines: sixteen slots of block 2.
#pragma once

struct SettingsContext;

// 1 when the model and the build have custom media (model capability bit 0,
// build feature 12).
int IsCustomMediaSupported(const SettingsContext* ctx);
// Empties the slots: the count becomes the maximum, every slot Quot 1, no
// name and character set 0.
void ResetCustomMedia(SettingsContext* ctx);
