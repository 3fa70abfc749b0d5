// A machine root with one printer whose description the query tests use, and
// the settings library loaded by name as an outside program loads it.
#pragma once
#include <windows.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "companions.h"
#include "exclude/entry/query_api.h"
#include "files/path_map.h"
#include "spooler/printer_store.h"
#include "test_root.h"

// The exports, as an outside program declares them.
struct QueryLibrary {
  int32_t (*checkApiVersion)(const char*);
  uint32_t (*enable)(const char*);
  // Through the type of its definition, which takes the library's record.
  int32_t (*initEntry)(uint32_t, const QueryApiInitRecord*);
  // The record's two words (reserved, the caller's version).
  int32_t init(uint32_t handle, const int32_t* words) const {
    QueryApiInitRecord record{};
    std::memcpy(&record, words, sizeof record);
    return initEntry(handle, &record);
  }
  int32_t (*disable)(uint32_t);
  int32_t (*lastError)(uint32_t);
  int32_t (*setStatus)(uint32_t, uint32_t, const void*, BYTE*, int32_t);
  int32_t (*getStatus)(uint32_t, uint32_t, void*, uint32_t);
  int32_t (*getCaps)(uint32_t, uint32_t, void*);
  int32_t (*getDevmode)(uint32_t, uint32_t, DEVMODEW*);
  int32_t (*getDevmodeEx)(uint32_t, uint32_t, DEVMODEW*, const DEVMODEW*);
  int32_t (*saveQuality)(uint32_t);
  int32_t (*restoreQuality)(uint32_t);
};

// The common 32-byte value record of a status item.
struct ValueRecord {
  uint32_t version = 1;
  uint32_t value = 0;
  uint32_t words[5] = {};
  uint32_t switchWord = 0;
};
static_assert(sizeof(ValueRecord) == 32);

// Items of the test description: booleans at byte 4.
constexpr uint32_t kItemDirection = 22;
constexpr uint32_t kItemOrder = 23;
constexpr uint32_t kItemReversal = 24;
constexpr uint32_t kItemFaceUp = 72;

inline bool BitOf(const BYTE* bitmap, uint32_t id) { return (bitmap[(id - 1) / 8] & (0x80 >> ((id - 1) % 8))) != 0; }

class QueryTest : public MachineRootTest {
 protected:
  static constexpr const char* kPrinter = "Office A4";

  void SetUp() override {
    MachineRootTest::SetUp();
    zolp::PrinterRecord r;
    r.name = u"Office A4";
    r.driverName = u"ZOLP Office 3570";
    std::string error;
    ASSERT_TRUE(zolp::AddPrinter(r, SourcePath(DescriptionFile()), &error)) << error;
    // Installing the driver makes the shared settings folder that holds the
    // user-settings INI; adding the printer alone does not.
    CreateDirectoryW(kSettingsFolder, nullptr);
    ASSERT_TRUE(PlaceLibrary());
    LoadExports();
  }

  // The printer's description; a suite may give its printer another.
  virtual const char* DescriptionFile() const { return "tests/fixtures/query/QUERY001.zpd"; }

  void TearDown() override {
    for (uint32_t h : handles_) api.disable(h);
    if (module_) FreeLibrary(module_);
    MachineRootTest::TearDown();
  }

  // The version the printer's driver INI asks for; absent with a negative value.
  void SetDriverIniVersion(int version) {
    const WCHAR* value = nullptr;
    std::u16string text;
    if (version >= 0) {
      for (char c : std::to_string(version)) text += char16_t(c);
      value = text.c_str();
    }
    WritePrivateProfileStringW(u"ZOLPAPI", u"ZOLPAPIVer", value, kDriverIni);
  }

  // Opens a handle and agrees on a version.
  uint32_t Open(int32_t callerVersion = 18) {
    uint32_t h = api.enable(kPrinter);
    EXPECT_NE(h, 0u);
    if (!h) return 0;
    handles_.push_back(h);
    int32_t init[2] = {0, callerVersion};
    EXPECT_EQ(api.init(h, init), 1);
    return h;
  }

  void Close(uint32_t h) {
    api.disable(h);
    std::erase(handles_, h);
  }

  int32_t Set(uint32_t h, uint32_t item, uint32_t value, BYTE* changed = nullptr, int32_t mode = 0) {
    ValueRecord r;
    r.value = value;
    return api.setStatus(h, item, &r, changed, mode);
  }

  uint32_t Get(uint32_t h, uint32_t item) {
    ValueRecord r;
    r.value = 0xDEAD;
    EXPECT_EQ(api.getStatus(h, item, &r, 0), 32);
    return r.value;
  }

  QueryLibrary api{};
  static constexpr const WCHAR* kSettingsFolder = u"C:\\_zolp";
  static constexpr const WCHAR* kUserSettingsIni = u"C:\\_zolp\\KQ5CE170.ini";
  static constexpr const WCHAR* kDriverIni = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KQ5CE170.ini";

  // An export of the loaded library.
  template <class F>
  void Bind(F& f, const char* name) {
    f = reinterpret_cast<F>(GetProcAddress(module_, name));
    ASSERT_NE(f, nullptr) << name;
  }

  // The library unloaded and loaded again by the same program, its exports
  // bound anew.
  void ReloadLibrary() {
    ASSERT_TRUE(FreeLibrary(module_));
    LoadExports();
  }

  // Loads the library by name and binds its exports.
  void LoadExports() {
    module_ = LoadLibraryW(u"zolpexc");
    ASSERT_NE(module_, nullptr) << GetLastError();
    Bind(api.checkApiVersion, "ZOLPDrvCheckAPIVer");
    Bind(api.enable, "ZOLPDrvEnable");
    Bind(api.initEntry, "ZOLPDrvInit");
    Bind(api.disable, "ZOLPDrvDisable");
    Bind(api.lastError, "ZOLPDrvGetLastError");
    Bind(api.setStatus, "ZOLPDrvSetStatus");
    Bind(api.getStatus, "ZOLPDrvGetStatus");
    Bind(api.getCaps, "ZOLPDrvGetCaps");
    Bind(api.getDevmode, "ZOLPDrvGetDevmode");
    Bind(api.getDevmodeEx, "ZOLPDrvGetDevmodeEx");
    Bind(api.saveQuality, "ZOLPDrvSaveQualityData");
    Bind(api.restoreQuality, "ZOLPDrvRestoreQualityData");
  }

 private:
  // The built library goes where the machine finds a library by name.
  static bool PlaceLibrary() {
    std::string folder;
    if (!zolp::MapPath(u"C:\\Windows\\System32", folder)) return false;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::filesystem::copy_file(BinaryPath("lib/zolpexc.so"), folder + "/zolpexc.dll",
                               std::filesystem::copy_options::overwrite_existing, ec);
    return !ec;
  }

  HMODULE module_ = nullptr;
  std::vector<uint32_t> handles_;
};

// A handle open at version 18 for every test.
class OpenedQueryTest : public QueryTest {
 protected:
  void SetUp() override {
    QueryTest::SetUp();
    SetDriverIniVersion(18);
    h = Open(18);
    ASSERT_NE(h, 0u);
  }
  uint32_t h = 0;
};

// An open handle; "Arial" is one of the TrueType families of the machine's
// font list.
class FontQueryTest : public OpenedQueryTest {};
