// DEVMODEs an application crafts, handed to the document properties with and
// without a sheet and to the conversion: sizes that cannot hold a DEVMODE are
// refused, custom sizes come back within what a tray takes.
#include <gtest/gtest.h>
#include <cstring>
#include <vector>
#include <winddiui.h>
#include "settings/records/record_sizes.h"
#include "settings/units/user_size_table.h"
#include "sheets_fixture.h"
#include "ui64/sheets/devmode_conversion.h"
#include "ui64/sheets/property_sheets.h"

namespace {

using Bytes = std::vector<BYTE>;
DEVMODEW* Dm(Bytes& b) { return reinterpret_cast<DEVMODEW*>(b.data()); }

class CraftedDevmodeTest : public UiSheetTest {
 protected:
  // The printer's DEVMODE as an application gets it.
  Bytes PrinterDevmode() {
    Bytes out(kDevmodeSize, 0);
    EXPECT_EQ(DocumentPropertiesEntry(nullptr, Open(), const_cast<LPWSTR>(kPrinter), Dm(out), nullptr, DM_COPY), IDOK);
    return out;
  }
};

// Public sizes no layout has; the rest of the buffer is a whole DEVMODE.
constexpr WORD kShortSizes[] = {0, 1, 40};

TEST_F(CraftedDevmodeTest, DocumentPropertiesRefuseASizeNoDevmodeHas) {
  for (WORD size : kShortSizes) {
    SCOPED_TRACE(size);
    Bytes in = PrinterDevmode();
    Dm(in)->dmSize = size;
    Bytes out(kDevmodeSize, 0xCD);
    SetLastError(0);
    EXPECT_LT(DocumentPropertiesEntry(nullptr, Open(), const_cast<LPWSTR>(kPrinter), Dm(out), Dm(in),
                                      DM_MODIFY | DM_COPY),
              0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(out, Bytes(kDevmodeSize, 0xCD)) << "nothing handed back";

    // The sheets' entry without a sheet, as the spooler calls it.
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof header;
    header.hPrinter = Open();
    header.pszPrinterName = const_cast<LPWSTR>(kPrinter);
    header.pdmIn = Dm(in);
    header.pdmOut = Dm(out);
    header.fMode = DM_MODIFY | DM_COPY;
    SetLastError(0);
    EXPECT_LT(DocumentPropertySheets(nullptr, LPARAM(&header)), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(out, Bytes(kDevmodeSize, 0xCD));

    // The conversion, into a whole DEVMODE of this driver.
    Bytes converted = PrinterDevmode();
    const Bytes before = converted;
    LONG needed = LONG(kDevmodeSize);
    SetLastError(0);
    EXPECT_FALSE(ConvertDevModeEntry(const_cast<LPWSTR>(kPrinter), Dm(in), Dm(converted), &needed, CDM_CONVERT));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(converted, before);
  }
}

TEST_F(CraftedDevmodeTest, ConversionRefusesAnOutputOfASizeNoDevmodeHas) {
  Bytes in = PrinterDevmode();
  for (WORD size : kShortSizes) {
    SCOPED_TRACE(size);
    Bytes out = PrinterDevmode();
    Dm(out)->dmSize = size;
    const Bytes before = out;
    LONG needed = LONG(kDevmodeSize);
    EXPECT_FALSE(ConvertDevModeEntry(const_cast<LPWSTR>(kPrinter), Dm(in), Dm(out), &needed, CDM_CONVERT));
    EXPECT_EQ(out, before) << "the header is not overwritten by private bytes";
  }
}

TEST_F(CraftedDevmodeTest, CustomSizesComeBackWithinWhatATrayTakes) {
  // In tenths of a millimetre: 600 mm at the most, 90 mm at the least.
  struct Case {
    const char* name;
    short width, length;
  } cases[] = {
      {"the largest a short can say", 32767, 32767},
      {"below every tray", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes in = PrinterDevmode();
    Dm(in)->dmPaperSize = short(kPaperFreeSize);
    Dm(in)->dmPaperWidth = c.width;
    Dm(in)->dmPaperLength = c.length;
    Dm(in)->dmFields = (Dm(in)->dmFields | DM_PAPERWIDTH | DM_PAPERLENGTH) & ~DWORD(DM_PAPERSIZE);
    Bytes out(kDevmodeSize, 0);
    ASSERT_EQ(DocumentPropertiesEntry(nullptr, Open(), const_cast<LPWSTR>(kPrinter), Dm(out), Dm(in),
                                      DM_MODIFY | DM_COPY),
              IDOK);
    for (short side : {Dm(out)->dmPaperWidth, Dm(out)->dmPaperLength}) {
      EXPECT_LE(side, 6000);
      EXPECT_GE(side, 900);
    }
  }
}

}  // namespace
