// Colour profiles from memory and from the colour directory, and colour
// transforms: the header check, distinct handles that are never reused, and
// transforms that outlive their profiles.
#include "windows.h"
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>
#include "colour/color_profile.h"
#include "test_root.h"

namespace {

// A profile header of the declared size, in a buffer of `buffer` bytes.
std::vector<BYTE> Profile(DWORD declared, size_t buffer, const char* signature = "acsp") {
  // The buffer starts as zeros and the fields are written only where they fit, so a case can ask
  // for a buffer too short for a header.
  std::vector<BYTE> p(buffer, 0);
  // The declared size is stored big-endian: 200 is 0x000000C8, so bytes 0 to 3 become 0, 0, 0 and
  // 0xC8.
  for (int i = 0; i < 4 && buffer >= 4; ++i) p[size_t(i)] = BYTE(declared >> (24 - 8 * i));
  if (buffer >= 40) std::memcpy(p.data() + 36, signature, 4);
  // Eight characters fill two fields at once: the device class 'prtr' at offset 12 and the colour
  // space 'RGB ' at offset 16.
  if (buffer >= 20) std::memcpy(p.data() + 12, "prtrRGB ", 8);
  return p;
}

HPROFILE OpenMemory(std::vector<BYTE>& bytes) {
  PROFILE p{PROFILE_MEMBUFFER, bytes.data(), DWORD(bytes.size())};
  return OpenColorProfileW(&p, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
}

LOGCOLORSPACEW SRgb() {
  LOGCOLORSPACEW lcs{};
  lcs.lcsSignature = LCS_SIGNATURE;
  lcs.lcsVersion = LCS_VERSION;
  lcs.lcsSize = sizeof lcs;
  lcs.lcsCSType = LCS_sRGB;
  lcs.lcsIntent = LCS_GM_IMAGES;
  return lcs;
}

class ColourProfiles : public MachineRootTest {};

TEST_F(ColourProfiles, MemoryProfilesAreCheckedBeforeTheyOpen) {
  // The declared size has to cover the 128-byte header and stay within the buffer: 200 in 300
  // opens, while 129 in 128 and 64 in 128 do not.
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    bool opens;
  } cases[] = {
      {"a bare header", Profile(128, 128), true},
      {"a profile shorter than its buffer", Profile(200, 300), true},
      {"a buffer shorter than a header", Profile(100, 100), false},
      {"no signature", Profile(128, 128, "ascp"), false},
      {"a declared size past the buffer", Profile(129, 128), false},
      {"a declared size shorter than a header", Profile(64, 128), false},
      {"a declared size that wraps", Profile(0xFFFFFFFF, 128), false},
  };
  for (Case& c : cases) {
    // Cleared first, so that an error code left by the case before cannot pass for this one's.
    SetLastError(0);
    HPROFILE h = OpenMemory(c.bytes);
    EXPECT_EQ(h != nullptr, c.opens) << c.what;
    if (h) EXPECT_TRUE(CloseColorProfile(h));
    else EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PROFILE)) << c.what;
  }
  EXPECT_EQ(zolp::CheckProfileHeader(nullptr, 0), DWORD(ERROR_INVALID_PROFILE));
  PROFILE none{PROFILE_MEMBUFFER, nullptr, 128};
  EXPECT_EQ(OpenColorProfileW(&none, PROFILE_READ, 0, OPEN_EXISTING), nullptr);
  std::vector<BYTE> good = Profile(128, 128);
  PROFILE p{PROFILE_MEMBUFFER, good.data(), 128};
  // The bytes are good here, so the refusal comes from the access mode: 7 is neither PROFILE_READ
  // nor PROFILE_READWRITE.
  EXPECT_EQ(OpenColorProfileW(&p, 7, 0, OPEN_EXISTING), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(ColourProfiles, HandlesAreDistinctAndTransformsOutliveTheirProfiles) {
  std::vector<BYTE> bytes = Profile(128, 128);
  HPROFILE a = OpenMemory(bytes), b = OpenMemory(bytes);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  // The profile is a copy: the caller's buffer may go.
  bytes.assign(bytes.size(), 0);
  ASSERT_NE(zolp::FindColourProfile(a), nullptr);
  // The class is read big-endian from offset 12: 'p' is 0x70 and becomes the top byte.
  EXPECT_EQ(zolp::FindColourProfile(a)->deviceClass, 0x70727472u);  // 'prtr'
  LOGCOLORSPACEW lcs = SRgb();
  HTRANSFORM t1 = CreateColorTransformW(&lcs, a, nullptr, BEST_MODE);
  HTRANSFORM t2 = CreateColorTransformW(&lcs, a, b, BEST_MODE);
  ASSERT_NE(t1, nullptr);
  ASSERT_NE(t2, nullptr);
  EXPECT_NE(t1, t2);
  EXPECT_NE(t1, a);
  // Handles of one kind are refused by the calls of the other, and by CloseHandle.
  EXPECT_FALSE(DeleteColorTransform(a));
  // A refused call leaves the handle alive: t1 and a are both released successfully further down.
  EXPECT_FALSE(CloseColorProfile(t1));
  EXPECT_FALSE(CloseHandle(a));
  EXPECT_TRUE(CloseColorProfile(a));
  EXPECT_FALSE(CloseColorProfile(a));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
  // The same closed handle gives ERROR_INVALID_HANDLE when it is closed again, but
  // ERROR_INVALID_PROFILE when it is named as a transform's destination.
  EXPECT_EQ(CreateColorTransformW(&lcs, a, nullptr, BEST_MODE), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PROFILE));
  // t1 was made from a, which is closed by now, and is still there to delete.
  EXPECT_TRUE(DeleteColorTransform(t1));
  EXPECT_FALSE(DeleteColorTransform(t1));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_TRANSFORM));
  EXPECT_TRUE(DeleteColorTransform(t2));
  // A new open never gets a handle given out before.
  HPROFILE c = OpenMemory(bytes = Profile(128, 128));
  EXPECT_NE(c, a);
  EXPECT_NE(c, t1);
  // c is an open profile, so the failure can come only from the damaged colour space.
  lcs.lcsSignature = 0;
  EXPECT_EQ(CreateColorTransformW(&lcs, c, nullptr, BEST_MODE), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_COLORSPACE));
  EXPECT_TRUE(CloseColorProfile(c));
  EXPECT_TRUE(CloseColorProfile(b));
}

TEST_F(ColourProfiles, FileProfilesComeFromTheColourDirectory) {
  DWORD size = 0;
  // The call without a buffer fails but stores the size needed, in bytes; hence the division by
  // sizeof(WCHAR) for the vector.
  EXPECT_FALSE(GetColorDirectoryW(nullptr, nullptr, &size));
  std::vector<WCHAR> directory(size / sizeof(WCHAR));
  ASSERT_TRUE(GetColorDirectoryW(nullptr, directory.data(), &size));
  EXPECT_EQ(std::u16string(directory.data()), u"C:\\Windows\\System32\\spool\\drivers\\color");
  std::filesystem::create_directories(rootPath("c/Windows/System32/spool/drivers/color"));
  std::vector<BYTE> bytes = Profile(160, 200);
  std::ofstream(rootPath("c/Windows/System32/spool/drivers/color/Office.kqm"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  std::ofstream(rootPath("c/Windows/System32/spool/drivers/color/Broken.kqm"), std::ios::binary) << "not a profile";

  std::u16string name = u"Office.kqm";
  // The size is in bytes and counts the terminator: "Office.kqm" has 10 characters, which makes 11
  // * 2 = 22.
  PROFILE p{PROFILE_FILENAME, name.data(), DWORD((name.size() + 1) * sizeof(WCHAR))};
  HPROFILE h = OpenColorProfileW(&p, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(zolp::FindColourProfile(h)->bytes.size(), 160u);  // the declared size
  EXPECT_TRUE(CloseColorProfile(h));
  // A full path works as well; a missing file, a broken one and a request
  // to create one do not.
  std::u16string full = u"C:\\Windows\\System32\\spool\\drivers\\color\\office.KQM";
  // The name is spelled office.KQM while the disk has Office.kqm, so this opening also depends on
  // matching names without regard to case.
  p.pProfileData = full.data();
  p.cbDataSize = DWORD((full.size() + 1) * sizeof(WCHAR));
  h = OpenColorProfileW(&p, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING);
  EXPECT_NE(h, nullptr);
  CloseColorProfile(h);
  for (std::u16string bad : {u"Missing.kqm", u"Broken.kqm"}) {
    p.pProfileData = bad.data();
    p.cbDataSize = DWORD((bad.size() + 1) * sizeof(WCHAR));
    EXPECT_EQ(OpenColorProfileW(&p, PROFILE_READ, FILE_SHARE_READ, OPEN_EXISTING), nullptr);
  }
  // This is the code from the last pass of the loop, the broken file; the missing file's code is
  // not looked at.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PROFILE));
  p.pProfileData = name.data();
  p.cbDataSize = DWORD((name.size() + 1) * sizeof(WCHAR));
  // Office.kqm exists and opened above, so it is the request to write and create that is refused.
  EXPECT_EQ(OpenColorProfileW(&p, PROFILE_READWRITE, 0, CREATE_ALWAYS), nullptr);
}

}  // namespace
