// Default settings records and DEVMODE loads on a provisioned printer.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include "persistence/devmode/default_devmode.h"
#include "persistence/devmode/devmode_load.h"
#include "printer_context_fixture.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "settings/records/devmode_identity.h"
#include "settings/records/private_header.h"
#include "settings/records/record_sizes.h"

namespace {

// Feeds DEVMODE records to DevmodeToSettings and checks what the context's own record holds
// afterwards. The load tests copy that record with OwnDevmode, alter bytes at fixed header places
// or at a field's descriptor offset, load the copy and read the record back. Some changes must get
// in, such as a field of a version 320 record; others must not, such as the environment bytes. The
// record persists between the passes of a loop, so the loops over versions take their expected
// values anew.
constexpr DWORD kQueryLoad = 0x2220000A;

template <typename T>
T ReadAt(const BYTE* bytes, size_t at) {
  // Copies the bytes because header places such as 353 and 357 are not multiples of 4, where
  // reading through a cast pointer would be undefined.
  T v;
  std::memcpy(&v, bytes + at, sizeof v);
  return v;
}

class DevmodeLoadTest : public PrinterContextTest {
 protected:
  // The context's own DEVMODE in a buffer of `total` bytes.
  std::vector<BYTE> OwnDevmode(size_t total = 0) {
    // A total of 0 stands for the normal size. A smaller one cuts the record, as 230 does, and a
    // larger one leaves zeros behind it.
    std::vector<BYTE> bytes(total ? total : kDevmodeSize);
    std::memcpy(bytes.data(), ctx->record->bytes, std::min<size_t>(bytes.size(), kDevmodeSize));
    return bytes;
  }
  size_t OffsetOf(uint16_t id) { return size_t(FindFieldDescriptor(ctx, id)->offset); }
  static DEVMODEW* AsDevmode(std::vector<BYTE>& b) { return reinterpret_cast<DEVMODEW*>(b.data()); }
};

TEST_F(DevmodeLoadTest, NewRecordCarriesTheHeaderAndTheModel) {
  const BYTE* r = ctx->record->bytes;
  EXPECT_EQ(std::memcmp(r + 220, "ZOLP", 4), 0);
  EXPECT_EQ(std::memcmp(r + 349, "priv", 4), 0);
  EXPECT_EQ(ReadAt<uint32_t>(r, 353), 1016u);
  EXPECT_EQ(ReadAt<uint32_t>(r, 357), 330u);
  EXPECT_EQ(ReadAt<uint16_t>(r, 361), 0);
  // 1236 is where the DEVMODE ends: 220 public bytes plus the 1016 private ones given at 353.
  EXPECT_EQ(ReadAt<uint16_t>(r, 363), 1236);
  EXPECT_EQ(ReadAt<uint16_t>(r, 365), 6500);
  EXPECT_EQ(r[368], 109);
  const DEVMODEW* d = reinterpret_cast<const DEVMODEW*>(r);
  EXPECT_EQ(d->dmSize, kPublicDevmodeSize);
  EXPECT_EQ(d->dmDriverExtra, kPrivateDevmodeSize);
  EXPECT_TRUE(IsPrivateDevmodeCurrent(d));
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmCallSrc), 1u);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmBatchInst), 1u);
}

TEST_F(DevmodeLoadTest, WithoutALoadBitNothingIsLoaded) {
  std::vector<BYTE> given = OwnDevmode();
  AsDevmode(given)->dmCopies = 7;
  // Names the member as valid, so that only the missing load bit can explain why 7 is not taken.
  // The call still returns 1.
  AsDevmode(given)->dmFields |= DM_COPIES;
  short before = reinterpret_cast<DEVMODEW*>(ctx->record->bytes)->dmCopies;
  EXPECT_EQ(DevmodeToSettings(ctx, AsDevmode(given), kLoadPrompt), 1);
  EXPECT_EQ(reinterpret_cast<DEVMODEW*>(ctx->record->bytes)->dmCopies, before);
}

TEST_F(DevmodeLoadTest, EnvironmentBytesStayThoseOfTheContext) {
  uint64_t tse = GetOptionValue(ctx, kField_zdmTSE), admin = GetOptionValue(ctx, kField_zdmAdmin);
  std::vector<BYTE> given = OwnDevmode();
  given[OffsetOf(kField_zdmTSE)] = BYTE(!tse);
  given[OffsetOf(kField_zdmAdmin)] = BYTE(!admin);
  ASSERT_EQ(DevmodeToSettings(ctx, AsDevmode(given), kQueryLoad), 1);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmTSE), tse);
  EXPECT_EQ(GetOptionValue(ctx, kField_zdmAdmin), admin);
}

TEST_F(DevmodeLoadTest, OlderMinorVersionIsUpgradedOlderMajorIsDropped) {
  size_t marker = OffsetOf(kField_zdmNUPType);
  for (DWORD version : {DWORD(320), DWORD(250)}) {
    // Read anew in each pass, because the 320 pass has changed the byte. Flipping its lowest bit
    // below gives a value that cannot be mistaken for the own one.
    BYTE own = ctx->record->bytes[marker];
    std::vector<BYTE> given = OwnDevmode();
    std::memcpy(given.data() + kHeaderPrivateVersionAt, &version, 4);
    given[marker] = BYTE(own ^ 1);
    ASSERT_EQ(DevmodeToSettings(ctx, AsDevmode(given), kQueryLoad), 1);
    EXPECT_EQ(ReadAt<uint32_t>(ctx->record->bytes, kHeaderPrivateVersionAt), 330u) << version;
    // Against the own version 330, the hundreds count as the major part: 320 shares the 3 and its
    // marker is taken, 250 does not and the own marker stays.
    EXPECT_EQ(ctx->record->bytes[marker], version == 250 ? own : BYTE(own ^ 1)) << version;
  }
}

// A DEVMODE of the older minor version is upgraded, yet what the context owns
// stays as with a current one: its environment bytes, a locked print method
// and the public members the caller did not name in dmFields.
TEST_F(DevmodeLoadTest, EveryVersionKeepsWhatTheContextOwns) {
  SetOptionValue(ctx, kField_zdmLock000InfoBitPrintType, 1);
  SetOptionValue(ctx, kField_zdmFunc2SelectPreviewFlag, 0);
  const uint16_t kept[] = {kField_zdmTSE, kField_zdmAdmin, kField_zdmOSKind, kField_zdmBidiFunc,
                           kField_zdmCallSrc, kField_zdmBatchInst, kField_zdmLockPrnMethod};
  for (DWORD version : {DWORD(330), DWORD(320)}) {
    std::vector<uint64_t> own;
    for (uint16_t id : kept) own.push_back(GetOptionValue(ctx, id));
    const short copies = reinterpret_cast<DEVMODEW*>(ctx->record->bytes)->dmCopies;
    std::vector<BYTE> given = OwnDevmode();
    std::memcpy(given.data() + kHeaderPrivateVersionAt, &version, 4);
    for (uint16_t id : kept) given[OffsetOf(id)] ^= 1;
    AsDevmode(given)->dmCopies = short(copies + 3);
    // The copies differ by 3 but are no longer named here, so the load must leave the member
    // alone.
    AsDevmode(given)->dmFields &= ~DM_COPIES;
    ASSERT_EQ(DevmodeToSettings(ctx, AsDevmode(given), kQueryLoad), 1);
    EXPECT_EQ(ReadAt<uint32_t>(ctx->record->bytes, kHeaderPrivateVersionAt), 330u) << version;
    for (size_t i = 0; i < std::size(kept); ++i)
      EXPECT_EQ(GetOptionValue(ctx, kept[i]), own[i]) << version << ": field " << kept[i];
    EXPECT_EQ(reinterpret_cast<DEVMODEW*>(ctx->record->bytes)->dmCopies, copies)
        << version << ": a member outside dmFields";
  }
}

// Crafted DEVMODE records load safely: the header, the block positions and
// everything behind the DEVMODE stay this driver's.
TEST_F(DevmodeLoadTest, CraftedDevmodesLoadSafely) {
  struct Case {
    const char* name;
    size_t total;
    void (*craft)(std::vector<BYTE>&);
  } cases[] = {
      {"wrong signature", 0, [](std::vector<BYTE>& b) { std::memcpy(b.data() + 349, "xxxx", 4); }},
      {"wrong private size", 0, [](std::vector<BYTE>& b) { b[353] = 0xFF; }},
      {"short", 230, [](std::vector<BYTE>& b) { reinterpret_cast<DEVMODEW*>(b.data())->dmDriverExtra = 10; }},
      {"huge extra", 220 + 65535,
       [](std::vector<BYTE>& b) {
         // The largest value dmDriverExtra can hold. The buffer of 220 + 65535 bytes really is
         // that long, and all of it from 1236 on is filled with 0xEE.
         reinterpret_cast<DEVMODEW*>(b.data())->dmDriverExtra = 65535;
         std::memset(b.data() + 1236, 0xEE, b.size() - 1236);
       }},
      {"positions outside", 0, [](std::vector<BYTE>& b) { std::memset(b.data() + 361, 0xFF, 6); }},
      {"huge public size", 0xFFFF,
       [](std::vector<BYTE>& b) {
         // 64519 public bytes and 1016 private ones fill the 65535-byte buffer exactly, so the
         // sizes agree with each other and only the public one is unlike the driver's.
         reinterpret_cast<DEVMODEW*>(b.data())->dmSize = 0xFFFF - 1016;
       }},
  };
  for (const Case& c : cases) {
    // Starts from the record the case before it left, so a load that damaged it would show in
    // later cases too.
    std::vector<BYTE> given = OwnDevmode(c.total);
    c.craft(given);
    ASSERT_EQ(DevmodeToSettings(ctx, AsDevmode(given), kQueryLoad), 1) << c.name;
    const BYTE* r = ctx->record->bytes;
    const DEVMODEW* d = reinterpret_cast<const DEVMODEW*>(r);
    EXPECT_EQ(d->dmSize, kPublicDevmodeSize) << c.name;
    EXPECT_EQ(d->dmDriverExtra, kPrivateDevmodeSize) << c.name;
    EXPECT_TRUE(IsPrivateDevmodeCurrent(d)) << c.name;
    EXPECT_EQ(ReadAt<uint16_t>(r, 363), 1236) << c.name;
    EXPECT_EQ(ReadAt<uint16_t>(r, 365), 6500) << c.name;
  }
}

}  // namespace
