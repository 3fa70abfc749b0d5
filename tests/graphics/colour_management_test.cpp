// Colour transforms the engine asks the driver for: made from a destination
// profile in memory, each deleted by its own handle, and carried over (not
// shared) by a reset.
#include <vector>
#include <icm.h>
#include "../../src/code64/gr64/colour_management.h"
#include "graphics_fixture.h"

namespace {

// The hook table stores generic function pointers, so these typedefs restate the two hooks'
// parameters. The compiler cannot check them against the driver, and a wrong order or width would
// corrupt the call.
typedef HANDLE (*CreateTransformProc)(DHPDEV, LOGCOLORSPACEW*, PVOID, ULONG, PVOID, ULONG, PVOID, ULONG, DWORD);
typedef BOOL (*DeleteTransformProc)(DHPDEV, HANDLE);

class ColourManagementTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    dc_ = Device();
    ASSERT_NE(dc_, nullptr);
    create_ = reinterpret_cast<CreateTransformProc>(
        reinterpret_cast<void (*)()>(driver_.hooks[INDEX_DrvIcmCreateColorTransform]));
    delete_ = reinterpret_cast<DeleteTransformProc>(
        reinterpret_cast<void (*)()>(driver_.hooks[INDEX_DrvIcmDeleteColorTransform]));
  }

  // A profile header: its size (big-endian) at 0 and the signature at 36.
  static std::vector<BYTE> Profile(DWORD declared = 128) {
    // The buffer stays at 128 bytes whatever size is declared. Profile(4096) therefore writes 00
    // 00 10 00 into a header whose data ends after 128 bytes.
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

  // The profile goes into the destination slot with its real buffer size, while the source and
  // target profiles stay null. The caller owns the bytes and keeps them alive during the call.
  HANDLE Create(DHPDEV record, std::vector<BYTE>& profile) {
    LOGCOLORSPACEW space{};
    space.lcsSignature = LCS_SIGNATURE;
    space.lcsSize = sizeof space;
    space.lcsCSType = LCS_sRGB;
    space.lcsIntent = LCS_GM_IMAGES;
    return create_(record, &space, nullptr, 0, profile.data(), ULONG(profile.size()), nullptr, 0, 0);
  }

  static size_t Listed(const zolp::DeviceContextHost* dc) {
    size_t n = 0;
    // Counts by walking the record's linked list, so a failed creation that still left an entry
    // behind would show up.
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
  // Clears the thread's error code, so the value checked below can only come from the call with
  // the null record.
  SetLastError(0);
  std::vector<BYTE> profile = Profile();
  EXPECT_EQ(Create(nullptr, profile), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(delete_(nullptr, nullptr));
}

}  // namespace
