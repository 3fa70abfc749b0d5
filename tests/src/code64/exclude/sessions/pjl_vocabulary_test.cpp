// The values a PJL command offers under the printer's installed options, and
// the stamp lines of a watermark.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "exclude/sessions/exc_session.h"
#include "query_fixture.h"
#include "session/contexts.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"

namespace {

// Works on settings contexts directly, below the query items: one test follows which words of a
// command's value list are allowed as options change, the other how watermark fields become PJL
// lines. Both open a printer, then a context on it, and afterwards close the context, purge the
// cache and close the printer, in that order.
class PjlAllowedTest : public QueryTest {};

TEST_F(PjlAllowedTest, TrayValuesFollowTheInstalledBank) {
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Office A4", &printer, nullptr));
  SettingsContext* ctx = OpenSettingsContext(printer, printer, nullptr, kKindConstraintSession);
  ASSERT_NE(ctx, nullptr);
  const PjlOptionEntry* tray = FindPjlCommandByField(kField_dmDefaultSource, kPjlPrinterOption, ctx);
  ASSERT_NE(tray, nullptr);
  const PjlValueList* values = GetPjlValueList(tray);
  // Asks again for each row on every call, so it sees options set since the last one; each word
  // leaves a trailing blank.
  auto allowed = [&] {
    std::string words;
    for (uint64_t i = 0; i < values->count; ++i)
      if (IsPjlValueAllowed(ctx, tray, &values->rows[i])) words += std::string(values->rows[i].word) + " ";
    return words;
  };
  EXPECT_EQ(allowed(), "ALL TRAY1 TRAY2 ");
  SetOptionValue(ctx, kField_zdmSourceOptionTypeBank, 1);
  EXPECT_EQ(allowed(), "ALL TRAY1 TRAY2 TRAY3 TRAY4 ");
  SetOptionValue(ctx, kField_zdmSourceOptionTypeManual, 1);
  EXPECT_EQ(allowed(), "ALL TRAY1 TRAY2 TRAY3 TRAY4 MANUAL ");
  CloseSettingsContext(ctx);
  PurgeContextCache(1);
  ClosePrinter(printer);
}

}  // namespace

namespace {

class WatermarkLinesTest : public MachineRootTest {};

TEST_F(WatermarkLinesTest, StampTextCannotEndItsLine) {
  zolp::PrinterRecord r;
  r.name = u"Stamp Printer";
  r.driverName = u"ZOLP Office 3570";
  std::string error;
  ASSERT_TRUE(zolp::AddPrinter(r, SourcePath("tests/fixtures/query/WATERM01.zpd"), &error)) << error;
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(u"Stamp Printer", &printer, nullptr));
  SettingsContext* ctx = OpenSettingsContext(printer, printer, nullptr, kKindConstraintSession);
  ASSERT_NE(ctx, nullptr);
  // Set straight into the field, this text bypasses item 16, which would refuse it. The quote, CR
  // and LF each become one blank, hence one blank after A and two before the @.
  char text[33] = "A\"B\r\n@PJL SET X = 1";
  SetFieldValue(ctx, FindFieldDescriptor(ctx, kField_wdmWmChar), reinterpret_cast<uint64_t>(text));
  SetOptionValue(ctx, kField_wdmWmDensity, 40);
  TextBuffer lines{};
  ASSERT_TRUE(InitTextBuffer(&lines));
  ASSERT_EQ(FormatWatermarkCommands(&lines, ctx, 0), 0);
  std::string expected =
      "@PJL SET WMKTEXT = \"A B  @PJL SET X = 1\" \r\n"
      "@PJL SET WMKORDER = PAPER \r\n"
      "@PJL SET WMKDENSITY = 40 \r\n";
  // The buffer's length counts its terminating null, so the expected string needs one too.
  expected.push_back('\0');
  EXPECT_EQ(std::string(lines.text, size_t(lines.length)), expected);
  FreeTextBuffer(&lines);
  CloseSettingsContext(ctx);
  PurgeContextCache(1);
  ClosePrinter(printer);
}

}  // namespace
