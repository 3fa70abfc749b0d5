// A printer with the sample description and a settings context opened on it
// as the query interface opens one; files of the tests lie on drive C.
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include "persistence/locations/settings_locations.h"
#include "printer_fixture.h"
#include "session/context_cache.h"
#include "session/contexts.h"
#include "settings/fields/field_access.h"
#include "spooler/printer_store.h"

// Sets up a printer and an open settings context for each test, then lets the test read fields
// through that context and edit a saved settings file as raw text. This path and the default
// "fav.zst" of the file helpers name one file: the settings code sees drive C, the helpers see
// folder "c" under the root.
constexpr const char16_t* kFile = u"C:\\fav.zst";

class SamplePrinterTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    std::ifstream sample(SourcePath("tests/fixtures/small_printer/KQ5CE1A0.dat"), std::ios::binary);
    std::stringstream text;
    text << sample.rdbuf();
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // AddPrinter reads it.
    std::ofstream(rootPath("sample.zpd"), std::ios::binary) << text.str();
    zolp::PrinterRecord r;
    r.name = kSamplePrinter;
    r.driverName = kModel;
    std::string error;
    ASSERT_TRUE(zolp::AddPrinter(r, rootPath("sample.zpd"), &error)) << error;
    ctx = OpenContext();
    ASSERT_NE(ctx, nullptr);
  }
  void TearDown() override {
    // TearDown runs even when an assertion ended SetUp early, so ctx may still be null.
    if (ctx) DestroySettingsContext(ctx, kDestroyNow);
    PurgeContextCache(1);
    PrinterTest::TearDown();
  }
  // TearDown destroys only ctx; a test that opens a further context must destroy it itself.
  SettingsContext* OpenContext() {
    HANDLE printer = Open(kSamplePrinter);
    SettingsContext* c = CreateSettingsContext(printer, printer, nullptr, 0, kKindQueryInterface, 0, nullptr);
    if (c) {
      std::u16string ini = GetUserSettingsIniPath(c);
      CreateDirectoryW(ini.substr(0, ini.rfind(u'\\')).c_str(), nullptr);
    }
    return c;
  }
  std::string FileText(const std::string& name = "fav.zst") {
    std::ifstream in(rootPath("c/" + name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void WriteFile(const std::string& text, const std::string& name = "fav.zst") {
    std::ofstream(rootPath("c/" + name), std::ios::binary | std::ios::trunc) << text;
  }
  std::string Text(uint16_t id) {
    // Narrowed unit by unit below, so only ASCII text compares correctly.
    WCHAR buffer[300] = {};
    GetFieldString(ctx, FindFieldDescriptor(ctx, id), buffer);
    return std::string(buffer, buffer + std::char_traits<char16_t>::length(buffer));
  }
  // Replaces "key=<old>" by "key=value" in the saved file.
  void SetKey(const std::string& key, const std::string& value) {
    std::string text = FileText();
    // The leading newline stops a longer key's tail from matching, but also means a key on the
    // very first line is not found.
    size_t at = text.find("\n" + key + "=");
    ASSERT_NE(at, std::string::npos) << key;
    size_t end = text.find("\r\n", at + 1);
    text.replace(at + 1, end - at - 1, key + "=" + value);
    WriteFile(text);
  }

  static constexpr const char16_t* kSamplePrinter = u"Sample 1";
  SettingsContext* ctx = nullptr;
};
