// The commit of the sheets into the caller's output DEVMODE, and the apply
// with the property-sheet callback.
#include <gtest/gtest.h>
#include <compstui.h>
#include <cstring>
#include <string>
#include <vector>
#include "settings/fields/field_ids.h"
#include "ui64/services/compact_block.h"
#include "ui64/sheets/sheet_commit.h"
#include "ui_fixture.h"

namespace {

// Checks what CommitOutputDevmode hands back to the caller, when it changes the settings' own
// DEVMODE, and how ApplyDevicePageSettings reports to the property sheet. Sheet prepares a context
// with a password, a sort choice and a pending request already set, so that a test can see which
// of them a commit clears. Caller builds the DEVMODE passed as input, and the commit then writes
// into a separate output buffer. The last test covers emptying the network key on a page, with and
// without a window.
class SheetCommitTest : public UiPrinterTest {
 protected:
  SettingsContext* Sheet(DWORD fMode, const DEVMODEW* input, DEVMODEW* output, WORD kind = kSheetDocument) {
    SettingsContext* c = Context(Open(), 2);
    StampOwnDevmode(c);
    c->workArea->docPropertiesMode = fMode;
    c->workArea->sheet.kind = kind;
    // Only the pointers are kept, so the buffers a test passes must outlive its commit or apply
    // call.
    c->workArea->sheet.input = input;
    c->workArea->sheet.output = output;
    SetText(c, kField_zdmJOBPassword, u"1234");
    SetOptionValue(c, kField_zdmFuncSelectSort, 1);
    SetOptionValue(c, kField_zdmCallSrc, 1);
    // Sets the request byte in the private part of the context's own record; the copy test expects
    // it to be 0 in the output.
    c->record->bytes[kCompactMemberAt + 1] = 1;
    return c;
  }
  // Builds a zeroed DEVMODE with its private bytes right behind the public part: Caller(188, 600,
  // ...) gives 788 bytes. dmCollate is written even when collate is false, so only the DM_COLLATE
  // bit says whether the caller set a collation.
  static std::vector<BYTE> Caller(WORD size, WORD extra, bool collate, short collation) {
    std::vector<BYTE> bytes(size_t(size) + extra, 0);
    auto* dm = reinterpret_cast<DEVMODEW*>(bytes.data());
    dm->dmSpecVersion = size == 188 ? 0x320 : 0x401;
    dm->dmSize = size;
    dm->dmDriverExtra = extra;
    dm->dmFields = collate ? DM_COLLATE : 0;
    dm->dmCollate = collation;
    return bytes;
  }
};

// The output is filled with 0xAB beforehand, so a single byte written would show. The call still
// returns 1, and the password stays because nothing was handed over.
TEST_F(SheetCommitTest, PromptAloneCommitsNothing) {
  std::vector<BYTE> in = Caller(220, 1016, false, 0), out(1236, 0xAB);
  SettingsContext* c = Sheet(DM_PROMPT, reinterpret_cast<DEVMODEW*>(in.data()), reinterpret_cast<DEVMODEW*>(out.data()));
  EXPECT_EQ(CommitOutputDevmode(c), 1);
  EXPECT_EQ(out, std::vector<BYTE>(1236, 0xAB));
  EXPECT_EQ(Text(c, kField_zdmJOBPassword), u"1234");
}

TEST_F(SheetCommitTest, CopyPublishesClearsAndCopiesAtTheCallersSizes) {
  // The output buffer is larger than the 188 + 600 = 788 bytes the caller declares, which leaves
  // room to detect a write past them.
  std::vector<BYTE> in = Caller(188, 600, false, 0), out(1236, 0xAB);
  SettingsContext* c = Sheet(DM_COPY | DM_PROMPT, reinterpret_cast<DEVMODEW*>(in.data()),
                             reinterpret_cast<DEVMODEW*>(out.data()));
  EXPECT_EQ(CommitOutputDevmode(c), 1);
  auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
  EXPECT_EQ(dm->dmSize, 188);
  EXPECT_EQ(dm->dmDriverExtra, 600);
  EXPECT_EQ(out[188 + 600], 0xAB);                        // nothing beyond the caller's sizes
  // The kCompact offsets count from the start of a record whose public part is 220 bytes.
  // Subtracting 220 gives the place in the private part, and adding 188 finds it in this output,
  // 32 bytes earlier than in the record.
  EXPECT_EQ(out[188 + kCompactMemberAt - 220 + 1], 0);    // the request is cleared
  EXPECT_EQ(out[188 + kCompactCapsAt - 220 + 12], 0x3F);  // and the capabilities published
  EXPECT_EQ(Text(c, kField_zdmJOBPassword), u"");
}

// The sample printer offers no sort type: every handed-back DEVMODE says
// "no collation", whatever the caller, the system or the settings say.
TEST_F(SheetCommitTest, WithoutSortTypesNoCollation) {
  for (int pack : {3, 4}) {
    SetMachine("[os]\nMajor=5\nMinor=0\nServicePackMajor=" + std::to_string(pack) + "\n");
    std::vector<BYTE> in = Caller(220, 1016, true, 1), out(1236, 0);
    // Both the caller's dmCollate and the sort choice made by Sheet are 1 here, so the 0 expected
    // below can come from neither.
    SettingsContext* c = Sheet(DM_COPY, reinterpret_cast<DEVMODEW*>(in.data()), reinterpret_cast<DEVMODEW*>(out.data()));
    CommitOutputDevmode(c);
    auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
    EXPECT_EQ(dm->dmFields & DM_COLLATE, 0u) << pack;
    EXPECT_EQ(dm->dmCollate, 0) << pack;
  }
  std::vector<BYTE> in = Caller(220, 1016, false, 0);
  // With DM_UPDATE and no output buffer, the context's own DEVMODE is what gets corrected, so the
  // collation is planted there after Sheet has stamped it.
  SettingsContext* c = Sheet(DM_UPDATE, reinterpret_cast<DEVMODEW*>(in.data()), nullptr);
  auto* own = reinterpret_cast<DEVMODEW*>(c->record->bytes);
  own->dmFields |= DM_COLLATE;
  own->dmCollate = 1;
  EXPECT_EQ(CommitOutputDevmode(c), 1);
  EXPECT_EQ(own->dmCollate, 0);
  EXPECT_EQ(own->dmFields & DM_COLLATE, 0u);
}

// With a hard disk the printer sorts: the caller's collation stays when it
// set one and the system is Windows 2000 before service pack 4 or the call
// does not come from an application; otherwise the settings decide.
TEST_F(SheetCommitTest, CollationRuleWhenSortingIsAvailable) {
  struct Case {
    int servicePack;
    bool callerSetsCollate;
    short callerCollate;
    uint32_t callSrc;
    uint32_t sort;
    short expected;
  };
  // In the first four rows the caller's value and the sort setting differ, so the expected number
  // shows which of the two won.
  const Case cases[] = {
      {3, true, 1, 1, 0, 1},   // before service pack 4: the caller's
      {4, true, 1, 1, 0, 0},   // from service pack 4 the settings
      {4, true, 1, 0, 0, 1},   // not from an application: the caller's
      {4, false, 1, 0, 1, 1},  // the caller set none: the settings
      {3, false, 0, 1, 0, 0},
  };
  for (const Case& k : cases) {
    SetMachine("[os]\nMajor=5\nMinor=0\nServicePackMajor=" + std::to_string(k.servicePack) + "\n");
    std::vector<BYTE> in = Caller(220, 1016, k.callerSetsCollate, k.callerCollate), out(1236, 0);
    SettingsContext* c = Sheet(DM_COPY, reinterpret_cast<DEVMODEW*>(in.data()), reinterpret_cast<DEVMODEW*>(out.data()));
    // These calls must follow Sheet, which sets the call source and the sort choice to 1 itself.
    SetOptionValue(c, kField_zdmOutputOptionTypeHDD, 1);
    SetOptionValue(c, kField_zdmCallSrc, k.callSrc);
    SetOptionValue(c, kField_zdmFuncSelectSort, k.sort);
    CommitOutputDevmode(c);
    auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
    // The bit is expected in every row, even where the caller left it out or the result is 0. The
    // pointer difference prints the index of the failing row.
    EXPECT_EQ(dm->dmFields & DM_COLLATE, DWORD(DM_COLLATE)) << &k - cases;
    EXPECT_EQ(dm->dmCollate, k.expected) << &k - cases;
  }
}

// Stands in for the property sheet's callback. A null handle registers the vector passed as
// result, or unregisters it when that is 0; with any other handle the call is recorded and
// answered with 1.
LONG_PTR CALLBACK Recorder(HANDLE handle, UINT function, LPARAM, LPARAM result) {
  static std::vector<std::pair<UINT, LPARAM>>* calls = nullptr;
  if (!handle) {
    calls = reinterpret_cast<std::vector<std::pair<UINT, LPARAM>>*>(result);
    return 0;
  }
  if (calls) calls->push_back({function, result});
  return 1;
}

TEST_F(SheetCommitTest, ApplyCallsTheSheetBack) {
  std::vector<std::pair<UINT, LPARAM>> calls;
  Recorder(nullptr, 0, 0, reinterpret_cast<LPARAM>(&calls));
  for (WORD kind : {kSheetDevice, kSheetDocument}) {
    std::vector<BYTE> out(1236, 0);
    SettingsContext* c = Sheet(kind == kSheetDevice ? 0 : DM_COPY, nullptr, reinterpret_cast<DEVMODEW*>(out.data()),
                               kind);
    c->workArea->sheet.callback = reinterpret_cast<void*>(&Recorder);
    // Any non-null handle will do: a null one would make Recorder take the call for a
    // registration.
    c->workArea->sheet.callbackHandle = reinterpret_cast<HANDLE>(1);
    SetOptionValue(c, kField_zdmPresentUIMode, 1);
    // The initial sort choice is made to differ from the current 1, so the check after the apply
    // proves that the initial state was moved up to it.
    SetInitialOptionValue(c, kField_zdmFuncSelectSort, 0);
    EXPECT_EQ(ApplyDevicePageSettings(c), 1);
    EXPECT_EQ(c->workArea->sheet.devicePageApplied, 1u);
    EXPECT_EQ(GetOptionValue(c, kField_zdmPresentUIMode), 1u);
    EXPECT_EQ(c->workArea->sheet.applying, 0u);
    // The applied state is the new initial state.
    EXPECT_EQ(GetInitialOptionValue(c, kField_zdmFuncSelectSort), 1u);
  }
  // One call for each kind of sheet; the values of the first, from the device sheet, are compared
  // in full.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], std::make_pair(UINT(CPSFUNC_SET_RESULT), LPARAM(CPSUI_OK)));
  // The recorder's static pointer outlives this test's local vector, so it is reset before the
  // vector goes away.
  Recorder(nullptr, 0, 0, 0);
}

}  // namespace

namespace {

TEST_F(SheetCommitTest, TheAdvancedPageShowsTheEmptiedNetworkKey) {
  SettingsContext* c = Sheet(0, nullptr, nullptr, kSheetDevice);
  PageRecord* page = FindPageById(c, 4019);
  ASSERT_NE(page, nullptr);
  // Without a built page only the work text is emptied.
  c->workArea->textBuffer[0] = u'k';
  ShowEmptiedNetworkKey(c);
  EXPECT_EQ(c->workArea->textBuffer[0], 0);
  HWND window = CreateWindowExW(0, u"Static", u"page", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  // A plain static window with the control id 2988 plays the key's box, so no real dialog has to
  // be built.
  HWND edit = CreateWindowExW(0, u"Static", u"key", WS_CHILD, 0, 0, 50, 10, window,
                              reinterpret_cast<HMENU>(intptr_t(2988)), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  const HWND before = page->window;
  page->window = window;
  ShowEmptiedNetworkKey(c);
  // Starts as non-empty, so the 0 found afterwards must have been written by reading the window's
  // text.
  WCHAR text[8] = {u'x'};
  GetWindowTextW(edit, text, 8);
  EXPECT_EQ(text[0], 0);
  page->window = before;
  DestroyWindow(window);
}

}  // namespace
