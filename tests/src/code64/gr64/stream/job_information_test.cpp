// Job information from the job-control companion at the document start:
// texts replace the job's settings, passwords pass through the companion's
// transforms, and a fetch that cannot run leaves the settings as they were.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "graphics_fixture.h"
#include "settings/fields/field_type.h"

namespace {

class JobInformationTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    folder_ = driverPath_.substr(0, driverPath_.rfind(u'\\'));
    ASSERT_TRUE(PlaceCompanion("VIDUZ64.dll", folder_, "VIDUZ64.DLL"));
  }

  // The companion's items for the printer, one "<item>=<text>" line each.
  void Items(const std::string& lines) {
    std::filesystem::create_directories(rootPath("companions/VIDUZ64"));
    std::ofstream(rootPath("companions/VIDUZ64/ZOLP Demo.txt"), std::ios::trunc) << lines;
  }
  // Transform keys by kind, "<kind>=<key>" lines.
  void Keys(const std::string& lines) { std::ofstream(rootPath("companions/VIDUZ64.keys"), std::ios::trunc) << lines; }
  std::string Log() {
    std::ifstream in(rootPath("companions/VIDUZ64.log"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // A device context whose job (owned by `owner`) starts; the escape-set user
  // code "esc" is in place before.
  SettingsContext* Start(const std::u16string& owner = u"admin") {
    auto* dc = Device();
    if (!dc) return nullptr;
    const char code[] = "esc";
    zolp::HostEscape(*dc, 111, sizeof code, const_cast<char*>(code), 0, nullptr);
    zolp::JobRecord job;
    job.document = u"Report";
    job.userName = owner;
    job.outputFile = rootPath("job.zolp");
    EXPECT_TRUE(zolp::AddJob(kPrinter, job));
    EXPECT_TRUE(zolp::HostStartDoc(*dc, u"Report", job.id));
    // The job's settings stay with the device record after its end.
    EXPECT_TRUE(zolp::HostEndDoc(*dc, 0));
    return RecordOf(dc)->settingsContext;
  }

  static std::string Text(SettingsContext* ctx, uint16_t field) {
    FieldEntry* entry = FindFieldDescriptor(ctx, field);
    const char* at = reinterpret_cast<const char*>(GetFieldAddress(ctx, entry));
    return std::string(at, strnlen(at, FieldTypeSize(uint32_t(entry->type))));
  }
  static std::string Xor(std::string text, const std::string& key) {
    for (size_t i = 0; i < text.size(); ++i) text[i] = char(text[i] ^ key[i % key.size()]);
    return text;
  }

  std::u16string folder_;
};

TEST_F(JobInformationTest, CompanionItemsReplaceTheJobSettings) {
  Items("1=1234\n2=owner\n3=pw\n4=uid\n5=doc\n9=auser\n10=apass\n11=nkey\n");
  Keys("4=AB\n1=CD\n");
  SettingsContext* ctx = Start();
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(Text(ctx, kField_zdmUserCode), "1234");
  EXPECT_EQ(Text(ctx, kField_zdmOwnerName), "owner");
  EXPECT_EQ(Text(ctx, kField_zdmUserID), "uid");
  EXPECT_EQ(Text(ctx, kField_zdmDocumentName), "doc");
  EXPECT_EQ(Text(ctx, kField_wdmAuthenticationUserName), "auser");
  EXPECT_EQ(Text(ctx, kField_wdmAuthenticationNetworkKey), "nkey");
  // Passwords are stored as the two transforms (kind 4, then kind 1) made them.
  EXPECT_EQ(Text(ctx, kField_wdmJOBPassword), Xor(Xor("pw", "AB"), "CD"));
  EXPECT_EQ(Text(ctx, kField_zdmJOBPassword), "");
  EXPECT_EQ(Text(ctx, kField_wdmAuthenticationPassword), Xor(Xor("apass", "AB"), "CD"));
  // No stored password item: the setting ends up empty.
  EXPECT_EQ(Text(ctx, kField_wdmStoredPassword), "");
  const std::string log = Log();
  EXPECT_NE(log.find("version 517"), std::string::npos);
  EXPECT_NE(log.find("version 642"), std::string::npos);
  EXPECT_NE(log.find("open ZOLP Demo"), std::string::npos);
  EXPECT_EQ(log.find("credentials"), std::string::npos);
  EXPECT_NE(log.find("close"), std::string::npos);
  // Both interfaces are given back.
  size_t disposed = 0;
  for (size_t at = log.find("dispose"); at != std::string::npos; at = log.find("dispose", at + 1)) ++disposed;
  EXPECT_EQ(disposed, 2u);
}

TEST_F(JobInformationTest, SecureModeHandsTheCredentialsToTheTransform) {
  Items("9=auser\n10=apass\n11=nkey\n");
  const DWORD secure = 1;
  PRINTER_DEFAULTSW admin{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &printer, &admin));
  ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(u"AuthenticationSecureMode"), REG_DWORD, (BYTE*)&secure, 4),
            0u);
  ClosePrinter(printer);
  Keys("2=S\n1=T\n");
  SettingsContext* ctx = Start();
  ASSERT_NE(ctx, nullptr);
  const std::string log = Log();
  EXPECT_NE(log.find("create 2"), std::string::npos);
  EXPECT_EQ(log.find("create 4"), std::string::npos);
  EXPECT_NE(log.find("credentials 5 4\n"), std::string::npos);  // their lengths, never the texts
  EXPECT_EQ(log.find("nkey"), std::string::npos);
  EXPECT_EQ(Text(ctx, kField_wdmAuthenticationPassword), Xor(Xor("apass", "S"), "T"));
}

TEST_F(JobInformationTest, AFailedTransformStoresNoPassword) {
  Items("1=1234\n3=pw\n");
  Keys("1=fail\n");
  SettingsContext* ctx = Start();
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(Text(ctx, kField_zdmUserCode), "1234");
  EXPECT_EQ(Text(ctx, kField_wdmJOBPassword), "");
}

TEST_F(JobInformationTest, AProtectedPasswordIsStoredWholeOrNotAtAll) {
  // The protected settings hold 228 bytes and a terminator; a longer output
  // would be cut into something the printer cannot use.
  const std::string fits(228, 'p'), tooLong(229, 'q');
  Items("3=" + fits + "\n8=" + tooLong + "\n");
  SettingsContext* ctx = Start();
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(Text(ctx, kField_wdmJOBPassword), fits);
  EXPECT_EQ(Text(ctx, kField_wdmStoredPassword), "");
}

TEST_F(JobInformationTest, OwnersAndRefusalsThatReadNothing) {
  Items("1=1234\n");
  struct Case {
    const char* what;
    std::u16string owner;
    std::string versions;  // the companion's accepted versions; empty: its defaults
    bool removeCompanion;
    std::string userCode;
  };
  const Case cases[] = {
      {"the owner is the caller", u"ADMIN", "", false, "1234"},
      {"an unknown owner means the caller", u"UNKNOWN", "", false, "1234"},
      {"another user's job", u"someone", "", false, "esc"},
      {"no authentication interface", u"admin", "517", false, "esc"},
      {"no job-control interface", u"admin", "642", false, "esc"},
      {"no companion", u"admin", "", true, "esc"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(rootPath("companions/VIDUZ64.answer"));
    if (!c.versions.empty()) {
      ASSERT_TRUE(ScriptCompanionAnswer("VIDUZ64", c.versions));
    }
    std::string host;
    ASSERT_TRUE(zolp::MapPath(folder_ + u"\\VIDUZ64.DLL", host));
    if (c.removeCompanion) std::filesystem::remove(host);
    SettingsContext* ctx = Start(c.owner);
    ASSERT_NE(ctx, nullptr) << c.what;
    EXPECT_EQ(Text(ctx, kField_zdmUserCode), c.userCode) << c.what;
  }
}

}  // namespace
