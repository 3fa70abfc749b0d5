// The compact settings block: requests from a table of member arrays, the
// capability bytes of the sample printer, the identification area, and a
// request that lasts until the capabilities are published.
#include <gtest/gtest.h>
#include <array>
#include <cstring>
#include <vector>
#include "settings/fields/field_ids.h"
#include "ui64/modules/finisher_table.h"
#include "ui64/services/compact_block.h"
#include "ui64/services/devmode_merge.h"
#include "ui_fixture.h"

namespace {

using Member = std::array<BYTE, 32>;
using Devmode = std::vector<BYTE>;

// Apply runs a request against a copy of the context's DEVMODE, and Read decodes fields out of
// such a copy, so a test can look at the outcome without touching the context's record.
class CompactTest : public UiPrinterTest {
 protected:
  // The presets give the table something to lose: zdmLiaset starts at 3, so the 0 expected for
  // request byte 0 = 1 must come from the block, and sort starts on, so both "sort off" and "byte
  // 3 is zero, leave sort alone" can be told apart.
  SettingsContext* Fresh() {
    SettingsContext* c = Context(Open(), 2);
    SetOptionValue(c, kField_dmOrientation, 1);
    SetOptionValue(c, kField_zdmLiaset, 3);
    SetOptionValue(c, kField_zdmFuncSelectSort, 1);
    return c;
  }
  // The context's DEVMODE with the request in its member array, after the
  // request was applied to it.
  static Devmode Apply(SettingsContext* c, const Member& member, int* result = nullptr,
                       uint16_t orientation = 1) {
    // The request and the orientation go into this copy, never into the context. Orientation is
    // written straight to the public member because the n-up choice depends on it: 2-up gives type
    // 1 when it is 1 and type 3 when it is 2.
    Devmode dm(c->record->bytes, c->record->bytes + 1236);
    std::memcpy(&dm[kCompactMemberAt], member.data(), 32);
    std::memcpy(&dm[offsetof(DEVMODEW, dmOrientation)], &orientation, 2);
    int r = ApplyCompactSettingsBlock(c, reinterpret_cast<DEVMODEW*>(dm.data()));
    if (result) *result = r;
    return dm;
  }
  // A field of a DEVMODE buffer, masked to `bits`.
  static uint64_t Read(SettingsContext* c, Devmode& dm, uint16_t id, int bits = 64) {
    // GetOptionValue reads through a context, so a shallow copy of the context is pointed at a
    // local record holding the buffer. The record starts as a copy of the context's own, which
    // keeps everything past the end of dm valid. The view shares all other pointers with c and
    // must not outlive the local record.
    SettingsContext view = *c;
    SettingsRecord record = *c->record;
    std::memcpy(record.bytes, dm.data(), dm.size());
    view.record = &record;
    uint64_t value = GetOptionValue(&view, id);
    // A shift by 64 would be undefined, hence the separate case. With 16 bits the mask is 0xFFFF,
    // so a field holding the "unknown" value compares equal to 0xFFFF whatever its upper bits are.
    return bits == 64 ? value : value & ((uint64_t(1) << bits) - 1);
  }
};

TEST_F(CompactTest, SettingBytesFromATable) {
  struct Expect {
    // The width in bits limits the comparison to the low part of the value; 64 compares it whole.
    uint16_t field;
    uint64_t value;
    int bits;
  };
  struct Case {
    const char* name;
    Member member;
    uint16_t orientation;
    std::vector<Expect> expect;
  };
  // Byte 1 is 1 in every row; short initializers leave the remaining bytes zero. By index, byte 2
  // is duplex, 3 sort, 4 punch, 5 staple, 6 tray, 7 resolution, 8 print area, 10 and 11 the scale
  // word with its low byte first, 12 n-up and 13 output paper. So 0x03, 0x40 reads as 0x4003 and
  // becomes 75 percent, while 0x4008 is no known step and passes through unchanged, as does a
  // plain 80. Codes need not map evenly: trays 3 and 13 give 13 and 23, but 16 gives 14.
  const Case cases[] = {
      {"duplex code 2", {1, 1, 2}, 1, {{kField_zdmFuncSelectDuplex, 1, 64}, {kField_zdmDuplexType, 1, 8}, {kField_zdmLiaset, 0, 32}, {kField_dmCollate, 1, 16}, {kField_zdmFuncSelectSort, 1, 64}}},
      {"duplex off, unknown punch", {0, 1, 1, 0, 7}, 1, {{kField_zdmFuncSelectDuplex, 0, 64}, {kField_zdmFuncSelectPunch, 1, 64}, {kField_zdmPunchType, 0xFF, 8}}},
      {"unknown duplex code", {0, 1, 9}, 1, {{kField_zdmFuncSelectDuplex, 1, 64}, {kField_zdmDuplexType, 0xFF, 8}}},
      {"sort off clears collation", {0, 1, 0, 1}, 1, {{kField_zdmFuncSelectSort, 0, 64}, {kField_dmCollate, 0, 16}}},
      {"shift sort", {0, 1, 0, 3}, 1, {{kField_zdmSortType, 4, 8}, {kField_dmCollate, 1, 16}}},
      {"staple code 5", {0, 1, 0, 0, 0, 5}, 1, {{kField_zdmFuncSelectStaple, 1, 64}, {kField_zdmStapleType, 49, 16}}},
      {"staple code 12", {0, 1, 0, 0, 0, 12}, 1, {{kField_zdmStapleType, 49, 16}}},
      {"tray code 3", {0, 1, 0, 0, 0, 0, 3}, 1, {{kField_zdmOutputTrayID, 13, 16}}},
      {"tray code 13", {0, 1, 0, 0, 0, 0, 13}, 1, {{kField_zdmOutputTrayID, 23, 16}}},
      {"tray code 14 without finisher", {0, 1, 0, 0, 0, 0, 14}, 1, {{kField_zdmOutputTrayID, 0, 16}}},
      {"tray code 15 without finisher", {0, 1, 0, 0, 0, 0, 15}, 1, {{kField_zdmOutputTrayID, 0, 16}}},
      {"tray code 16", {0, 1, 0, 0, 0, 0, 16}, 1, {{kField_zdmOutputTrayID, 14, 16}}},
      {"tray code 18", {0, 1, 0, 0, 0, 0, 18}, 1, {{kField_zdmOutputTrayID, 0xFFFF, 16}}},
      {"resolution 1200", {0, 1, 0, 0, 0, 0, 0, 3}, 1, {{kField_zdmDstResolutionW, 1200, 16}}},
      {"print area 2", {0, 1, 0, 0, 0, 0, 0, 0, 2}, 1, {{kField_zdmExtPrintArea, 1, 8}}},
      {"scale step 0x4003", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x40}, 1, {{kField_zdmFuncSelectScale, 1, 64}, {kField_zdmScaleType, 1, 8}, {kField_zdmScaleH, 75, 16}, {kField_zdmScaleV, 75, 16}}},
      {"scale word 0x4008", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0x40}, 1, {{kField_zdmScaleH, 0x4008, 16}}},
      {"scale word 80", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x50, 0}, 1, {{kField_zdmScaleH, 80, 16}}},
      {"2-up portrait", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, 1, {{kField_zdmFuncSelectNup, 1, 64}, {kField_zdmNUPPOSTKind, 1, 8}, {kField_zdmNUPType, 1, 16}}},
      {"2-up landscape", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, 2, {{kField_zdmNUPType, 3, 16}}},
      {"n-up code 6", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6}, 1, {{kField_zdmNUPPOSTKind, 2, 8}, {kField_zdmNUPType, 37, 16}}},
      {"unknown n-up", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}, 1, {{kField_zdmNUPPOSTKind, 0xFF, 8}, {kField_zdmNUPType, 0xFFFF, 16}}},
      {"output paper code 4", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}, 1, {{kField_zdmOutPaperSize, 70, 16}}},
      {"output paper code 16", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16}, 1, {{kField_zdmOutPaperSize, 0xFFFF, 16}}},
      {"output paper code 18", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 18}, 1, {{kField_zdmOutPaperSize, 269, 16}}},
  };
  for (const Case& k : cases) {
    // The presets are set again for each row, so no row depends on the one before it.
    SettingsContext* c = Fresh();
    std::vector<BYTE> before(c->record->bytes, c->record->bytes + 1236);
    int result = 0;
    Devmode dm = Apply(c, k.member, &result, k.orientation);
    EXPECT_EQ(result, 1) << k.name;
    for (const Expect& e : k.expect) EXPECT_EQ(Read(c, dm, e.field, e.bits), e.value) << k.name << " " << e.field;
    // The context's own DEVMODE is back as it was.
    EXPECT_EQ(std::memcmp(c->record->bytes, before.data(), 1236), 0) << k.name;
  }
}

TEST_F(CompactTest, InvalidBlocksChangeNothing) {
  SettingsContext* c = Fresh();
  // The first block has codes that the table above accepts, such as duplex 2 and scale 0x4003, but
  // 2 in byte 1; the second is all zero. Neither has the 1 in byte 1 that the accepted rows share.
  for (Member m : {Member{1, 2, 2, 2, 2, 2, 2, 2, 2, 0, 3, 0x40, 2, 2}, Member{}}) {
    Devmode before(c->record->bytes, c->record->bytes + 1236);
    // The expected bytes must include the request, since Apply places it in its copy too. Apply
    // also writes orientation 1, which is what Fresh has already set, so any other difference
    // comes from the block being applied.
    std::memcpy(&before[kCompactMemberAt], m.data(), 32);
    // Cleared first so that a load flag raised for a refused block would show.
    c->workArea->loadFlags = 0;
    Devmode dm = Apply(c, m);
    EXPECT_EQ(dm, before);
    EXPECT_EQ(c->workArea->loadFlags, 0u);
  }
}

TEST_F(CompactTest, InstalledFinisherGivesTrayCodes) {
  SettingsContext* c = Fresh();
  SetOptionValue(c, 10058, 1);  // codes 31 and 32
  EXPECT_EQ(FindInstalledFinisherRow(c)->optionField, 10058);
  // Tray code 14 asks for the finisher's code B and 15 for its code A. With option 10058 installed
  // these are 32 and 31; without a finisher the table above gets 0 for both.
  Devmode b = Apply(c, {0, 1, 0, 0, 0, 0, 14});
  EXPECT_EQ(Read(c, b, kField_zdmOutputTrayID, 16), 32u);
  Devmode a = Apply(c, {0, 1, 0, 0, 0, 0, 15});
  EXPECT_EQ(Read(c, a, kField_zdmOutputTrayID, 16), 31u);
  // The first option is taken out before the second goes in, because the lookup returns a single
  // row and two installed finishers would make the result depend on which row it finds.
  SetOptionValue(c, 10058, 0);
  SetOptionValue(c, 10049, 1);  // no code A
  Devmode none = Apply(c, {0, 1, 0, 0, 0, 0, 15});
  // A finisher that lacks the code gives 0xFFFF, unlike the 0 given when no finisher is installed.
  EXPECT_EQ(Read(c, none, kField_zdmOutputTrayID, 16), 0xFFFFu);
  EXPECT_EQ(IsFinisherCode(32, kFinisherCodeB), 1);
  // The second argument chooses the kind of code: 31 is refused as a code B but accepted with 0.
  EXPECT_EQ(IsFinisherCode(31, kFinisherCodeB), 0);
  EXPECT_EQ(IsFinisherCode(31, 0), 1);
  EXPECT_EQ(IsFinisherCode(5, 0), 0);
  // Reading one row past the count is intended: that row carries 0xFFFF as the end mark.
  EXPECT_EQ(GetFinisherTable()[kFinisherRowCount].optionField, 0xFFFF);
}

TEST_F(CompactTest, ModesReplaceTheRequest) {
  SettingsContext* c = Fresh();
  int result = 0;
  // Byte 0 selects a mode. Mode 2 loads the defaults, clears the request and leaves the context's
  // own record equal to the DEVMODE, whereas an ordinary request leaves that record as it was.
  Devmode defaults = Apply(c, {2, 1, 2}, &result);
  EXPECT_EQ(result, 1);
  // Eight bytes are compared so that the terminating zero after the seven letters counts too.
  EXPECT_EQ(std::memcmp(&defaults[kCompactMarkAt], "KQOMMON", 8), 0);
  EXPECT_EQ(defaults[kCompactVersionAt], 5);
  EXPECT_EQ(Member(), *reinterpret_cast<Member*>(&defaults[kCompactMemberAt]));
  EXPECT_EQ(std::memcmp(c->record->bytes, defaults.data(), 1236), 0);
  // No bidirectional library: the refresh fails.
  Devmode refreshed = Apply(c, {3, 1}, &result);
  EXPECT_EQ(result, 0);
  // A failed refresh keeps the request in place, so byte 0 still holds 3.
  EXPECT_EQ(refreshed[kCompactMemberAt], 3);
  // A scale that is not the default is planted in the context and copied by Apply. Mode 4 loads
  // the defaults and then refreshes; the call returns 0 for the failed refresh, yet 321 is gone.
  SetOptionValue(c, kField_zdmScaleH, 321);
  Devmode both = Apply(c, {4, 1}, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(both[kCompactMemberAt], 0);  // the defaults stay in the DEVMODE
  EXPECT_NE(Read(c, both, kField_zdmScaleH), 321u);
}

TEST_F(CompactTest, IdentificationArea) {
  SettingsContext* c = Fresh();
  // Filled with a pattern so that the zeros checked at the end can only have been written by the
  // call. The 64 bytes reach 32 past the member array.
  std::memset(c->record->bytes + kCompactMemberAt, 0x55, 64);
  WritePrivateIdentification(c);
  const BYTE* dm = c->record->bytes;
  EXPECT_STREQ(reinterpret_cast<const char*>(dm + kIniFileNameAt), "KQ5CE170.ini");
  EXPECT_STREQ(reinterpret_cast<const char*>(dm + kCdcVersionAt), "01.00");
  EXPECT_STREQ(reinterpret_cast<const char*>(dm + kZpjlVersionAt), "01.00");
  EXPECT_EQ(std::memcmp(dm + kCompactMarkAt, "KQOMMON", 8), 0);
  EXPECT_EQ(dm[kCompactVersionAt], 5);
  EXPECT_EQ(std::vector<BYTE>(dm + kCompactMemberAt, dm + kCompactMemberAt + 64), std::vector<BYTE>(64, 0));
}

TEST_F(CompactTest, CapabilitiesOfTheSamplePrinter) {
  SettingsContext* c = Fresh();
  // The pattern shows that publishing clears the request, which is what ends a kept request.
  std::memset(c->record->bytes + kCompactMemberAt, 0x55, 32);
  EXPECT_EQ(PublishCompactCapabilities(c), 1);
  // This points into the live record, so the second publication below is seen through the same
  // pointer.
  const BYTE* caps = c->record->bytes + kCompactCapsAt;
  // No duplex unit; no punch or staple without a finisher; trays: bit 1
  // alone; 600 and 1200 dpi; the output sizes the command table allows:
  // 8, 9, 11, 70, 12, 13, 88, 1 (byte 13) and 5, 6, 3 (byte 14).
  const BYTE expected[32] = {0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 6, 1, 0x3F, 0xFF, 0x0D, 0, 0, 1};
  // Each byte is a bit set: 6 in byte 10 has two bits for the two resolutions, 0xFF in byte 13 has
  // eight bits for eight sizes, and 0x0D in byte 14 has three for three.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(caps[i], expected[i]) << i;
  EXPECT_EQ(std::vector<BYTE>(c->record->bytes + kCompactMemberAt, c->record->bytes + kCompactMemberAt + 32),
            std::vector<BYTE>(32, 0));
  SetOptionValue(c, kField_zdmSourceOptionTypeDuplex, 1);
  PublishCompactCapabilities(c);
  // Installing the duplex unit turns byte 1 from 0 into 7.
  EXPECT_EQ(caps[1], 7);
}

TEST_F(CompactTest, ARequestLastsUntilCapabilitiesArePublished) {
  SettingsContext* c = Fresh();
  c->record->bytes[kCompactMemberAt + 1] = 1;
  c->record->bytes[kCompactMemberAt + 2] = 2;  // duplex on
  // The public member is put back to simplex each time, so that duplex can only
  // come from the block.
  auto simplex = [c] {
    SetOptionValue(c, kField_zdmFuncSelectDuplex, 0);
    reinterpret_cast<DEVMODEW*>(c->record->bytes)->dmDuplex = DMDUP_SIMPLEX;
  };
  // The second pass proves that the first merge did not use the request up.
  for (int merge = 0; merge < 2; ++merge) {
    simplex();
    MergeDevmode(c, nullptr, 0x04000008);
    EXPECT_EQ(GetOptionValue(c, kField_zdmFuncSelectDuplex), 1u) << merge;
  }
  // Publishing zeroes the member array, so the next merge finds no valid block and duplex stays
  // off.
  PublishCompactCapabilities(c);
  simplex();
  MergeDevmode(c, nullptr, 0x04000008);
  EXPECT_EQ(GetOptionValue(c, kField_zdmFuncSelectDuplex), 0u);
}

TEST_F(CompactTest, OfferedValuesAndTheOptionList) {
  SettingsContext* c = Fresh();
  uint16_t values[8] = {};
  // The return value is the number of values, and the buffer receives them. With a null buffer the
  // call only counts, so a caller can ask for the size first.
  EXPECT_EQ(GetOfferedOptionValues(c, values, kField_zdmPunchType), 3);
  // Off, two holes at the left (3) and at the top (1), in the description's order.
  EXPECT_EQ(values[0], 0);
  EXPECT_EQ(values[1], 3);
  EXPECT_EQ(values[2], 1);
  EXPECT_EQ(GetOfferedOptionValues(c, nullptr, kField_zdmPunchType), 3);
  // The sample's two output trays; an option the description lacks gives -1.
  EXPECT_EQ(GetOfferedOutputTrays(c, nullptr), 2);
  EXPECT_EQ(GetOfferedOutputTrays(c, values), 2);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(GetOfferedOptionValues(c, nullptr, kField_zdmDstResolutionH), -1);
  const uint16_t* list = CompactOptionList();
  EXPECT_EQ(list[0], kField_zdmLiaset);
  EXPECT_EQ(list[18], kField_zdmExtPrintArea);
  // Nineteen fields, at 0 to 18, are followed by the end mark.
  EXPECT_EQ(list[19], 0xFFFF);
  // The result is a mask with the bit of the option that was set; a field without such a bit gives
  // 0.
  EXPECT_EQ(SetCompactMappedOption(c, kField_zdmSortType, 1), 1u << 15);
  EXPECT_EQ(SetCompactMappedOption(c, kField_dmCollate, 1), 0u);
}

}  // namespace
