// The stream checker on records made by hand: what it takes and what it
// flags, for the cases the library's own records do not reach.
#include <climits>
#include <string>
#include <vector>
#include "record_fixture.h"

namespace {

void PutU32(std::vector<BYTE>& r, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) r[at + size_t(i)] = BYTE(v >> (8 * i));
}
void AddU32(std::vector<BYTE>& r, uint32_t v) {
  r.resize(r.size() + 4);
  PutU32(r, r.size() - 4, v);
}

// A path record of one sub-path: a start point and `lines` line segments or
// one curve segment, with the given bounds.
std::vector<BYTE> PathRecord(BYTE opcode, BYTE mode, bool curve, int32_t boundsRight) {
  std::vector<BYTE> r(28);
  r[0] = opcode;
  r[2] = mode;
  PutU32(r, 16, uint32_t(boundsRight));
  PutU32(r, 20, 10);
  AddU32(r, 1);  // one segment
  AddU32(r, 0);
  AddU32(r, 0);
  if (curve) {
    AddU32(r, 1);
    for (int i = 0; i < 6; ++i) AddU32(r, 16 * uint32_t(i));
  } else {
    AddU32(r, 0);
    AddU32(r, 160);
    AddU32(r, 160);
  }
  PutU32(r, 4, uint32_t(r.size()));
  PutU32(r, 24, curve ? 7 + 3 : 3 + 3);
  return r;
}

// A one-bit image record of one pixel at (x, y), drawn width x height.
std::vector<BYTE> ImageRecord(int32_t x, int32_t y, int32_t width, int32_t height) {
  std::vector<BYTE> r(68);
  r[0] = 0x20;
  PutU32(r, 4, 68);
  PutU32(r, 8, uint32_t(x));
  PutU32(r, 12, uint32_t(y));
  PutU32(r, 16, uint32_t(x) + uint32_t(width));
  PutU32(r, 20, uint32_t(y) + uint32_t(height));
  PutU32(r, 32, 1);
  PutU32(r, 36, 1);
  PutU32(r, 40, uint32_t(x));
  PutU32(r, 44, uint32_t(y));
  PutU32(r, 48, uint32_t(width));
  PutU32(r, 52, uint32_t(height));
  return r;
}

std::vector<BYTE> Join(std::initializer_list<std::vector<BYTE>> records) {
  std::vector<BYTE> out;
  for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
  return out;
}

using StreamReaderTest = RecordTest;

TEST_F(StreamReaderTest, CurveOpcodeOfAStrokedPathAndImageSizes) {
  struct Case {
    const char* what;
    std::vector<BYTE> records;
    const char* fault;  // empty: none
  } cases[] = {
      {"a curve record, then a straight sub-path of the same stroke",
       Join({PathRecord(0x11, 0x08, true, 20), PathRecord(0x11, 0x08, false, 20)}), ""},
      {"... and another after it", Join({PathRecord(0x11, 0, true, 20), PathRecord(0x11, 0, false, 20), PathRecord(0x11, 0, false, 20)}),
       ""},
      {"a straight curve record alone", PathRecord(0x11, 0, false, 20), "curve path record without curves"},
      {"a straight curve record after another path's curves",
       Join({PathRecord(0x11, 0, true, 20), PathRecord(0x11, 0, false, 30)}), "curve path record without curves"},
      {"a straight curve record after a curved fill",
       Join({PathRecord(0x11, 1, true, 20), PathRecord(0x11, 1, false, 20)}), "curve path record without curves"},
      {"a straight curve record after a lines record",
       Join({PathRecord(0x12, 0, false, 20), PathRecord(0x11, 0, false, 20)}), "curve path record without curves"},
      {"curves in a lines record", PathRecord(0x12, 0, true, 20), "curves in a lines-only path record"},
      {"an image of a pixel", ImageRecord(10, 20, 100, 50), ""},
      {"an image at the coordinates' end", ImageRecord(INT_MAX - 100, 0, 100, 1), ""},
      {"an image of width INT_MIN", ImageRecord(0, 0, INT_MIN, 20), "negative destination size"},
      {"an image of negative height", ImageRecord(0, 0, 20, -1), "negative destination size"},
      {"an image whose width runs past the coordinates", ImageRecord(INT_MAX - 5, 0, 10, 1), "does not fit"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> faults;
    CheckedRecords(c.records, &faults);
    std::string all;
    for (const std::string& f : faults) all += f + "; ";
    if (!*c.fault) {
      EXPECT_TRUE(faults.empty()) << c.what << ": " << all;
    } else {
      EXPECT_EQ(faults.size(), 1u) << c.what << ": " << all;
      EXPECT_NE(all.find(c.fault), std::string::npos) << c.what << ": " << all;
    }
  }
}

// A summary that says "record" for something the driver writes tells its
// reader nothing: every opcode of the driver's vocabulary has the reader's name.
TEST_F(StreamReaderTest, EveryOpcodeTheDriverWritesHasAName) {
  for (int opcode = 0; opcode < 256; ++opcode) {
    if (!RecordOpcodeName(BYTE(opcode))) continue;
    EXPECT_STRNE(zolpstream::RecordName(uint8_t(opcode)), "record") << "opcode 0x" << std::hex << opcode << " ("
                                                                    << RecordOpcodeName(BYTE(opcode)) << ")";
  }
}

}  // namespace
