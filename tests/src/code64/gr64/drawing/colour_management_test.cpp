// Colour transforms the engine asks the driver for: made from a destination
// profile in memory, each deleted by its own handle, and carried over (not
// shared) by a reset.
#include <icm.h>
#include <vector>
#include "gr64/drawing/colour_management.h"
#include "graphics_fixture.h"

namespace {

// These types repeat the hooks' parameters by hand. The driver's table holds every hook under one
// general pointer type, so the casts in SetUp compile whatever is written here, and a wrong
// parameter would show up in the call itself.
typedef HANDLE (*CreateTransformProc)(DHPDEV, LOGCOLORSPACEW*, PVOID, ULONG, PVOID, ULONG, PVOID, ULONG, DWORD);
typedef BOOL (*DeleteTransformProc)(DHPDEV, HANDLE);

class ColourManagementTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    dc_ = Device();
    ASSERT_NE(dc_, nullptr);
    // The detour through a plain void function pointer keeps the compiler from warning about a
    // cast between unlike function types.
    create_ = reinterpret_cast<CreateTransformProc>(
        reinterpret_cast<void (*)()>(driver_.hooks[INDEX_DrvIcmCreateColorTransform]));
    delete_ = reinterpret_cast<DeleteTransformProc>(
        reinterpret_cast<void (*)()>(driver_.hooks[INDEX_DrvIcmDeleteColorTransform]));
  }

  // A profile header: its size (big-endian) at 0 and the signature at 36.
  static std::vector<BYTE> Profile(DWORD declared = 128) {
    // The buffer holds 128 bytes whatever size the header declares. Profile(4096) therefore writes
    // 00 00 10 00 at the front and claims far more data than is there.
    std::vector<BYTE> p(128, 0);
    p[0] = BYTE(declared >> 24);
    p[1] = BYTE(declared >> 16);
    p[2] = BYTE(declared >> 8);
    p[3] = BYTE(declared);
    p[36] = 'a';
    p[37] = 'c';
    p[38] = 's';
    p[39] = 'p';
    return p;
  }

  HANDLE Create(DHPDEV record, std::vector<BYTE>& profile) {
    LOGCOLORSPACEW space{};
    space.lcsSignature = LCS_SIGNATURE;
    space.lcsSize = sizeof space;
    space.lcsCSType = LCS_sRGB;
    space.lcsIntent = LCS_GM_IMAGES;
    // Source and target profiles are left null with size 0, so the destination profile is the one
    // under test.
    return create_(record, &space, nullptr, 0, profile.data(), ULONG(profile.size()), nullptr, 0, 0);
  }

  static size_t Listed(const zolp::DeviceContextHost* dc) {
    size_t n = 0;
    for (ColourTransformEntry* e = RecordOf(dc)->colourTransforms; e; e = e->next) ++n;
    return n;
  }

  zolp::DeviceContextHost* dc_ = nullptr;
  CreateTransformProc create_ = nullptr;
  DeleteTransformProc delete_ = nullptr;
};

TEST_F(ColourManagementTest, ProfilesThatCannotBeOpenedGiveNoTransform) {
  std::vector<BYTE> unsigned_ = Profile();
  unsigned_[36] = 'x';
  std::vector<BYTE> tooLong = Profile(4096);
  EXPECT_EQ(Create(dc_->record, unsigned_), nullptr);
  EXPECT_EQ(Create(dc_->record, tooLong), nullptr);
  EXPECT_EQ(Listed(dc_), 0u);
  // Cleared first, so that the code read below must come from this call and not from the two
  // refusals above.
  SetLastError(0);
  std::vector<BYTE> profile = Profile();
  EXPECT_EQ(Create(nullptr, profile), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(delete_(nullptr, nullptr));
}

TEST_F(ColourManagementTest, EachTransformIsKeptUntilItsOwnHandleIsDeleted) {
  std::vector<BYTE> profile = Profile();
  HANDLE first = Create(dc_->record, profile);
  HANDLE second = Create(dc_->record, profile);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(Listed(dc_), 2u);
  // Deleting the first leaves the second, whichever was made last.
  EXPECT_TRUE(delete_(dc_->record, first));
  ASSERT_EQ(Listed(dc_), 1u);
  // One entry is left, so it is the head of the list, and comparing its handle shows that the
  // right one was taken out.
  EXPECT_EQ(RecordOf(dc_)->colourTransforms->transform, second);
  EXPECT_TRUE(delete_(dc_->record, first));  // already gone: nothing to do
  EXPECT_EQ(Listed(dc_), 1u);
  EXPECT_TRUE(delete_(dc_->record, second));
  EXPECT_EQ(Listed(dc_), 0u);
  EXPECT_TRUE(delete_(dc_->record, second));
}

TEST_F(ColourManagementTest, AResetMovesTheTransformsToTheNewRecord) {
  std::vector<BYTE> profile = Profile();
  HANDLE transform = Create(dc_->record, profile);
  ASSERT_NE(transform, nullptr);
  // The reset below takes place inside a started document, which the last line of the test ends.
  ASSERT_TRUE(zolp::HostStartDoc(*dc_, u"Colours", RegisterJob(u"Colours")));
  std::string error;
  ASSERT_TRUE(zolp::ResetDeviceContext(*dc_, JobDevmode(), kPrinter, printer_, &error)) << error;
  ASSERT_EQ(Listed(dc_), 1u);
  // RecordOf and dc_->record are read again after the reset, because a pointer kept from before it
  // would name the old record. The handle itself must keep its value, since the caller goes on
  // using it.
  EXPECT_EQ(RecordOf(dc_)->colourTransforms->transform, transform);
  EXPECT_TRUE(delete_(dc_->record, transform));
  EXPECT_EQ(Listed(dc_), 0u);
  EXPECT_TRUE(zolp::HostEndDoc(*dc_, 0));
}

}  // namespace
