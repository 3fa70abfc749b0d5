// The print-time check: the job's form among the spooler's, the printer's
// papers for it, and the reason-text formatter.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "persistence/system/resource_strings.h"
#include "settings/library/global_memory.h"
#include "sheets_fixture.h"
#include "ui64/sheets/print_check.h"
#include "ui64/sheets/reason_text.h"

namespace {

// The printer is opened on first use and its handle kept for the rest of the test. The helpers
// build a job's DEVMODEW and a spooler form record by value, so that a table row can state its
// input in one line. DEVMODEW sizes are in tenths of a millimetre, form sizes in thousandths: A4
// is 2100 by 2970 in the one and 210000 by 297000 in the other.
class PrintCheckTest : public UiSheetTest {
 protected:
  HANDLE Printer() {
    if (!printer_) printer_ = Open();
    return printer_;
  }
  // The printer's own DEVMODE, as an application gets it.
  std::vector<BYTE> JobDevmode() {
    // A driver's private data follows the public DEVMODEW, so the buffer is made of bytes and cast
    // where the structure is needed.
    std::vector<BYTE> dm(1236);
    EXPECT_EQ(DocumentPropertiesEntry(nullptr, Printer(), const_cast<LPWSTR>(kPrinter),
                                      reinterpret_cast<DEVMODEW*>(dm.data()), nullptr, DM_COPY),
              IDOK);
    return dm;
  }
  // The field bits are given apart from the values, so a case can fill a member and still leave it
  // switched off.
  static DEVMODEW Sized(DWORD fields, short width, short length, short paper = 0, const char16_t* form = nullptr) {
    DEVMODEW dm{};
    dm.dmFields = fields;
    dm.dmPaperWidth = width;
    dm.dmPaperLength = length;
    dm.dmPaperSize = paper;
    // At most 31 characters are copied; copy() adds no terminator, the zeroed structure supplies
    // it.
    if (form) std::u16string(form).copy(dm.dmFormName, CCHFORMNAME - 1);
    return dm;
  }
  static JobFormRecord Builtin(LONG cx, LONG cy) {
    JobFormRecord r{};
    r.form.Flags = FORM_BUILTIN;
    r.form.Size = {cx, cy};
    r.form.pName = r.name;
    return r;
  }

 private:
  HANDLE printer_ = nullptr;
};

TEST_F(PrintCheckTest, NoInfoRefusesNoDevmodePrints) {
  EXPECT_FALSE(DevQueryPrintEntry(nullptr));
  // A null DEVMODE leaves nothing to compare with the printer, and the job may print.
  DEVQUERYPRINT_INFO info{sizeof info, 1, Printer(), nullptr, nullptr, 0, 0};
  EXPECT_TRUE(DevQueryPrintEntry(&info));
}

TEST_F(PrintCheckTest, AJobOfThePrintersOwnSettingsPrintsWithoutAReason) {
  std::vector<BYTE> dm = JobDevmode();
  // The text and the 77 below are sentinels: a job that passes must leave both the reason buffer
  // and the needed count alone.
  WCHAR reason[64] = u"untouched";
  DEVQUERYPRINT_INFO info{sizeof info, 1, Printer(), reinterpret_cast<DEVMODEW*>(dm.data()), reason, 64, 77};
  EXPECT_TRUE(DevQueryPrintEntry(&info));
  EXPECT_EQ(std::u16string(reason), u"untouched");
  EXPECT_EQ(info.cchNeeded, 77u);
  // A form the printer has no paper for does not stop the job either.
  auto* d = reinterpret_cast<DEVMODEW*>(dm.data());
  // The paper index is switched off so that only the measures count: 863.6 by 1117.6 mm.
  d->dmFields = (d->dmFields & ~DWORD(DM_PAPERSIZE)) | DM_PAPERWIDTH | DM_PAPERLENGTH;
  d->dmPaperWidth = 8636;
  d->dmPaperLength = 11176;
  EXPECT_TRUE(DevQueryPrintEntry(&info));
  EXPECT_EQ(std::u16string(reason), u"untouched");
}

TEST_F(PrintCheckTest, FormsBySizeIndexAndName) {
  // The measures are tried first, each within 1 mm: 2109 by 2961 is 0.9 mm off A4 on both sides
  // and still A4, while 2111 is 1.1 mm off and becomes a custom form. With a measure missing or
  // zero the index decides, and a job with only a name is looked up by that name.
  const struct {
    const char* what;
    DEVMODEW dm;
    int result;
    const char16_t* form;
  } cases[] = {
      {"A4 within 1 mm", Sized(DM_PAPERWIDTH | DM_PAPERLENGTH, 2109, 2961), kJobFormSpooler, u"A4"},
      {"1.1 mm off A4", Sized(DM_PAPERWIDTH | DM_PAPERLENGTH, 2111, 2970), kJobFormCustom, u""},
      {"size before index", Sized(DM_PAPERWIDTH | DM_PAPERLENGTH | DM_PAPERSIZE, 2970, 4200, 9), kJobFormSpooler,
       u"A3"},
      {"a zero length falls to the index", Sized(DM_PAPERWIDTH | DM_PAPERLENGTH | DM_PAPERSIZE, 2100, 0, 9),
       kJobFormSpooler, u"A4"},
      {"index 9", Sized(DM_PAPERSIZE, 0, 0, 9), kJobFormSpooler, u"A4"},
      {"index 0", Sized(DM_PAPERSIZE, 0, 0, 0), kJobFormNone, nullptr},
      {"index past the forms", Sized(DM_PAPERSIZE, 0, 0, 500), kJobFormNone, nullptr},
      {"by name", Sized(DM_FORMNAME, 0, 0, 0, u"Legal"), kJobFormSpooler, u"Legal"},
      {"names are case-sensitive", Sized(DM_FORMNAME, 0, 0, 0, u"legal"), kJobFormNone, nullptr},
      {"no field", Sized(0, 2100, 2970, 9, u"A4"), kJobFormNone, nullptr},
  };
  for (const auto& c : cases) {
    // A copy, because the search writes into the DEVMODE while the checks below still need the
    // job's own measures.
    DEVMODEW dm = c.dm;
    JobFormRecord record;
    // Garbage in the record shows that pName is set by the search itself, even when no form is
    // found.
    std::memset(&record, 0xCC, sizeof record);
    EXPECT_EQ(FindJobForm(Printer(), &dm, &record), c.result) << c.what;
    EXPECT_EQ(record.form.pName, record.name) << c.what;
    // These rows have a null form name, from which no string can be built.
    if (c.result == kJobFormNone) continue;
    EXPECT_EQ(std::u16string(record.name), c.form) << c.what;
    if (c.result == kJobFormCustom) {
      EXPECT_EQ(record.form.Flags, 0u);
      // Tenths become thousandths of a millimetre: 2111 gives 211100.
      EXPECT_EQ(record.form.Size.cx, c.dm.dmPaperWidth * 100);
      EXPECT_EQ(record.form.ImageableArea.bottom, c.dm.dmPaperLength * 100);
      continue;
    }
    // The form is written back into the job's DEVMODE.
    EXPECT_EQ(dm.dmPaperWidth, record.form.Size.cx / 100) << c.what;
    // The form's exact size replaces the job's near one: 2961 becomes 297000 / 100 = 2970.
    EXPECT_EQ(dm.dmPaperLength, record.form.Size.cy / 100) << c.what;
    EXPECT_TRUE(dm.dmFields & DM_FORMNAME);
    EXPECT_EQ(std::u16string(dm.dmFormName), c.form) << c.what;
  }
}

TEST_F(PrintCheckTest, WrittenBackIndexFollowsTheForm) {
  // The index starts at 0 and its field bit is off, so the A4 index below can only come from the
  // search.
  DEVMODEW dm = Sized(DM_PAPERWIDTH | DM_PAPERLENGTH, 2100, 2970);
  JobFormRecord record{};
  ASSERT_EQ(FindJobForm(Printer(), &dm, &record), kJobFormSpooler);
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
}

TEST_F(PrintCheckTest, PapersOfTheDescriptionForAForm) {
  SettingsContext* c = Context(Printer(), 2);
  const struct {
    const char* what;
    JobFormRecord record;
    int match;
  } cases[] = {
      {"A4 exactly", Builtin(210000, 297000), 1},
      {"A4 one micrometre off", Builtin(210001, 296999), 1},
      {"a small form fits a larger paper", Builtin(50000, 50000), 1},
      {"larger than every paper", Builtin(900000, 1200000), 0},
  };
  for (const auto& k : cases) EXPECT_EQ(MatchPaperList(&k.record, c), k.match) << k.what;
  // The same size that matched no paper above; only the built-in flag differs, and without it the
  // size does not rule the form out.
  JobFormRecord userForm = Builtin(900000, 1200000);
  userForm.form.Flags = 0;
  EXPECT_EQ(MatchPaperList(&userForm, c), 1) << "a form that is not built in";
}

TEST_F(PrintCheckTest, SpoolerFormsComeInOneBlock) {
  DWORD count = 0;
  FORM_INFO_1W* forms = EnumPrinterForms(Printer(), &count);
  ASSERT_NE(forms, nullptr);
  // Paper indexes count from 1, so index 9 is element 8; the count is checked before that element
  // is read.
  ASSERT_GT(count, 9u);
  EXPECT_EQ(std::u16string(forms[8].pName), u"A4");
  FreeZeroed(forms);
  // The count still holds the number from the first call, so the 0 shows that a failed call resets
  // it.
  EXPECT_EQ(EnumPrinterForms(nullptr, &count), nullptr);
  EXPECT_EQ(count, 0u);
}

TEST(ReasonTextTest, CutsToTheBufferAndCountsTheWhole) {
  WCHAR buffer[8];
  // The whole text is "PaperA4xx", nine characters, so the needed count is 10 with the terminator,
  // however little fits. The return value leaves the terminator out: a size of 5 gives 4
  // characters, a size of 8 gives 7 and cuts off "xx".
  const struct {
    const char* what;
    DWORD size;
    bool withNeeded;
    int written;
    // Only the first `written` characters of this are compared, so "Paper" with 4 written stands
    // for "Pape".
    const char16_t* text;
    DWORD needed;
  } cases[] = {
      {"five characters for nine", 5, true, 4, u"Paper", 10},
      {"room for all", 8, true, 7, u"PaperA4", 10},
      {"without a needed count", 5, false, 4, u"Pape", 0},
      {"one character: the terminator", 1, true, 0, u"", 10},
  };
  for (const auto& c : cases) {
    // The filler makes a write past the given size visible in the slot after it.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    DWORD needed = 0;
    int written = FormatReasonText(nullptr, buffer, c.size, c.withNeeded ? &needed : nullptr, u"%s%s", u"PaperA4",
                                   u"xx");
    EXPECT_EQ(written, c.written) << c.what;
    EXPECT_EQ(std::u16string(buffer), std::u16string(c.text).substr(0, c.written)) << c.what;
    EXPECT_EQ(needed, c.needed) << c.what;
    EXPECT_EQ(buffer[c.size - 1], 0) << c.what;
    // With a size of 8 the slot after it would lie outside the array.
    if (c.size < 8) {
      EXPECT_EQ(buffer[c.size], u'#') << c.what;
    }
  }
}

TEST(ReasonTextTest, NoBufferWritesNothingAndStillCounts) {
  WCHAR buffer[4] = {u'#', u'#', u'#', u'#'};
  DWORD needed = 0;
  EXPECT_EQ(FormatReasonText(nullptr, buffer, 0, &needed, u"123456789"), 0);
  EXPECT_EQ(needed, 10u);
  EXPECT_EQ(buffer[0], u'#') << "size 0 has no last slot to terminate";
  needed = 0;
  // A size without a buffer counts in the same way: nine characters and the terminator.
  EXPECT_EQ(FormatReasonText(nullptr, nullptr, 5, &needed, u"123456789"), 0);
  EXPECT_EQ(needed, 10u);
}

TEST(ReasonTextTest, Conversions) {
  WCHAR buffer[128] = {};
  DWORD needed = 0;
  // The number for %u is above the signed 32-bit range, so a signed conversion would show. An
  // unknown conversion such as %q leaves its letter, and a null text becomes one blank.
  int written = FormatReasonText(nullptr, buffer, 128, &needed, u"%d|%u|%x|%X|%c|%%|%q|%s|%s", int32_t(-5),
                                 uint32_t(4000000000u), uint32_t(0xbeef), uint32_t(0xbeef), int(u'Z'),
                                 static_cast<const WCHAR*>(nullptr), u"end");
  const std::u16string expected = u"-5|4000000000|beef|BEEF|Z|%|q| |end";
  EXPECT_EQ(std::u16string(buffer), expected);
  EXPECT_EQ(written, int(expected.size()));
  EXPECT_EQ(needed, expected.size() + 1) << "the blank of a missing text is counted too";
}

TEST_F(PrintCheckTest, StringIdsComeFromTheResourceLibrary) {
  SettingsContext* c = Context(Printer(), 2);
  HMODULE library = GetResourceModule(c);
  ASSERT_NE(library, nullptr);
  // A paper name of the model's strings.
  WCHAR expected[256] = {};
  // The current choice of the paper size serves as a string id in the resource library, which is
  // what %! expects.
  const UINT id = GetOptionChoice(c, kField_dmPaperSize);
  // An empty name would let the comparison below pass with nothing but the brackets.
  ASSERT_GT(LoadStringW(library, id, expected, 256), 0);
  WCHAR buffer[300] = {};
  DWORD needed = 0;
  FormatReasonText(library, buffer, 300, &needed, u"[%!]", id);
  EXPECT_EQ(std::u16string(buffer), u"[" + std::u16string(expected) + u"]");
  EXPECT_EQ(needed, std::u16string(buffer).size() + 1);
}

}  // namespace
