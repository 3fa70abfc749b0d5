// Device records: the job's DEVMODE merged by its class, the reset onto a new
// record, and records that are not (or no longer) device records.
#include "graphics_fixture.h"
#include "settings/records/private_header.h"

namespace {

class DeviceRecordTest : public GraphicsTest {
 protected:
  // Reads the setting from the record's own context, after the merge, and not from the DEVMODE
  // handed in.
  static uint64_t Value(const zolp::DeviceContextHost* dc, uint16_t field) {
    return GetOptionValue(RecordOf(dc)->settingsContext, field);
  }
  // A copy of the job's DEVMODE whose private version is `version`.
  std::vector<BYTE> WithVersion(uint32_t version) {
    // 1236 bytes are the whole DEVMODE, 220 public and 1016 private. Only the copy gets the new
    // version; the job's settings stay as they are.
    std::vector<BYTE> copy(Settings()->record->bytes, Settings()->record->bytes + 1236);
    std::memcpy(copy.data() + kHeaderPrivateVersionAt, &version, 4);
    return copy;
  }
};

TEST_F(DeviceRecordTest, CurrentDevmodeGivesItsPrivatePartButNotTheEnvironment) {
  // The first two settings belong to the job and must reach the device. The three after them
  // describe the caller's environment and must not; their values differ from the 1, 0 and 0
  // expected below, so a leak would show.
  Set(kField_zdmColorProcess, 2);
  Set(kField_zdmLockPrnMethod, 3);
  Set(kField_zdmCallSrc, 9);
  Set(kField_zdmBidiFunc, 9);
  Set(kField_zdmFrontFunc, 0x1234);
  JobDevmode()->dmCopies = 3;
  // A public DEVMODE member counts only when its bit in dmFields is set.
  JobDevmode()->dmFields |= DM_COPIES;
  auto* dc = Device();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(Value(dc, kField_zdmColorProcess), 2u);
  EXPECT_EQ(Value(dc, kField_zdmLockPrnMethod), 3u);
  EXPECT_EQ(Value(dc, kField_dmCopies), 3u);
  // The context's own environment: its defaults name the driver as the caller.
  EXPECT_EQ(Value(dc, kField_zdmCallSrc), 1u);
  EXPECT_EQ(Value(dc, kField_zdmBidiFunc), 0u);
  EXPECT_EQ(Value(dc, kField_zdmFrontFunc), 0u);
  // The graphics library always spools EMF.
  EXPECT_EQ(Value(dc, kField_zdmExtOutputEMFSpool), 1u);
  ASSERT_NE(RecordOf(dc)->devmodeCopy, nullptr);
  EXPECT_EQ(RecordOf(dc)->devmodeCopy->dmCopies, 3);
}

TEST_F(DeviceRecordTest, DevmodeOfAnotherModelGivesOnlyItsPublicFields) {
  Set(kField_zdmColorProcess, 2);
  std::vector<BYTE> other(Settings()->record->bytes, Settings()->record->bytes + 1236);
  uint32_t tag = 0x12345678;
  // With a foreign tag the private part is not taken: the colour setting falls from 2 to 0. The
  // copies are a public member and still arrive.
  std::memcpy(other.data() + kHeaderTagAt, &tag, 4);
  auto* dm = reinterpret_cast<DEVMODEW*>(other.data());
  dm->dmCopies = 4;
  dm->dmFields |= DM_COPIES;
  auto* dc = Device(dm);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(Value(dc, kField_zdmColorProcess), 0u);
  EXPECT_EQ(Value(dc, kField_dmCopies), 4u);
}

TEST_F(DeviceRecordTest, OlderVersionOfTheModelIsTakenAfterItsUpgrade) {
  Set(kField_zdmColorProcess, 2);
  uint32_t current;
  std::memcpy(&current, Settings()->record->bytes + kHeaderPrivateVersionAt, 4);
  // The versions 329 and 230 below are chosen relative to 330, so this stops the test when the
  // current version moves and they need choosing again.
  ASSERT_EQ(current, 330u);
  std::vector<BYTE> older = WithVersion(329);
  auto* dc = Device(reinterpret_cast<DEVMODEW*>(older.data()));
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(Value(dc, kField_zdmColorProcess), 2u);
  // A version of another generation cannot be upgraded: the context keeps its own.
  std::vector<BYTE> foreign = WithVersion(230);
  auto* other = Device(reinterpret_cast<DEVMODEW*>(foreign.data()));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(Value(other, kField_zdmColorProcess), 0u);
}

TEST_F(DeviceRecordTest, WithoutDevmodeNoCopyIsKept) {
  auto* dc = Device(nullptr, true);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(RecordOf(dc)->devmodeCopy, nullptr);
  // The record has a usable resolution even though no DEVMODE supplied one.
  EXPECT_EQ(RecordOf(dc)->resolution, 600);
}

TEST_F(DeviceRecordTest, ResetBeforeTheDocumentCarriesNothing) {
  auto* dc = Device();
  ASSERT_NE(dc, nullptr);
  std::string error;
  ASSERT_TRUE(zolp::ResetDeviceContext(*dc, JobDevmode(), kPrinter, printer_, &error)) << error;
  // The record is fetched again, since a reset puts a new one in place. No document was started,
  // so there is neither a job nor a page count to carry.
  EXPECT_EQ(RecordOf(dc)->stateFlags & kStateCarriedOver, 0u);
  EXPECT_EQ(RecordOf(dc)->pageCount, 0);
}

TEST_F(DeviceRecordTest, ResetDuringTheJobCarriesTheJobOnto_the_new_record) {
  auto* dc = Device();
  ASSERT_NE(dc, nullptr);
  const DWORD id = RegisterJob(u"Report");
  // The document and one page come first, so that the reset has a job id, a started state and a
  // page count to carry over.
  ASSERT_TRUE(zolp::HostStartDoc(*dc, u"Report", id));
  ASSERT_TRUE(zolp::HostStartPage(*dc));
  ASSERT_TRUE(zolp::HostSendPage(*dc));
  Pdev* old = RecordOf(dc);
  old->glyphCacheGeneration = 5;
  // The mark has to be set on the old record before the reset; the new record is expected to have
  // it as well.
  old->takeOver = 1;
  // Kept in a local because the reset replaces the record. Afterwards old serves only as an
  // address to compare with.
  int pages = old->pageCount;
  // Changed after the device was created, so the value 2 can reach the new record only through the
  // reset.
  Set(kField_zdmColorProcess, 2);
  std::string error;
  ASSERT_TRUE(zolp::ResetDeviceContext(*dc, JobDevmode(), kPrinter, printer_, &error)) << error;
  Pdev* now = RecordOf(dc);
  ASSERT_NE(now, old);
  EXPECT_EQ(now->pageCount, pages);
  EXPECT_EQ(now->jobId, id);
  // Comparing the masked flags with both bits demands both; a plain nonzero test would pass with
  // one.
  EXPECT_EQ(now->stateFlags & (kStateCarriedOver | kStateDocumentStarted), kStateCarriedOver | kStateDocumentStarted);
  EXPECT_EQ(now->glyphCacheGeneration, 6);  // the old cache was cleared first
  EXPECT_EQ(now->takeOver, 1u);
  // The new record has the new settings.
  EXPECT_EQ(Value(dc, kField_zdmColorProcess), 2u);
  // The document goes on without a second HostStartDoc: the new record must take another page and
  // the end of the document.
  EXPECT_TRUE(zolp::HostStartPage(*dc));
  EXPECT_TRUE(zolp::HostSendPage(*dc));
  EXPECT_TRUE(zolp::HostEndDoc(*dc, 0));
}

// Every hook of the table, called with one device record.
void CallEveryHook(const zolp::GraphicsDriver& d, DHPDEV record, SURFOBJ* so, std::vector<std::string>& failures) {
  // The table holds untyped function pointers, so each call below casts its entry to the exact
  // signature of that hook. A wrong type or index would call with mismatched arguments.
  auto hook = [&](ULONG index) { return reinterpret_cast<void (*)()>(d.hooks[index]); };
  // A hook passes when it fails and leaves ERROR_INVALID_PARAMETER. The code is read before any
  // string is built, as that could change it, and is reset to 0 afterwards, so that a hook which
  // sets nothing cannot pass on the code of the one before.
  auto check = [&](const char* name, bool failed) {
    DWORD error = GetLastError();
    if (!failed || error != ERROR_INVALID_PARAMETER) failures.push_back(std::string(name) + " error " + std::to_string(error));
    SetLastError(0);
  };
  // Hooks that answer without looking at the record, or fail without an error code.
  auto checkQuiet = [&](const char* name, bool failed) {
    if (!failed || GetLastError() != 0) failures.push_back(std::string(name) + " error " + std::to_string(GetLastError()));
    SetLastError(0);
  };
#define HOOK(type, index) reinterpret_cast<type>(hook(index))
  RECTL r{0, 0, 10, 10};
  POINTL p{0, 0};
  BRUSHOBJ brush{};
  // Clears whatever earlier calls left behind, so the first check sees only its own hook's code.
  SetLastError(0);
  // The hook returns nothing, so failed is passed as true and the error code alone decides.
  HOOK(VOID(*)(DHPDEV, HDEV), INDEX_DrvCompletePDEV)
  (record, nullptr);
  check("DrvCompletePDEV", true);
  check("DrvResetPDEV", !HOOK(BOOL(*)(DHPDEV, DHPDEV), INDEX_DrvResetPDEV)(record, record));
  check("DrvEnableSurface", !HOOK(HSURF(*)(DHPDEV), INDEX_DrvEnableSurface)(record));
  // Surface hooks get no record argument; they reach it through the device handle in the SURFOBJ.
  // That is why so has to belong to the same record.
  check("DrvStartDoc", !HOOK(BOOL(*)(SURFOBJ*, LPWSTR, DWORD), INDEX_DrvStartDoc)(so, nullptr, 1));
  check("DrvStartPage", !HOOK(BOOL(*)(SURFOBJ*), INDEX_DrvStartPage)(so));
  check("DrvSendPage", !HOOK(BOOL(*)(SURFOBJ*), INDEX_DrvSendPage)(so));
  check("DrvEndDoc", !HOOK(BOOL(*)(SURFOBJ*, FLONG), INDEX_DrvEndDoc)(so, 0));
  check("DrvStartBanding", !HOOK(BOOL(*)(SURFOBJ*, POINTL*), INDEX_DrvStartBanding)(so, &p));
  check("DrvNextBand", !HOOK(BOOL(*)(SURFOBJ*, POINTL*), INDEX_DrvNextBand)(so, &p));
  check("DrvBitBlt", !HOOK(BOOL(*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*, POINTL*,
                                   BRUSHOBJ*, POINTL*, ROP4),
                           INDEX_DrvBitBlt)(so, nullptr, nullptr, nullptr, nullptr, &r, &p, nullptr, &brush, &p,
                                            0xF0F0));
  // Many arguments from here on are null. A hook has to refuse the record before it touches them,
  // or the run would crash instead of adding a failure.
  check("DrvStretchBlt", !HOOK(BOOL(*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*,
                                       RECTL*, RECTL*, POINTL*, ULONG),
                               INDEX_DrvStretchBlt)(so, so, nullptr, nullptr, nullptr, nullptr, &p, &r, &r, nullptr,
                                                    0));
  check("DrvStretchBltROP",
        !HOOK(BOOL(*)(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*, POINTL*, RECTL*, RECTL*,
                      POINTL*, ULONG, BRUSHOBJ*, DWORD),
              INDEX_DrvStretchBltROP)(so, so, nullptr, nullptr, nullptr, nullptr, &p, &r, &r, nullptr, 0, &brush,
                                      0xCCCC));
  check("DrvCopyBits", !HOOK(BOOL(*)(SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*),
                             INDEX_DrvCopyBits)(so, so, nullptr, nullptr, &r, &p));
  // The path hooks answer a bad record with DDI_ERROR.
  check("DrvStrokePath", HOOK(BOOL(*)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, POINTL*, LINEATTRS*, MIX),
                              INDEX_DrvStrokePath)(so, nullptr, nullptr, nullptr, &brush, &p, nullptr, 0x0D0D) == BOOL(DDI_ERROR));
  // DDI_ERROR is all ones and so not zero; a test with ! would take it for success, hence the
  // comparison.
  check("DrvFillPath", HOOK(BOOL(*)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, BRUSHOBJ*, POINTL*, MIX, FLONG),
                            INDEX_DrvFillPath)(so, nullptr, nullptr, &brush, &p, 0x0D0D, 0) == BOOL(DDI_ERROR));
  check("DrvStrokeAndFillPath",
        HOOK(BOOL(*)(SURFOBJ*, PATHOBJ*, CLIPOBJ*, XFORMOBJ*, BRUSHOBJ*, LINEATTRS*, BRUSHOBJ*, POINTL*, MIX, FLONG),
             INDEX_DrvStrokeAndFillPath)(so, nullptr, nullptr, nullptr, &brush, nullptr, &brush, &p, 0x0D0D, 0) ==
            BOOL(DDI_ERROR));
  check("DrvRealizeBrush", !HOOK(BOOL(*)(BRUSHOBJ*, SURFOBJ*, SURFOBJ*, SURFOBJ*, XLATEOBJ*, ULONG),
                                 INDEX_DrvRealizeBrush)(&brush, so, nullptr, nullptr, nullptr, 0));
  check("DrvEscape", HOOK(ULONG(*)(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID), INDEX_DrvEscape)(
                         so, 8, 0, nullptr, 0, nullptr) == 0);
  // Here failed stands for the expected answer, 1, which comes without an error code.
  checkQuiet("DrvGetGlyphMode", HOOK(ULONG(*)(DHPDEV, FONTOBJ*), INDEX_DrvGetGlyphMode)(record, nullptr) == 1);
  ULONG dither[1];
  // The result is dropped; only the error code is checked, as for the hooks that return nothing.
  HOOK(ULONG(*)(DHPDEV, ULONG, ULONG, ULONG*), INDEX_DrvDitherColor)
  (record, 0, 0, dither);
  check("DrvDitherColor", true);
  check("DrvQueryFont", !HOOK(IFIMETRICS * (*)(DHPDEV, ULONG_PTR, ULONG, ULONG_PTR*), INDEX_DrvQueryFont)(
                            record, 0, 1, nullptr));
  // This hook reports failure as -1, not as 0.
  check("DrvQueryFontData", HOOK(LONG(*)(DHPDEV, FONTOBJ*, ULONG, HGLYPH, GLYPHDATA*, PVOID, ULONG),
                                 INDEX_DrvQueryFontData)(record, nullptr, 0, 0, nullptr, nullptr, 0) == -1);
  check("DrvQueryFontTree", !HOOK(PVOID(*)(DHPDEV, ULONG_PTR, ULONG, ULONG, ULONG_PTR*), INDEX_DrvQueryFontTree)(
                                record, 0, 1, 0, nullptr));
  checkQuiet("DrvQueryAdvanceWidths", !HOOK(BOOL(*)(DHPDEV, FONTOBJ*, ULONG, HGLYPH*, PVOID, ULONG),
                                            INDEX_DrvQueryAdvanceWidths)(record, nullptr, 0, nullptr, nullptr, 0));
  check("DrvTextOut", !HOOK(BOOL(*)(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*,
                                    POINTL*, MIX),
                            INDEX_DrvTextOut)(so, nullptr, nullptr, nullptr, nullptr, nullptr, &brush, &brush, &p,
                                              0x0D0D));
  check("DrvIcmCreateColorTransform",
        !HOOK(HANDLE(*)(DHPDEV, LOGCOLORSPACEW*, PVOID, ULONG, PVOID, ULONG, PVOID, ULONG, DWORD),
              INDEX_DrvIcmCreateColorTransform)(record, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0));
  check("DrvIcmDeleteColorTransform",
        !HOOK(BOOL(*)(DHPDEV, HANDLE), INDEX_DrvIcmDeleteColorTransform)(record, nullptr));
  // The refusal matters beyond the error code: a hook that released the record here would leave
  // the next call, and the caller's later use of it, with freed memory.
  HOOK(VOID(*)(DHPDEV), INDEX_DrvDisablePDEV)
  (record);
  check("DrvDisablePDEV", true);
  // The surface hook leaves no error code.
  HOOK(VOID(*)(DHPDEV), INDEX_DrvDisableSurface)
  (record);
  // The check just before set the code to 0, so anything else comes from this hook.
  if (GetLastError() != 0) failures.push_back("DrvDisableSurface set an error");
#undef HOOK
}

TEST_F(DeviceRecordTest, RecordWithoutItsTailMarkIsRefusedByEveryHook) {
  auto* dc = Device();
  ASSERT_NE(dc, nullptr);
  Pdev* pdev = RecordOf(dc);
  // Fetched while the record is still intact, since the mark is cleared just below.
  SURFOBJ* so = zolp::HostSurface(*dc);
  ASSERT_NE(so, nullptr);
  // The memory stays valid and only the mark is gone, so the hooks have to tell by the mark and
  // not by a null pointer. From here to the line that restores it there must be no ASSERT, as an
  // early return would leave the record unmarked for its release.
  pdev->tailMark = 0;
  std::vector<std::string> failures;
  CallEveryHook(driver_, dc->record, so, failures);
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
  // A null record is refused the same way.
  SURFOBJ none{};
  // Emptied so that the second run reports only its own failures.
  failures.clear();
  // The zeroed surface holds a null device handle, so the surface hooks meet the null record too,
  // just as the others get it as an argument.
  CallEveryHook(driver_, nullptr, &none, failures);
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
  pdev->tailMark = kPdevMark;  // so that the record can go
}

}  // namespace
