// Pictures of the model's bundles by id: the library each id lies in, their
// sizes, and the palette pictures behind them.
#include <gtest/gtest.h>
#include "picture_fixture.h"
#include "ui64/services/picture_loading.h"

TEST_F(PictureTest, IdsLoadFromTheirLibraries) {
  struct Case {
    unsigned id;
    LONG width, height;  // 0: no picture
  } cases[] = {{6230, 24, 24}, {6228, 32, 16}, {8213, 108, 91}, {10001, 0, 0}, {6229, 0, 0}};
  for (const Case& c : cases) {
    HBITMAP bitmap = LoadPictureBitmap(ctx, c.id);
    EXPECT_EQ(bitmap != nullptr, c.width != 0) << c.id;
    if (!bitmap) continue;
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, c.width) << c.id;
    EXPECT_EQ(info.bmHeight, c.height) << c.id;
    DeleteObject(bitmap);
  }
  // 6228 lies in the localized range: the neutral library does not serve it.
  EXPECT_TRUE(LoadPictureResource(ctx, 6228));
  EXPECT_FALSE(LoadPictureResource(ctx, 10001));
  PaletteDib dib{};
  ASSERT_TRUE(FindPaletteDib(ctx, 6228, nullptr, &dib));
  EXPECT_EQ(dib.header->biBitCount, 4);
}
