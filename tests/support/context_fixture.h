// A bare settings context for persistence tests that only need its work
// area and model constants (no printer, no option model, no settings record).
#pragma once
#include <memory>
#include "settings/catalogue/catalogue.h"
#include "settings/context/context.h"

struct WorkAreaContext {
  WorkAreaContext() {
    area = std::make_unique<ContextWorkArea>();
    model = *GetSettingsCatalogue()->modelInfo;
    ctx.workArea = area.get();
    ctx.modelInfo = &model;
  }
  SettingsContext* get() { return &ctx; }
  std::unique_ptr<ContextWorkArea> area;
  ModelInfo model{};
  SettingsContext ctx{};
};
