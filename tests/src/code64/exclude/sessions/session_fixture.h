// A constraint session of the exports, open on a printer of its own beside
// the query printer, with the size-then-copy reads of its texts.
#pragma once
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "query_fixture.h"
#include "text/utf.h"

// The session exports, as an outside program declares them.
struct SessionApi {
  void* (*open)(const char*);
  void (*free)(void*);
  int (*setBase)(void*, const char*, int*);
  int (*getBase)(void*, int, char*, int*);
  int (*update)(void*, const char*, int*);
  int (*change)(void*, int, char*, int*);
  int (*value)(void*, const char*, int, int, char*, int*);
  int (*option)(void*, const char*, int, char*, int*);
  int (*printerValue)(void*, const char*, int, char*, int*);
  int (*iniName)(const char*, int, char*, int*);
  int (*driverDevmode)(const char*, int, int, DEVMODEA*, int*);
};

// The words of a NUL-separated list.
inline std::vector<std::string> Words(const char* list) {
  std::vector<std::string> words;
  for (const char* p = list; *p; p += std::strlen(p) + 1) words.emplace_back(p);
  return words;
}

class SessionFixture : public QueryTest {
 protected:
  // printer: the session's printer, added with the description at
  // description (relative to the source tree).
  SessionFixture(const char* printer, const char* description) : printer_(printer), description_(description) {}

  void SetUp() override {
    QueryTest::SetUp();
    if (HasFatalFailure()) return;
    zolp::PrinterRecord r;
    r.name = zolp::Utf8ToUtf16(printer_);
    r.driverName = u"ZOLP Office 3570";
    std::string error;
    ASSERT_TRUE(zolp::AddPrinter(r, SourcePath(description_), &error)) << error;
    Bind(s.open, "ExcGetExclusive");
    Bind(s.free, "ExcFreeExclusive");
    Bind(s.setBase, "ExcSetCommandBase");
    Bind(s.getBase, "ExcGetCommandBase");
    Bind(s.update, "ExcUpdateCommand");
    Bind(s.change, "ExcGetCommandChange");
    Bind(s.value, "ExcGetCommandValue");
    Bind(s.option, "ExcGetPrinterOption");
    Bind(s.printerValue, "ExcGetPrinterValue");
    Bind(s.iniName, "ExcGetIniFileName");
    Bind(s.driverDevmode, "ExcGetDriverDevmode");
    session = s.open(printer_.c_str());
    ASSERT_NE(session, nullptr);
  }
  void TearDown() override {
    if (session) s.free(session);
    QueryTest::TearDown();
  }

  // The session's base; the size call says 1 exactly when there is one.
  std::string Base() {
    int needed = -1;
    int sized = s.getBase(session, 0, nullptr, &needed);
    EXPECT_EQ(sized, needed > 0 ? 1 : 0);
    std::string text(size_t(std::max(needed, 1)), '\0');
    EXPECT_EQ(s.getBase(session, needed, text.data(), &needed), 0);
    return needed > 0 ? std::string(text.c_str()) : std::string();
  }

  // The lines the constraints changed since the last read.
  std::string Changes() {
    int needed = 0;
    s.change(session, 0, nullptr, &needed);
    if (needed == 0) return {};
    std::string text(size_t(needed), '\0');
    EXPECT_EQ(s.change(session, needed, text.data(), &needed), 0);
    return std::string(text.c_str());
  }

  // The values of a name the session lists; onlyChangeable: those the job may still take.
  std::vector<std::string> Values(const char* name, int onlyChangeable) {
    char list[256] = {};
    int needed = 0;
    EXPECT_EQ(s.value(session, name, onlyChangeable, sizeof list, list, &needed), 0) << name;
    return Words(list);
  }

  SessionApi s{};
  void* session = nullptr;

 private:
  std::string printer_;
  const char* description_;
};
