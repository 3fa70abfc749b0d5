// The public DEVMODE members checked against the options of a description.
#include <gtest/gtest.h>
#include "description/value_checks/public_devmode_check.h"
#include "evaluator_fixture.h"
#include "settings/fields/field_ids.h"

namespace {

// Runs CheckPublicDevmodeFields over the public DEVMODE at the start of a context's record and
// looks at which members it keeps, which it resets and which dmFields bits it leaves. SetUp loads
// a description and points d into the record, so a test edits through d the same bytes the check
// works on. Each test zeroes the structure first, sets what it needs, runs the check and reads the
// result back through d. Private settings that steer the check, such as the sort switch, go in
// through SetRaw.
class PublicDevmodeCheck : public ModelContextTest {
 protected:
  void SetUp() override {
    // The sample (PickPage paper, PickSlot source, copies 1 to 999) with a
    // numeric print quality and paper length.
    UseDescription(ReadTextFile(SmallPrinterDescriptionPath()) +
                   "*OpenUI *ZPD_PrintQuality: Numeric\n*NumericValue: \"1 600 200 1200 1 0\"\n"
                   "*CloseUI: *ZPD_PrintQuality\n"
                   "*OpenUI *ZPD_SrcPaperLengthMM: Numeric\n*NumericValue: \"1 0 0 6000 1 0\"\n"
                   "*CloseUI: *ZPD_SrcPaperLengthMM\n");
    d = reinterpret_cast<DEVMODEW*>(ctx->record->bytes);
  }
  DEVMODEW* d = nullptr;
};

TEST_F(PublicDevmodeCheck, MembersKeptOrResetByTheirRules) {
  struct Case {
    const char* what;
    void (*set)(DEVMODEW*);
    int (*read)(const DEVMODEW*);
    int value;
    DWORD bit;
    int bitSet;  // 1 set, 0 clear, -1 as the dmFields reset (0x7F03) left it
  };
  // In a NumericValue the second number is the default and the next two are the range. Quality
  // 2400 lies above 200 to 1200 and becomes 600, while the draft level -3 is kept although it is
  // below the range. Length 0 is inside 0 to 6000 and stays; -5 falls back to 0 and loses its bit.
  // A valid length of 2970 also loses its bit, because no width goes with it.
  const Case cases[] = {
      {"no orientation option", [](DEVMODEW* d) { d->dmOrientation = 2; },
       [](const DEVMODEW* d) { return int(d->dmOrientation); }, 1, DM_ORIENTATION, 1},
      {"paper 119", [](DEVMODEW* d) { d->dmPaperSize = 119; }, [](const DEVMODEW* d) { return int(d->dmPaperSize); },
       9, DM_PAPERSIZE, 1},
      {"paper 118", [](DEVMODEW* d) { d->dmPaperSize = 118; }, [](const DEVMODEW* d) { return int(d->dmPaperSize); },
       118, DM_PAPERSIZE, 1},
      {"paper 256", [](DEVMODEW* d) { d->dmPaperSize = 256; }, [](const DEVMODEW* d) { return int(d->dmPaperSize); },
       256, DM_PAPERSIZE, 1},
      {"copies 0", [](DEVMODEW* d) { d->dmCopies = 0; }, [](const DEVMODEW* d) { return int(d->dmCopies); }, 1,
       DM_COPIES, 1},
      {"copies 1000", [](DEVMODEW* d) { d->dmCopies = 1000; }, [](const DEVMODEW* d) { return int(d->dmCopies); }, 1,
       DM_COPIES, 1},
      {"copies 999", [](DEVMODEW* d) { d->dmCopies = 999; }, [](const DEVMODEW* d) { return int(d->dmCopies); }, 999,
       DM_COPIES, 1},
      {"draft quality", [](DEVMODEW* d) { d->dmPrintQuality = -3; },
       [](const DEVMODEW* d) { return int(d->dmPrintQuality); }, -3, DM_PRINTQUALITY, 1},
      {"quality over range", [](DEVMODEW* d) { d->dmPrintQuality = 2400; },
       [](const DEVMODEW* d) { return int(d->dmPrintQuality); }, 600, DM_PRINTQUALITY, 1},
      {"colour 0", [](DEVMODEW* d) { d->dmColor = 0; }, [](const DEVMODEW* d) { return int(d->dmColor); }, 1, DM_COLOR,
       -1},
      {"length 0 under a numeric option", [](DEVMODEW* d) { d->dmPaperLength = 0; d->dmFields |= DM_PAPERLENGTH; },
       [](const DEVMODEW* d) { return int(d->dmPaperLength); }, 0, DM_PAPERLENGTH, -1},
      {"length -5", [](DEVMODEW* d) { d->dmPaperLength = -5; d->dmFields |= DM_PAPERLENGTH; },
       [](const DEVMODEW* d) { return int(d->dmPaperLength); }, 0, DM_PAPERLENGTH, 0},
      {"length 2970 without width", [](DEVMODEW* d) { d->dmPaperLength = 2970; d->dmFields |= DM_PAPERLENGTH; },
       [](const DEVMODEW* d) { return int(d->dmPaperLength); }, 2970, DM_PAPERLENGTH, 0},
      {"no sorting", [](DEVMODEW* d) { d->dmCollate = 1; d->dmFields |= DM_COLLATE; },
       [](const DEVMODEW* d) { return int(d->dmCollate); }, 0, DM_COLLATE, 0},
      {"source 7", [](DEVMODEW* d) { d->dmDefaultSource = 7; },
       [](const DEVMODEW* d) { return int(d->dmDefaultSource); }, 7, DM_DEFAULTSOURCE, 1},
      {"source 16", [](DEVMODEW* d) { d->dmDefaultSource = 16; },
       [](const DEVMODEW* d) { return int(d->dmDefaultSource); }, 7, DM_DEFAULTSOURCE, 1},
  };
  for (const Case& k : cases) {
    *d = DEVMODEW{};
    // The structure was zeroed just before, so the case's member must be set after that and before
    // the check. Other zeroed members may be reset too, but the case reads its own member alone.
    k.set(d);
    CheckPublicDevmodeFields(ctx->record, 1, ctx);
    EXPECT_EQ(k.read(d), k.value) << k.what;
    // For -1 the expectation comes from the reset mask: DM_COLOR (0x800) is part of 0x7F03, so it
    // must be set, while DM_PAPERLENGTH (0x4) is not, so it must be clear even though the case had
    // set it.
    bool expected = k.bitSet < 0 ? (0x7F03 & k.bit) != 0 : k.bitSet == 1;
    EXPECT_EQ((d->dmFields & k.bit) != 0, expected) << k.what;
  }
}

TEST_F(PublicDevmodeCheck, HeaderMembersWithoutOptionsTakeTheModelValues) {
  *d = DEVMODEW{};
  // With every bit set beforehand, a clear DM_SCALE (0x10) or DM_FORMNAME (0x10000) afterwards
  // proves that the field was replaced and not merely added to.
  d->dmFields = 0xFFFFFFFF;
  CheckPublicDevmodeFields(ctx->record, 1, ctx);
  EXPECT_EQ(d->dmSpecVersion, 0x401);
  EXPECT_EQ(d->dmDriverVersion, 0x400);
  EXPECT_EQ(d->dmSize, 220);
  EXPECT_EQ(d->dmDriverExtra, 1016);
  // 0x7F03 replaced every bit; the later members add theirs.
  EXPECT_EQ(d->dmFields & DM_SCALE, 0u);
  EXPECT_EQ(d->dmFields & DM_FORMNAME, 0u);
  // The form name is filled in even though its dmFields bit stays clear.
  EXPECT_EQ(std::u16string(d->dmFormName), u"A4");
  EXPECT_EQ(d->dmScale, 100);
  EXPECT_EQ(d->dmTTOption, 3);
  EXPECT_EQ(d->dmMediaType, 1u);
}

}  // namespace

namespace {

TEST_F(PublicDevmodeCheck, CollateFollowsTheSortSwitchWhenSortingIsAvailable) {
  // Both settings outlive the zeroing of d below, which covers just the public structure. The "no
  // sorting" case above sets neither of them and ends with dmCollate 0 even when it starts from 1.
  SetRaw(kField_zdmPrinterMemory, 512);
  SetRaw(kField_zdmFuncSelectSort, 1);
  *d = DEVMODEW{};
  CheckPublicDevmodeFields(ctx->record, 1, ctx);
  EXPECT_EQ(d->dmCollate, 1);
  EXPECT_TRUE(d->dmFields & DM_COLLATE);
  // A dmFields with the bit already set keeps the member: the reset of
  // dmFields (no option) does not carry DM_COLLATE, so the switch decides again.
  SetRaw(kField_zdmFuncSelectSort, 0);
  // The structure is deliberately not zeroed again, so this run starts with dmCollate 1 and its
  // bit set from the first one.
  CheckPublicDevmodeFields(ctx->record, 1, ctx);
  EXPECT_EQ(d->dmCollate, 0);
}

}  // namespace
