// A settings context and a shown dialog window for hand-built control rows:
// each row gets a window of its own class on the dialog and, when asked, a
// numeric option with a range.
#pragma once
#include <windows.h>
#include <string>
#include "description/block/description_block.h"
#include "settings/fields/field_access.h"
#include "sheets_fixture.h"

class ControlRowsTest : public UiSheetTest {
 protected:
  void SetUp() override {
    UiSheetTest::SetUp();
    ctx = Context(Open());
    ASSERT_NE(ctx, nullptr);
    dialog = CreateWindowExW(0, u"#32770", u"", WS_POPUP | WS_VISIBLE, 10, 10, 400, 200, nullptr, nullptr, nullptr,
                             nullptr);
    page.pageId = 1001;
    page.window = dialog;
  }
  void TearDown() override {
    DestroyWindow(dialog);
    UiSheetTest::TearDown();
  }

  // A row of `type` bound to the field (none for 0) on a new child window.
  ControlRecord Row(const char16_t* className, DWORD style, uint16_t type, uint16_t id, uint16_t fieldId,
                    SIZE size = {200, 20}) {
    ControlRecord row{};
    row.controlId = id;
    row.controlType = type;
    row.field.entry = fieldId ? FindFieldDescriptor(ctx, fieldId) : nullptr;
    row.window = CreateWindowExW(0, className, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, size.cx, size.cy, dialog,
                                 reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
    return row;
  }
  // The row's option: numeric, from minimum to maximum, `digits` digits in
  // units of 1/factor.
  void UseRange(ControlRecord& row, int32_t minimum, int32_t maximum, int16_t factor = 0, int16_t digits = 8) {
    range = RangeValue{};
    range.first = digits;
    range.fifth = factor;
    range.minimum = minimum;
    range.maximum = maximum;
    rangeNode = OptionNode{};
    rangeNode.type = kUiNumeric;
    rangeNode.valueData = &range;
    row.optionNode = &rangeNode;
  }
  static std::u16string Shown(HWND window) {
    WCHAR buffer[1100] = {};
    GetWindowTextW(window, buffer, 1100);
    return buffer;
  }

  SettingsContext* ctx = nullptr;
  HWND dialog = nullptr;
  PageRecord page{};
  RangeValue range{};
  OptionNode rangeNode{};
};
