// Painting a picture control: the layers of its option's values in order over
// the key colour, the colour-adjustment words of its fields or of a module,
// and the paper event the watermark previews are drawn on.
#include <gtest/gtest.h>
#include <vector>
#include "description/block/description_block.h"
#include "picture_fixture.h"
#include "settings/catalogue/control_extra_records.h"
#include "settings/context/feature_modules.h"
#include "settings/fields/field_access.h"
#include "settings/fields/field_ids.h"
#include "ui64/controls/picture_controls.h"
#include "ui64/controls/picture_drawing.h"
#include "ui64/controls/picture_table.h"

namespace {

constexpr COLORREF kBackground = RGB(10, 20, 30);
constexpr COLORREF kIconBlue = RGB(0, 70, 160);
constexpr uint16_t kPortraitPaper = 6001, kLandscapePaper = 6002, kInformationIcon = 7006, kCheckBox = 7002;
constexpr uint16_t kModelPaper = 8213;  // the model bundle's paper, its text lines blue

// What the modules were told while painting.
struct Seen {
  std::vector<uint16_t> adjusted;  // choice of each event 56
  std::vector<PaperPictureEvent> papers;
  std::vector<RECT> paperRects;
  uint16_t answerFor = 0;  // the choice a module adjusts
  uint64_t answer = 0;
} gSeen;

int RecordingNotify(SettingsContext*, int event, void* data, void*) {
  if (event == kModuleEventPictureAdjustment) {
    auto* e = static_cast<PictureAdjustmentEvent*>(data);
    gSeen.adjusted.push_back(uint16_t(e->choice));
    if (gSeen.answerFor && e->choice == gSeen.answerFor) {
      e->answer = gSeen.answer;
      return 1;
    }
  } else if (event == kModuleEventPaperPicture) {
    auto* e = static_cast<PaperPictureEvent*>(data);
    gSeen.papers.push_back(*e);
    gSeen.paperRects.push_back(*e->rect);
  }
  return 0;
}

// A list option of picture ids, as the description gives a picture control.
struct PictureOption {
  OptionNode node{};
  std::vector<OptionValue> values;
  PictureOption(uint16_t type, std::initializer_list<uint16_t> choices) : values(choices.size()) {
    size_t i = 0;
    for (uint16_t c : choices) values[i++].choiceId = c;
    for (size_t k = 0; k + 1 < values.size(); ++k) values[k].next = &values[k + 1];
    node.type = type;
    node.valueData = values.data();
  }
};

class PictureControlTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    gSeen = Seen{};
    ASSERT_TRUE(ctx->workArea->modules && ctx->workArea->modules->rows);
    ctx->workArea->modules->rows[kModulePresets].notify = RecordingNotify;
    control.controlId = kPictureControlId;
  }
  void FreshCanvas(int width, int height) {
    if (canvas_) {
      SelectObject(target_, old_);
      DeleteObject(canvas_);
      canvas_ = nullptr, old_ = nullptr;
    }
    Canvas(width, height, RGB(200, 180, 0));
  }
  // Paints the option into the rectangle {10, 5, 118, 96} of a fresh canvas.
  std::map<COLORREF, int> Paint(PictureOption& option) {
    FreshCanvas(130, 100);
    ctx->workArea->pictures.background = kBackground;
    control.optionNode = &option.node;
    const RECT rect{10, 5, 118, 96};
    PaintPicture(ctx, nullptr, &control, target_, &rect);
    return Colours(10, 5, 118, 96);
  }
  void ExpectWordsUnchanged() {
    const PictureAdjustments& a = ctx->workArea->pictures.adjustments;
    for (int32_t word : {a.brightness, a.contrast, a.saturation, a.red, a.green, a.blue}) EXPECT_EQ(word, 50);
  }

  ControlRecord control{};
};

}  // namespace

TEST_F(PictureControlTest, PickManyDrawsEveryValueInOrderOverTheKeyColour) {
  // The icon drawn after the paper lies on it; drawn before, the paper hides it.
  PictureOption iconOnPaper(kUiPickMany, {kPortraitPaper, kInformationIcon});
  std::map<COLORREF, int> seen = Paint(iconOnPaper);
  EXPECT_EQ(seen.count(kPictureKeyColour), 0u);
  EXPECT_GT(seen[RGB(255, 255, 255)], 1000);
  EXPECT_GT(seen[kIconBlue], 50);
  EXPECT_GT(seen[kBackground], 0) << "the key around the paper shows the background";
  EXPECT_EQ(seen.count(RGB(200, 180, 0)), 0u) << "the whole rectangle is painted";
  EXPECT_EQ(gSeen.adjusted, (std::vector<uint16_t>{kPortraitPaper, kInformationIcon}));
  EXPECT_EQ(ctx->workArea->pictures.sharedTarget, nullptr);
  EXPECT_EQ(ctx->workArea->pictures.background, kBackground);

  PictureOption paperOnIcon(kUiPickMany, {kInformationIcon, kPortraitPaper});
  seen = Paint(paperOnIcon);
  EXPECT_EQ(seen.count(kPictureKeyColour), 0u);
  EXPECT_EQ(seen.count(kIconBlue), 0u);
  EXPECT_GT(seen[RGB(255, 255, 255)], 1000);
}

TEST_F(PictureControlTest, PickOneDrawsTheCurrentChoiceOrWithALinkThePresentFirst) {
  FieldEntry* field = FindFieldDescriptor(ctx, kField_zdmShiftMarginX);
  ASSERT_TRUE(field);
  SetFieldChoice(ctx, field, kLandscapePaper);
  ASSERT_EQ(GetFieldChoice(ctx, field), kLandscapePaper);
  control.field.entry = field;
  struct Case {
    const char* name;
    int16_t linkedId;
    std::vector<uint16_t> adjusted;  // the values the walk reached
    uint16_t paper;
  } cases[] = {
      {"the current choice", 0, {kLandscapePaper}, kLandscapePaper},
      {"linked: the first value", 2010, {kCheckBox}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSeen = Seen{};
    control.linkedId = c.linkedId;
    PictureOption option(kUiPickOne, {kCheckBox, kPortraitPaper, kLandscapePaper});
    std::map<COLORREF, int> seen = Paint(option);
    EXPECT_EQ(seen.count(kPictureKeyColour), 0u);
    EXPECT_EQ(gSeen.adjusted, c.adjusted);
    ASSERT_EQ(gSeen.papers.size(), c.paper ? 1u : 0u);
  }
}

TEST_F(PictureControlTest, TheFirstPaperPictureAloneRaisesThePaperEventWithItsFrame) {
  const PictureEntry* table = GetPictureRegionTable();
  struct Case {
    const char* name;
    std::initializer_list<uint16_t> values;
    uint16_t paper;
    int64_t width, height;
  } cases[] = {
      {"upright", {kCheckBox, kPortraitPaper, kLandscapePaper}, kPortraitPaper, 50, 69},
      {"landscape", {kLandscapePaper, kPortraitPaper}, kLandscapePaper, 68, 50},
      {"the last of the list's papers", {kInformationIcon, 7415}, 7415, 68, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSeen = Seen{};
    PictureOption option(kUiPickMany, c.values);
    Paint(option);
    ASSERT_EQ(gSeen.papers.size(), 1u);
    const PaperPictureEvent& e = gSeen.papers[0];
    EXPECT_EQ(e.control, &control);
    EXPECT_EQ(e.frameWidth, c.width);
    EXPECT_EQ(e.frameHeight, c.height);
    EXPECT_EQ(e.dc, target_);
    const RECT& r = gSeen.paperRects[0];
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{0, 0, 108, 91}));
    EXPECT_EQ(table[e.tableRow].id, c.paper);
  }
  // No paper among the values: no event.
  gSeen = Seen{};
  PictureOption none(kUiPickMany, {kCheckBox, kInformationIcon});
  Paint(none);
  EXPECT_TRUE(gSeen.papers.empty());
}

TEST_F(PictureControlTest, AdjustmentWordsComeFromTheFieldsOrFromAModule) {
  // The paper's text lines are blue; a brightness of 20 makes them lighter.
  constexpr COLORREF kLine = RGB(0, 0, 160), kBrighter = RGB(3, 2, 163);
  const AdjustmentFieldsRecord record{kExtraAdjustmentFields,
                                      {0, 0},
                                      {kField_zdmBrightness, kField_zdmContrast, kField_zdmSaturation,
                                       kField_zdmColorBalanceR, kField_zdmColorBalanceG, kField_zdmColorBalanceB}};
  PictureOption option(kUiPickMany, {kModelPaper});
  Paint(option);
  EXPECT_EQ(Pixel(10 + 40, 5 + 14), kLine) << "no adjustment";

  control.extraRecord = &record.kind;
  SetOptionValue(ctx, kField_zdmBrightness, 20);
  ASSERT_EQ(GetOptionChoice(ctx, kField_zdmBrightness), 20u);
  Paint(option);
  EXPECT_EQ(Pixel(10 + 40, 5 + 14), kBrighter) << "the fields' words";
  ExpectWordsUnchanged();

  // A module's answer sets the first word for the layer, the others to 50.
  control.extraRecord = nullptr;
  SetOptionValue(ctx, kField_zdmBrightness, 0);
  gSeen.answerFor = kModelPaper;
  gSeen.answer = 20;
  std::map<COLORREF, int> seen = Paint(option);
  EXPECT_GT(seen[kBrighter], 50) << "the module's answer";
  EXPECT_EQ(seen.count(kLine), 0u);
  ExpectWordsUnchanged();
  EXPECT_EQ(ctx->workArea->pictures.adjustedBase, 0) << "consumed by the layer";
}

TEST_F(PictureControlTest, NothingWithoutValuesAndPreviewsOnWhite) {
  // No option, or one without values: the canvas stays as it was.
  PictureOption empty(kUiPickMany, {kPortraitPaper});
  empty.node.valueData = nullptr;
  std::map<COLORREF, int> seen = Paint(empty);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_TRUE(gSeen.adjusted.empty());

  // A preview painted into its window shows white behind the key colour,
  // and the page's background is back afterwards.
  PageRecord page;
  HWND window = PageWithControl(page, control, DefWindowProcW);
  control.window = window;
  control.extraRecord = &kWatermarkPreview.kind;
  PictureOption paper(kUiPickMany, {kPortraitPaper});
  control.optionNode = &paper.node;
  FreshCanvas(108, 91);
  ctx->workArea->pictures.background = kBackground;
  PaintPicture(ctx, &page, &control, nullptr, nullptr);
  seen = Colours(0, 0, 108, 91);
  EXPECT_EQ(seen.count(kPictureKeyColour), 0u);
  EXPECT_EQ(seen.count(kBackground), 0u);
  EXPECT_EQ(Pixel(0, 0), RGB(255, 255, 255));
  EXPECT_EQ(ctx->workArea->pictures.background, kBackground);
  ASSERT_EQ(gSeen.paperRects.size(), 1u);
  EXPECT_EQ(gSeen.paperRects[0].right, 108);
  EXPECT_EQ(gSeen.papers[0].dc, nullptr);
}
