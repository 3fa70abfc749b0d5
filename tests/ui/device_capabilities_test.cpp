// Device-capability helpers and the switched-off behaviour.
#include <vector>
#include <gtest/gtest.h>
#include "settings/field_ids.h"
#include "ui64/build_switches.h"
#include "ui64/device_capabilities.h"
#include "ui_fixture.h"

namespace {

class DeviceCapsTest : public UiPrinterTest {};

TEST(ColorDeviceTest, FromMachineTypeLockAndColor) {
  struct Case { BYTE machineType, lock; short color; int answer; };
  const Case cases[] = {
      {0, 0, 2, 0},          // a black-and-white model
      {1, 0, 1, 1},          // colour model, no lock
      {1, 1, 2, 1},          // colour locked, the DEVMODE says colour
      {1, 1, 1, 0},          // locked to black and white
      {3, 0xFE, 1, 1},       // other lock bits do not count
  };
  for (const Case& c : cases) {
    std::vector<BYTE> dm(1236, 0);
    dm[810] = c.machineType;
    reinterpret_cast<DEVMODEW*>(dm.data())->dmColor = c.color;
    EXPECT_EQ(IsColorDevice(c.lock, reinterpret_cast<DEVMODEW*>(dm.data())), c.answer)
        << int(c.machineType) << " " << int(c.lock) << " " << c.color;
  }
  EXPECT_EQ(IsColorDevice(0, nullptr), 0);
}

TEST(ColorDeviceTest, TestBitReadsTheLowByte) {
  EXPECT_EQ(TestBit(0x81, 0), 1);
  EXPECT_EQ(TestBit(0x81, 7), 1);
  EXPECT_EQ(TestBit(0x81, 1), 0);
  EXPECT_EQ(TestBit(0x100, 8), 0);
}

TEST_F(DeviceCapsTest, SelectableValuesNotCountingOff) {
  SettingsContext* c = Context(Open(), 2);
  // Without a finisher the command table allows no staple; trays it allows.
  EXPECT_EQ(HasSelectableOptionValue(c, kField_zdmStapleType), 0);
  EXPECT_EQ(HasSelectableOptionValue(c, kField_zdmOutputTrayID), 1);
}

TEST_F(DeviceCapsTest, SwitchedOffBehaviour) {
  SettingsContext* c = Context(Open(), 2);
  EXPECT_EQ(IsUiBuildSwitchSet(), 0);
  EXPECT_EQ(IsAuthenticationByJobControl(c), 0);
  RunJobControlAtStartDoc(c->printer);
  AddTintBlockPluginPage(c);
  ReleaseTintBlockPlugin(c);
}

}  // namespace
