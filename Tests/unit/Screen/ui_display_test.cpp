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

// Colours are written as RRGGBBAA, with the alpha in the lowest byte: 0xFF0000FF is opaque red.
constexpr uint32_t kBlack = 0x000000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGrey = 0x606060FF;
constexpr uint32_t kOrange = 0xFF8000FF;

class UiDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_.LinkFonts();
    // A display object made anew has no font and no colours, so each test starts with white (2) as
    // background and black (1) as foreground.
    DispRelease();
    DispInit();
    DispSetBgColor(2);
    DispSetFgColor(1);
    DispCls();
    DispFlip();
  }

  IDirectFBFont* UseFont(int size = 26) {
    IDirectFBFont* font = DispLoadFont("../fonts/koodakbd.ttf", size);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and can't be used in
    // a function that returns a pointer.
    EXPECT_NE(font, nullptr);
    DispSetFont(font);
    return font;
  }

  // Drawing becomes visible in the published frame only after a flip. The frame is returned by
  // value, and pointers from find_text point into it, so callers keep it in a local variable while
  // they use them.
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

  // With no object left, GetInstance makes one and then keeps returning it. DispInit below adopts
  // that same object instead of making a second.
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
  // Without a font the call fails and adds nothing to the frame, which the flip in the next line
  // confirms.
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
  // Same box and alignment as the failing calls above; only the font has been added, so the
  // missing font was the reason for -1.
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
      {40, 100, 200, 10, 0, "Short box", 40},
  };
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

// A text wider than its box is drawn with the largest smaller size of the same
// font that fits, placed in the box by that size; the current font stays. A font
// the display did not load is drawn as it is: its file and size are not known.
TEST_F(UiDisplayTest, text_wider_than_its_box_is_drawn_with_the_largest_size_that_fits) {
  IDirectFBFont* font = UseFont(26);
  auto Width = [](int size, const char* text) {
    IDirectFBFont* f = DispLoadFont("../fonts/koodakbd.ttf", size);
    int width = 0;
    f->GetStringWidth(f, text, -1, &width);
    return width;
  };
  auto Height = [](int size) {
    IDirectFBFont* f = DispLoadFont("../fonts/koodakbd.ttf", size);
    int h = 0;
    f->GetHeight(f, &h);
    return h;
  };
  const char* text = "Wider than its box";
  const int full = Width(26, text);
  struct Case {
    const char* name;
    int w, align;
    bool displayFont;  // the current font came through DispLoadFont
  } cases[] = {
      {"exactly as wide: as asked", full, 1, true},
      {"centred", full * 2 / 3, 1, true},
      {"left", full * 2 / 3, 0, true},
      {"right", full / 2, 2, true},
      {"narrower than the smallest size: the smallest", 10, 1, true},
      {"a font the display did not load", full / 2, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDirectFBFont* current = font;
    if (!c.displayFont) {
      current = dfb_create_font("../fonts/koodakbd.ttf", 27, 0);
      ASSERT_NE(current, nullptr);
    }
    DispSetFont(current);
    const int asked = c.displayFont ? 26 : 27;
    DispCls();
    ASSERT_EQ(DispText(40, 20, c.w, 40, c.align, text, 0, 0), 0);
    DispText(0, 150, 320, 40, 0, "after", 0, 0);
    Frame frame = Flipped();
    const FrameItem* t = frame.find_text(text);
    ASSERT_NE(t, nullptr);
    int size = t->size;
    if (!c.displayFont || c.w >= full) {
      EXPECT_EQ(size, asked);
    } else if (c.w < Width(8, text)) {
      EXPECT_EQ(size, 8);
    } else {
      EXPECT_LT(size, 26);
      EXPECT_LE(Width(size, text), c.w);
      EXPECT_GT(Width(size + 1, text), c.w) << "the largest size that fits";
    }
    int width = c.displayFont ? Width(size, text) : t->w;
    int left = c.align == 0 ? 40 : c.align == 1 ? 40 + (c.w - width) / 2 : 40 + c.w - width;
    EXPECT_EQ(t->at_x, left);
    if (c.displayFont) {
      EXPECT_EQ(t->at_y, 20 + (40 - Height(size)) / 2);
    }
    EXPECT_EQ(t->w, width);
    EXPECT_EQ(g_pUIDisplay->pFont, current) << "the current font stays";
    const FrameItem* after = frame.find_text("after");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->size, asked) << "the next text is drawn with the current font";
  }
}

TEST_F(UiDisplayTest, text_is_data_not_a_format) {
  UseFont();
  // Passed on as a printf format, %s and %n would read arguments that were never given, and %n
  // would even write through one.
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
  // Red on orange for this text alone. A colour of 0 means the current one, so the next text is
  // white on grey, and "fg only" uses index 1 to get black while keeping the grey.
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
  // The display's own colours must be unchanged after texts with colours of their own.
  EXPECT_EQ(g_pUIDisplay->nFgColor, kWhite);
  EXPECT_EQ(g_pUIDisplay->nBgColor, kGrey);
}

TEST_F(UiDisplayTest, text_has_no_background_box) {
  UseFont(40);
  DispBox(0, 0, 320, 100, 6, 6);
  // The background is set to blue after the red box was drawn, so a filled text box would show up
  // as blue.
  DispSetBgColor(5);
  DispSetFgColor(2);
  DispText(0, 0, 320, 100, 1, "Mm", 0, 0);
  Frame frame = Flipped();
  const FrameItem* t = frame.find_text("Mm");
  ASSERT_NE(t, nullptr);
  std::string shot = home_.path("shot.png");
  ASSERT_TRUE(pc::display_screenshot(shot));
  // Frame positions start below the status bar, while the screenshot includes it; hence the 24
  // added to y.
  PngImage screen = ReadPng(shot);
  // The box's top-left corner lies above the glyphs: red from below, not blue.
  EXPECT_EQ(screen.at(t->x, t->y + 24), kRed);
}

TEST_F(UiDisplayTest, boxes_frames_and_pictures_use_the_colours_they_are_given) {
  DispSetFgColor(6);
  DispSetBgColor(11);
  std::string picture = home_.path("images/solid.png");
  // The picture is 8 x 8 but is drawn into 40 x 20; the frame must report the width of the target
  // box.
  ASSERT_TRUE(WritePng(picture, MakePng(8, 8, [](int, int) { return 0x123456FFu; })));
  // Zeros select the current colours, foreground for the border and background for the fill.
  // DispFrame further down takes the background colour for both.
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
  // A failed load returns null, and null is refused here, so a caller that passes the load result
  // straight on goes on drawing with the previous font.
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
