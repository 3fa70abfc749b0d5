// A printer's stored settings damaged on disk (a flipped bit, a file cut
// short, zeros over a stretch): each damaged printer-data value is left out
// and named, the rest read as stored; a damaged stored DEVMODE reads as none
// and says why. Files of the format without checks still read.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include "process/machine.h"
#include "spooler/printer_data_file.h"
#include "spooler/printer_store_generation.h"
#include "spooler_fixture.h"

namespace {

std::vector<BYTE> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), {});
}

void PutFileBytes(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Written behind the store's back, as a disk fault would: readers must not
  // keep what they read before.
  zolp::NotePrinterStoreChanged(zolp::MachineRoot());
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The sample printer's data as the store of the older format wrote it.
std::vector<BYTE> UncheckedSampleData() {
  return FileBytes(SourcePath("fuzz/corpus/fuzz_printer_data/sample_printer_version1.bin"));
}

class StoredDamage : public SpoolerTest {
 protected:
  void SetUp() override {
    SpoolerTest::SetUp();
    for (int i = 0; i < 6; ++i) {
      std::vector<BYTE> data(40 + 10 * i, BYTE('a' + i));
      ASSERT_EQ(zolp::WritePrinterData(kPrinter, kKey, u"Value" + std::u16string(1, char16_t(u'A' + i)), REG_BINARY, data),
                0u);
    }
    whole_ = FileBytes(DataFile());
    ASSERT_TRUE(zolp::PrinterDataDamage(kPrinter).empty());
  }
  std::string DataFile() const { return zolp::PrinterFolderPath(kPrinter) + "/data.bin"; }
  // Where a value's header starts in the whole file.
  size_t ValueStart(const std::u16string& name) const {
    const std::vector<BYTE> needle(reinterpret_cast<const BYTE*>(name.data()),
                                   reinterpret_cast<const BYTE*>(name.data() + name.size()));
    auto at = std::search(whole_.begin(), whole_.end(), needle.begin(), needle.end());
    const size_t nameAt = size_t(at - whole_.begin());
    const size_t keyAndHeader = 32 + std::u16string_view(kKey).size() * 2;
    return nameAt - keyAndHeader;
  }
  static constexpr const char16_t* kKey = u"PrinterDriverData";
  std::vector<BYTE> whole_;
};

}  // namespace

// Each damage costs the values it touches and no other; what is lost is
// named, by the value's name where that still reads true.
TEST_F(StoredDamage, ADamagedValueIsLeftOutAndNamedTheRestKept) {
  const size_t c = ValueStart(u"ValueC"), d = ValueStart(u"ValueD");
  struct Case {
    const char* name;
    std::function<void(std::vector<BYTE>&)> damage;
    const char* says;
    std::vector<const char16_t*> lost;
  } cases[] = {
      {"a bit of ValueC's data", [&](auto& b) { b[d - 1] ^= 0x04; }, "value 'PrinterDriverData\\ValueC' is damaged: its data fails its check", {u"ValueC"}},
      {"a bit of ValueC's name", [&](auto& b) { b[c + 32 + 2 * std::u16string_view(kKey).size()] ^= 0x01; }, "hold no whole value", {u"ValueC"}},
      {"a bit of ValueC's length", [&](auto& b) { b[c + 20] ^= 0x80; }, "hold no whole value", {u"ValueC"}},
      {"a bit of the file's count", [&](auto& b) { b[8] ^= 0x02; }, "the file's header is damaged", {}},
      {"zeros over ValueC and into ValueD", [&](auto& b) { std::fill(b.begin() + c + 10, b.begin() + d + 10, 0); }, "bytes ", {u"ValueC", u"ValueD"}},
      {"cut inside ValueF's data", [&](auto& b) { b.resize(b.size() - 5); }, "value 'PrinterDriverData\\ValueF' is cut short", {u"ValueF"}},
      {"cut before ValueF", [&](auto& b) { b.resize(ValueStart(u"ValueF")); }, "the file holds 5 of the 6 values it counts", {u"ValueF"}},
      {"emptied", [&](auto& b) { b.clear(); }, "the file is empty", {u"ValueA", u"ValueB", u"ValueC", u"ValueD", u"ValueE", u"ValueF"}},
      {"other bytes", [&](auto& b) { b.assign(100, 0x5A); }, "the file is no printer-data file", {u"ValueA", u"ValueB", u"ValueC", u"ValueD", u"ValueE", u"ValueF"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<BYTE> bytes = whole_;
    k.damage(bytes);
    PutFileBytes(DataFile(), bytes);
    const std::vector<std::string> damage = zolp::PrinterDataDamage(kPrinter);
    EXPECT_NE(Joined(damage).find(k.says), std::string::npos) << Joined(damage);
    for (int i = 0; i < 6; ++i) {
      const std::u16string name = u"Value" + std::u16string(1, char16_t(u'A' + i));
      const bool lost = std::any_of(k.lost.begin(), k.lost.end(), [&](const char16_t* l) { return name == l; });
      zolp::PrinterDataValue v;
      const DWORD read = zolp::ReadPrinterData(kPrinter, kKey, name, v);
      if (lost) {
        EXPECT_EQ(read, DWORD(ERROR_FILE_NOT_FOUND)) << zolp::Utf16ToUtf8(name);
      } else {
        EXPECT_EQ(read, 0u) << zolp::Utf16ToUtf8(name) << " is lost";
        EXPECT_EQ(v.data, std::vector<BYTE>(40 + 10 * i, BYTE('a' + i))) << zolp::Utf16ToUtf8(name);
      }
    }
    // A write would drop the damaged values' remains and the sign of them: refused, the file kept.
    const BYTE one = 1;
    EXPECT_EQ(zolp::WritePrinterData(kPrinter, kKey, u"ValueA", REG_BINARY, std::span<const BYTE>(&one, 1)),
              DWORD(ERROR_FILE_CORRUPT));
    {
      zolp::PrinterDataBatch batch(kPrinter);
      zolp::WritePrinterData(kPrinter, kKey, u"New", REG_BINARY, std::span<const BYTE>(&one, 1));
      EXPECT_EQ(batch.Commit(), DWORD(ERROR_FILE_CORRUPT));
    }
    EXPECT_EQ(FileBytes(DataFile()), bytes);
    EXPECT_FALSE(zolp::StoredSettingsDamage(kPrinter).empty());
  }
  PutFileBytes(DataFile(), whole_);
  EXPECT_TRUE(zolp::StoredSettingsDamage(kPrinter).empty());
}

// The repair of damaged data that another value is put in with (a value the
// damage took and the repair writes again): the drop and the batch's changes
// are stored in one write, so that no state between them is ever stored, and
// the batch has nothing left to write.
TEST_F(StoredDamage, TheDropStoresTheChangesOfAnOpenBatchInItsOneWrite) {
  std::vector<BYTE> bytes = whole_;
  bytes[ValueStart(u"ValueD") - 1] ^= 0x04;  // ValueC's data
  PutFileBytes(DataFile(), bytes);
  const std::string log = rootPath("writes.log");
  const BYTE one = 1;
  {
    zolp::PrinterDataBatch batch(kPrinter);
    ASSERT_EQ(zolp::WritePrinterData(kPrinter, kKey, u"New", REG_BINARY, std::span<const BYTE>(&one, 1)), 0u);
    ASSERT_EQ(zolp::DeletePrinterData(kPrinter, kKey, u"ValueA"), 0u);
    setenv("ZOLP_WRITE_LOG", log.c_str(), 1);
    std::vector<std::string> dropped;
    EXPECT_EQ(zolp::DropDamagedPrinterData(kPrinter, &dropped), 0u);
    EXPECT_EQ(batch.Commit(), 0u);
    unsetenv("ZOLP_WRITE_LOG");
    EXPECT_NE(Joined(dropped).find("ValueC"), std::string::npos) << Joined(dropped);
  }
  const std::vector<BYTE> written = FileBytes(log);
  EXPECT_EQ(std::string(written.begin(), written.end()), DataFile() + "\n");
  EXPECT_TRUE(zolp::PrinterDataDamage(kPrinter).empty());
  const struct {
    const char16_t* name;
    bool present;
  } expected[] = {{u"New", true}, {u"ValueA", false}, {u"ValueB", true}, {u"ValueC", false}, {u"ValueF", true}};
  for (const auto& e : expected) {
    zolp::PrinterDataValue v;
    EXPECT_EQ(zolp::ReadPrinterData(kPrinter, kKey, e.name, v) == 0, e.present) << zolp::Utf16ToUtf8(e.name);
  }
}

// A flipped bit of a real printer's data file, wherever it falls (in every
// seventh byte, which meets every field of the headers of many values), is
// found, and costs at most the one value it falls in.
TEST_F(StoredDamage, AFlippedBitOfTheSampleDataIsFoundAndCostsOneValueAtMost) {
  zolp::PrinterDataSet sample, read;
  ASSERT_TRUE(zolp::ParsePrinterData(UncheckedSampleData(), sample));
  ASSERT_GT(sample.size(), 100u);
  std::vector<BYTE> bytes = zolp::SerializePrinterData(sample);
  std::vector<std::string> damage;
  ASSERT_TRUE(zolp::ParsePrinterData(bytes, read, &damage)) << Joined(damage);
  ASSERT_EQ(read, sample);
  for (size_t at = 0; at < bytes.size(); at += 7) {
    const BYTE bit = BYTE(1u << (at % 8));
    bytes[at] ^= bit;
    const bool sound = zolp::ParsePrinterData(bytes, read, &damage);
    bytes[at] ^= bit;
    ASSERT_FALSE(sound) << "a flipped bit at " << at << " is not found";
    ASSERT_FALSE(damage.empty());
    ASSERT_GE(read.size() + 1, sample.size()) << "a flipped bit at " << at << " costs more than one value:\n"
                                              << Joined(damage);
    for (const auto& [slot, value] : read) {
      auto it = sample.find(slot);
      ASSERT_TRUE(it != sample.end() && it->second.data == value.data && it->second.type == value.type)
          << "a flipped bit at " << at << " changes a value it kept";
    }
  }
}

// The older format, without checks, still reads whole, and is written anew
// with them; cut short it is damaged as a whole, and says so.
TEST_F(StoredDamage, DataOfTheFormatWithoutChecksStillReads) {
  const std::vector<BYTE> unchecked = UncheckedSampleData();
  zolp::PrinterDataSet sample;
  ASSERT_TRUE(zolp::ParsePrinterData(unchecked, sample));
  PutFileBytes(DataFile(), unchecked);
  EXPECT_TRUE(zolp::PrinterDataDamage(kPrinter).empty());
  EXPECT_EQ(zolp::ListPrinterData(kPrinter, nullptr).size(), sample.size());
  const BYTE one = 1;
  ASSERT_EQ(zolp::WritePrinterData(kPrinter, kKey, u"New", REG_BINARY, std::span<const BYTE>(&one, 1)), 0u);
  zolp::PrinterDataSet rewritten;
  ASSERT_TRUE(zolp::ParsePrinterData(FileBytes(DataFile()), rewritten));
  EXPECT_EQ(rewritten.size(), sample.size() + 1);
  EXPECT_NE(FileBytes(DataFile())[4], unchecked[4]) << "not written in the format with checks";

  PutFileBytes(DataFile(), std::vector<BYTE>(unchecked.begin(), unchecked.end() - 3));
  EXPECT_NE(Joined(zolp::PrinterDataDamage(kPrinter)).find("older format without checks"), std::string::npos);
  EXPECT_TRUE(zolp::ListPrinterData(kPrinter, nullptr).empty());
}

// A stored DEVMODE that fails its length or check reads as none, with why;
// one stored as older stores wrote it, alone, still reads.
TEST_F(StoredDamage, ADamagedStoredDevmodeReadsAsNoneAndSaysWhy) {
  DEVMODEW dm{};
  std::memcpy(dm.dmDeviceName, kPrinter, 2 * std::u16string_view(kPrinter).size());
  dm.dmSize = sizeof dm;
  dm.dmDriverExtra = 8;
  dm.dmFields = DM_ORIENTATION;
  dm.dmOrientation = DMORIENT_LANDSCAPE;
  std::vector<BYTE> devmode(sizeof dm + 8, 0x33);
  std::memcpy(devmode.data(), &dm, sizeof dm);
  ASSERT_TRUE(zolp::SavePrinterDevmode(kPrinter, devmode));
  const std::string file = zolp::PrinterFolderPath(kPrinter) + "/devmode.bin";
  const std::vector<BYTE> stored = FileBytes(file);
  struct Case {
    const char* name;
    std::function<void(std::vector<BYTE>&)> damage;
    const char* says;  // empty: read as saved
  } cases[] = {
      {"whole", [](auto&) {}, ""},
      {"a flipped bit", [](auto& b) { b[b.size() - 3] ^= 0x10; }, "it fails its check"},
      {"cut short", [](auto& b) { b.resize(b.size() - 8); }, "it is cut short"},
      {"zeros over its start", [](auto& b) { std::fill(b.begin(), b.begin() + 64, 0); }, "it is no whole DEVMODE"},
      {"emptied", [](auto& b) { b.clear(); }, "it is empty"},
      {"as older stores wrote it", [&](auto& b) { b = devmode; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> bytes = stored;
    c.damage(bytes);
    PutFileBytes(file, bytes);
    std::vector<BYTE> read;
    EXPECT_EQ(zolp::LoadPrinterDevmode(kPrinter, read), !*c.says);
    EXPECT_EQ(zolp::StoredDevmodeDamage(kPrinter), c.says);
    if (!*c.says) {
      EXPECT_EQ(read, devmode);
    }
    const std::vector<std::string> all = zolp::StoredSettingsDamage(kPrinter);
    EXPECT_EQ(all.empty(), !*c.says);
    if (*c.says) {
      EXPECT_EQ(all[0], "stored DEVMODE (devmode.bin): " + std::string(c.says));
    }
  }
  // Saved anew, it is whole again.
  ASSERT_TRUE(zolp::SavePrinterDevmode(kPrinter, devmode));
  EXPECT_EQ(FileBytes(file), stored);
  EXPECT_EQ(zolp::StoredDevmodeDamage(kPrinter), "");
}
