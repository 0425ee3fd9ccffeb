// The display object and its wrappers on the PC platform: what reaches the
// published frame (position, mode, colours, bytes of each text; rectangles and
// pictures), checked against the font's own measurements.
#include <gtest/gtest.h>

#include <string>

#include "QELUIDisplay.h"
#include "display_internal.h"
#include "frame_items.h"
#include "lcd.h"
#include "png_image.h"
#include "temp_home.h"

namespace {

constexpr uint32_t kBlack = 0x000000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGrey = 0x606060FF;
constexpr uint32_t kOrange = 0xFF8000FF;

class UiDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_.LinkFonts();
    DispRelease();
    DispInit();
    DispSetBgColor(2);
    DispSetFgColor(1);
    DispCls();
    DispFlip();
  }

  IDirectFBFont* UseFont(int size = 26) {
    IDirectFBFont* font = DispLoadFont("../fonts/koodakbd.ttf", size);
    EXPECT_NE(font, nullptr);
    DispSetFont(font);
    return font;
  }

  static Frame Flipped() {
    DispFlip();
    return CurrentFrame();
  }

  TempHome home_{false};
};

TEST_F(UiDisplayTest, colour_table_gives_fixed_colours_and_0_past_13) {
  const uint32_t expected[] = {0x000000FF, 0x000000FF, 0xFFFFFFFF, 0xFF8000FF, 0x00FF00FF, 0x0000FFFF, 0xFF0000FF,
                               0x00FFFFFF, 0x106010FF, 0x40FF40FF, 0x60FF60FF, 0x606060FF, 0xFF8000FF, 0xFFFFFF00};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(cQELUIDisplay::GetColor(i), expected[i]) << "index " << i;
  EXPECT_EQ(cQELUIDisplay::GetColor(14), 0u);
  EXPECT_EQ(cQELUIDisplay::GetColor(-1), 0u);
  EXPECT_EQ(cQELUIDisplay::GetColor(255), 0u);
}

TEST_F(UiDisplayTest, new_display_has_the_screen_size_and_no_font_and_draws_no_text) {
  DispRelease();
  EXPECT_EQ(g_pUIDisplay, nullptr);
  EXPECT_EQ(cQELUIDisplay::UIDispObj, nullptr);
  // Without an object the wrappers do nothing.
  EXPECT_EQ(DispText(0, 0, 320, 30, 0, "none", 0, 0), -1);
  EXPECT_EQ(DispLoadFont("../fonts/koodakbd.ttf", 26), nullptr);
  EXPECT_EQ(DispFlip(), -1);

  cQELUIDisplay* display = cQELUIDisplay::GetInstance();
  EXPECT_EQ(cQELUIDisplay::GetInstance(), display);
  EXPECT_EQ(display->nWidth, 320);
  EXPECT_EQ(display->nHeight, 216);
  EXPECT_EQ(display->pFont, nullptr);
  EXPECT_EQ(display->nFgColor, 0u);
  EXPECT_EQ(display->nBgColor, 0u);
  DispInit();
  EXPECT_EQ(g_pUIDisplay, display);

  lcdCls();
  EXPECT_EQ(DispText(10, 10, 300, 30, 1, "before any font", 0, 0), -1);
  EXPECT_TRUE(Flipped().texts().empty());

  // Released and made again: a new object, again without a font.
  DispRelease();
  DispInit();
  ASSERT_NE(g_pUIDisplay, nullptr);
  EXPECT_EQ(g_pUIDisplay->pFont, nullptr);
  EXPECT_EQ(DispText(10, 10, 300, 30, 1, "after release", 0, 0), -1);
  EXPECT_TRUE(Flipped().texts().empty());

  int w = 0, h = 0;
  EXPECT_EQ(DispGetSize(&w, &h), 0);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 216);
  UseFont();
  EXPECT_EQ(DispText(10, 10, 300, 30, 1, "with a font", 0, 0), 0);
  Frame frame = Flipped();
  EXPECT_NE(frame.find_text("with a font"), nullptr);
}

TEST_F(UiDisplayTest, text_is_placed_by_its_alignment_in_the_box) {
  IDirectFBFont* font = UseFont();
  int fh = 0;
  font->GetHeight(font, &fh);
  auto Width = [&](const char* text) {
    int width = 0;
    font->GetStringWidth(font, text, -1, &width);
    return width;
  };
  const char* wide = "Wider than 50";  // narrower than the screen, which measures it
  struct Case {
    int x, y, w, h, align;
    const char* text;
    int left;  // expected x of the text
  };
  const Case cases[] = {
      {40, 20, 200, 40, 0, "Left", 40},
      {40, 20, 200, 41, 1, "Centre", 40 + (200 - Width("Centre")) / 2},
      {40, 20, 200, 40, 2, "Right", 240 - Width("Right")},
      {40, 20, 200, 40, 3, "Three", 0},
      {40, 20, 200, 40, 7, "Seven", 0},
      {100, 20, 50, 40, 1, wide, 100 + (50 - Width(wide)) / 2},
      {100, 20, 50, 40, 2, wide, 150 - Width(wide)},
      {40, 100, 200, 10, 0, "Short box", 40},
  };
  ASSERT_LT(cases[5].left, 100) << "a centred text wider than its box starts left of x";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DispCls();
    EXPECT_EQ(DispText(c.x, c.y, c.w, c.h, c.align, c.text, 0, 0), 0);
    Frame frame = Flipped();
    const FrameItem* t = frame.find_text(c.text);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->mode, 0x2500u);
    EXPECT_EQ(t->at_x, c.left);
    EXPECT_EQ(t->at_y, c.y + (c.h - fh) / 2);
    EXPECT_EQ(t->x, c.left) << "drawn where it was placed";
    EXPECT_EQ(t->w, Width(c.text));
    EXPECT_EQ(t->size, 26);
  }
}

TEST_F(UiDisplayTest, text_is_data_not_a_format) {
  UseFont();
  const char* literal = "%s%n%d 100%";
  EXPECT_EQ(DispText(0, 0, 320, 30, 0, literal, 0, 0), 0);
  Frame frame = Flipped();
  ASSERT_EQ(frame.texts().size(), 1u);
  EXPECT_EQ(frame.texts()[0].text, literal);
}

TEST_F(UiDisplayTest, colours_given_for_a_text_apply_to_that_text_only) {
  UseFont();
  DispSetFgColor(2);
  DispSetBgColor(11);
  DispText(0, 0, 320, 30, 0, "own colours", 6, 3);
  DispText(0, 40, 320, 30, 0, "current colours", 0, 0);
  DispText(0, 80, 320, 30, 0, "fg only", 1, 0);
  Frame frame = Flipped();
  const FrameItem* own = frame.find_text("own colours");
  const FrameItem* current = frame.find_text("current colours");
  const FrameItem* fgOnly = frame.find_text("fg only");
  ASSERT_TRUE(own && current && fgOnly);
  EXPECT_EQ(own->fg, kRed);
  EXPECT_EQ(own->bg, kOrange);
  EXPECT_EQ(current->fg, kWhite);
  EXPECT_EQ(current->bg, kGrey);
  EXPECT_EQ(fgOnly->fg, kBlack);
  EXPECT_EQ(fgOnly->bg, kGrey);
  EXPECT_EQ(g_pUIDisplay->nFgColor, kWhite);
  EXPECT_EQ(g_pUIDisplay->nBgColor, kGrey);
}

TEST_F(UiDisplayTest, text_has_no_background_box) {
  UseFont(40);
  DispBox(0, 0, 320, 100, 6, 6);
  DispSetBgColor(5);
  DispSetFgColor(2);
  DispText(0, 0, 320, 100, 1, "Mm", 0, 0);
  Frame frame = Flipped();
  const FrameItem* t = frame.find_text("Mm");
  ASSERT_NE(t, nullptr);
  std::string shot = home_.path("shot.png");
  ASSERT_TRUE(pc::display_screenshot(shot));
  PngImage screen = ReadPng(shot);
  // The box's top-left corner lies above the glyphs: red from below, not blue.
  EXPECT_EQ(screen.at(t->x, t->y + 24), kRed);
}

TEST_F(UiDisplayTest, boxes_frames_and_pictures_use_the_colours_they_are_given) {
  DispSetFgColor(6);
  DispSetBgColor(11);
  std::string picture = home_.path("images/solid.png");
  ASSERT_TRUE(WritePng(picture, MakePng(8, 8, [](int, int) { return 0x123456FFu; })));
  DispBox(0, 0, 50, 20, 0, 0);
  DispBox(60, 0, 50, 20, 2, 3);
  DispFrame(120, 0, 50, 20);
  DispPicture(180, 0, 40, 20, picture.c_str());
  Frame frame = Flipped();
  std::vector<FrameItem> rects = frame.rects();
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0].border, kRed);
  EXPECT_EQ(rects[0].fill, kGrey);
  EXPECT_EQ(rects[1].border, kWhite);
  EXPECT_EQ(rects[1].fill, kOrange);
  EXPECT_EQ(rects[2].x, 120);
  EXPECT_EQ(rects[2].border, kGrey);
  EXPECT_EQ(rects[2].fill, kGrey);
  ASSERT_EQ(frame.pictures().size(), 1u);
  EXPECT_EQ(frame.pictures()[0].file, picture);
  EXPECT_TRUE(frame.pictures()[0].loaded);
  EXPECT_EQ(frame.pictures()[0].w, 40);
}

TEST_F(UiDisplayTest, a_missing_font_keeps_the_current_one) {
  IDirectFBFont* font = UseFont(26);
  EXPECT_EQ(DispLoadFont("../fonts/no-such-font.ttf", 26), nullptr);
  EXPECT_EQ(DispSetFont(nullptr), -1);
  EXPECT_EQ(g_pUIDisplay->pFont, font);
  DispText(0, 0, 320, 30, 0, "still drawn", 0, 0);
  Frame frame = Flipped();
  const FrameItem* t = frame.find_text("still drawn");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->size, 26);
  // Fonts are cached by file and size: a screen may load its font on every entry.
  EXPECT_EQ(DispLoadFont("../fonts/koodakbd.ttf", 26), font);
}

}  // namespace
