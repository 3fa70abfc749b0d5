// The pages and dialogs of the model's resource bundle made from their
// templates, one at a time, under a popup that plays the sheet.
#pragma once
#include <vector>
#include "settings/catalogue/catalogue.h"
#include "sheets_fixture.h"

class PageTemplateTest : public UiSheetTest {
 protected:
  void SetUp() override {
    UiSheetTest::SetUp();
    ctx_ = Context(Open());
    ASSERT_NE(ctx_, nullptr);
    module_ = GetResourceModule(ctx_);
    ASSERT_NE(module_, nullptr);
    // Sheet pages are child windows: they need a parent, as the sheet is.
    host_ = CreateWindowExW(0, u"Static", u"host", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host_, nullptr);
  }
  void TearDown() override {
    if (host_) DestroyWindow(host_);
    UiSheetTest::TearDown();
  }

  // The page's template made into a dialog with no procedure; the caller destroys it.
  HWND Make(const PageRecord& page) {
    return CreateDialogParamW(module_, MAKEINTRESOURCEW(page.pageId), host_, nullptr, 0);
  }

  // Every page and dialog row of the catalogue, in its order.
  static std::vector<const PageRecord*> Pages() {
    const CatalogueTable* t = GetSettingsCatalogue()->pages;
    std::vector<const PageRecord*> out;
    for (int i = 0; i < TableCount(t); ++i) out.push_back(&static_cast<const PageRecord*>(t->rows)[i]);
    return out;
  }

  SettingsContext* ctx_ = nullptr;
  HMODULE module_ = nullptr;
  HWND host_ = nullptr;
};
