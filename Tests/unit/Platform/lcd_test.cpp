// The display on headless DirectFB: what lcdFlip publishes, as pixels (screenshot
// PNGs read back with libpng) and as the frame's draw list.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "display_internal.h"
#include "lcd.h"
#include "png_image.h"
#include "temp_home.h"

namespace {

// Draws into a back buffer through the lcd calls, publishes it with lcdFlip and checks the outcome
// twice: as pixels of a screenshot and as the items listed in the frame text. Drawing shows in
// neither until the flip, so the tests flip before they look; status bar icons are the exception.
// Colours, fonts and icons persist in the display between tests, so the fixture resets colours and
// icons, and tests that depend on a font set it. Colours are written 0xRRGGBBAA.
constexpr uint32_t kBlack = 0x000000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0x00FF00FF;
constexpr uint32_t kBlue = 0x0000FFFF;
constexpr uint32_t kStatusBar = 0x303030FF;
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Compares the four channels one by one as signed numbers, so a difference in either direction
// counts; up to 2 steps are accepted. Comparing whole values would let a step in red outweigh
// everything else.
bool Near(uint32_t a, uint32_t b) {
  for (int shift = 0; shift < 32; shift += 8) {
    int d = int(a >> shift & 0xFF) - int(b >> shift & 0xFF);
    if (d < -2 || d > 2) return false;
  }
  return true;
}

// Stays at -1 when the text is not in the frame, which the callers catch by asserting a width
// above 0.
struct Box {
  int x = -1, y = -1, w = -1, h = -1;
};

class LcdTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The background must be set before lcdCls, which fills with it. Nothing is flipped here, so
    // the published frame is still the one of the previous test until the test itself flips.
    lcdSetBgColor(kWhite);
    lcdSetFgColor(kBlack);
    for (int icon = 1; icon <= 15; ++icon) lcdSetIcon(icon, 0);
    lcdCls();
  }

  // The published screen, as a screenshot through the control command.
  PngImage Screen() {
    std::string reply = pc::screenshot_command("shot.png");
    EXPECT_EQ(reply, "OK " + home_.path("screens/shot.png"));
    return ReadPng(home_.path("screens/shot.png"));
  }
  // Pixel of the drawing area (below the status bar).
  static uint32_t At(const PngImage& screen, int x, int y) { return screen.at(x, y + pc::kStatusBarHeight); }

  // Drops the sequence number and the display state that come before the items, so that frames can
  // be compared by content alone. A frame without items is returned whole, to show up in the
  // failure message.
  static std::string Items() {
    std::string frame = pc::frame_command("");
    std::string::size_type at = frame.find("\"items\":");
    return at == std::string::npos ? frame : frame.substr(at);
  }
  // The drawn box of the text item whose text is exactly text.
  static Box BoxOf(const std::string& text) {
    // The text is the last member of its item, so the search finds it with its closing brace, goes
    // back to the start of that item and then forward to its box. The caller passes the text as
    // JSON escapes it, not as it was drawn.
    std::string frame = pc::frame_command("");
    Box box;
    std::string::size_type at = frame.find("\"text\":\"" + text + "\"}");
    if (at == std::string::npos) return box;
    std::string::size_type item = frame.rfind("{\"kind\":\"text\"", at);
    std::string::size_type b = frame.find("\"box\":[", item);
    std::sscanf(frame.c_str() + b, "\"box\":[%d,%d,%d,%d]", &box.x, &box.y, &box.w, &box.h);
    return box;
  }

  // Built anew for each test, so the screens directory starts empty and the numbered screenshots
  // start at 0001.
  TempHome home_{false};
};

TEST_F(LcdTest, flip_publishes_the_back_buffer_below_the_status_bar) {
  int w = 0, h = 0;
  ASSERT_EQ(lcdGetSize(&w, &h), 0);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 216);
  EXPECT_EQ(sys_get_status_bar_height(), 24);

  // Publishes the white screen first; without it the pixel checked before the second flip could
  // come from an earlier test.
  lcdFlip();
  ASSERT_EQ(lcdDrawRect(10, 20, 30, 40, kRed, kRed), 0);
  PngImage before = Screen();
  ASSERT_EQ(before.width, 320);
  ASSERT_EQ(before.height, 240);
  EXPECT_EQ(At(before, 15, 25), kWhite) << "drawn but not yet flipped";

  lcdFlip();
  PngImage after = Screen();
  // The rectangle at (10, 20) of 30 x 40 covers columns 10 to 39 and rows 20 to 59, so the pixels
  // at 9 and at (40, 60) must still be white.
  EXPECT_EQ(At(after, 10, 20), kRed);
  EXPECT_EQ(At(after, 39, 59), kRed);
  EXPECT_EQ(At(after, 9, 20), kWhite);
  EXPECT_EQ(At(after, 40, 60), kWhite);
  EXPECT_EQ(At(after, 0, 215), kWhite);
  EXPECT_EQ(after.at(0, 0), kStatusBar);
  EXPECT_EQ(after.at(319, 23), kStatusBar);

  // The back buffer keeps its contents across the flip: the next frame adds to it.
  lcdDrawRect(100, 100, 5, 5, kBlue, kBlue);
  lcdFlip();
  PngImage next = Screen();
  EXPECT_EQ(At(next, 15, 25), kRed);
  EXPECT_EQ(At(next, 102, 102), kBlue);
}

// A screenshot name is a plain file name ending in .png, written in screens/ and
// nowhere else; without a name the next free NNNN.png is taken.
TEST_F(LcdTest, screenshot_command_names_its_file) {
  lcdFlip();
  // A file that one of the refused names would reach if it were followed out of screens/; its
  // bytes are compared at the end.
  WriteFileBytes(home_.path("app/INTERNALCFG.XML"), "<config/>");
  // 128 characters with the ending, which must be accepted; the name of 300 further down must be
  // refused.
  const std::string longest = std::string(124, 'n') + ".png";
  struct Case {
    std::string name;
    std::string written;  // file under screens/, "" when the command must refuse
  } cases[] = {
      {"", "0001.png"},
      {"  ", "0002.png"},
      {"shot_1-a.b.png", "shot_1-a.b.png"},
      {longest, longest},
      {home_.path("elsewhere.png"), ""},
      {"../app/INTERNALCFG.XML", ""},
      {"../x.png", ""},
      {"..", ""},
      {"a/b.png", ""},
      {"deep/er/x.png", ""},
      {"x.png/", ""},
      {".x.png", ""},
      {".png", ""},
      {"x.PNG", ""},
      {"x", ""},
      {"a b.png", ""},
      {"x\\y.png", ""},
      {std::string(296, 'a') + ".png", ""},
      {"", "0003.png"},
  };
  std::set<std::string> expected;
  // The order of the cases matters: the last empty name gives 0003.png only because neither the
  // named screenshots nor the refused ones use up a number.
  for (const Case& c : cases) {
    std::string reply = pc::screenshot_command(c.name);
    if (c.written.empty()) {
      EXPECT_EQ(reply.rfind("ERR", 0), 0u) << c.name << ": " << reply;
    } else {
      EXPECT_EQ(reply, "OK " + home_.path("screens/" + c.written)) << c.name;
      EXPECT_EQ(ReadPng(home_.path("screens/" + c.written)).width, 320) << c.name;
      expected.insert("screens/" + c.written);
    }
  }
  // Nothing else was written anywhere in the home, and the store is untouched.
  expected.insert("app/INTERNALCFG.XML");
  // Compares the complete set of files, so both a missing screenshot and a stray file anywhere in
  // the home fail the test.
  std::set<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(home_.root()))
    if (!e.is_directory()) files.insert(std::filesystem::relative(e.path(), home_.root()).string());
  EXPECT_EQ(files, expected);
  EXPECT_EQ(ReadFileBytes(home_.path("app/INTERNALCFG.XML")), "<config/>");
}

TEST_F(LcdTest, frame_lists_the_published_items_and_lcdCls_empties_it) {
  ASSERT_EQ(lcdSetFont(kFont, "GBK", 0, 20, 0), 0);
  lcdSetFgColor(0x112233FF);
  lcdSetBgColor(0x445566FF);
  // This picture does not exist in the home; it is still listed at its place, with loaded false.
  lcdDrawPicture(0, 0, 320, 35, "../images/header.png");
  lcdDisplay(12, 40, 0x2500, "%s %d", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \"q\"\\", 7);
  lcdDrawRect(1, 2, 3, 4, 255, 0xFFFFFFFF);
  std::string before = pc::frame_command("");
  lcdFlip();
  std::string frame = pc::frame_command("");
  EXPECT_NE(before, frame);
  EXPECT_EQ(frame.find("{\"seq\":"), 0u);
  EXPECT_NE(frame.find(",\"width\":320,\"height\":216,\"status_bar\":24,"), std::string::npos);
  Box box = BoxOf("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \\\"q\\\"\\\\ 7");
  ASSERT_GT(box.w, 0) << frame;
  char text[512];
  // The frame gives numbers in decimal, so mode 0x2500 reads 9472. Width and height of the box
  // come from the frame itself because they depend on the font; its corner must be the given
  // point.
  std::snprintf(text, sizeof text,
                "{\"kind\":\"text\",\"x\":12,\"y\":40,\"mode\":9472,\"box\":[12,40,%d,%d],\"font\":\"%s\",\"size\":20,"
                "\"fg\":%u,\"bg\":%u,\"text\":\"\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \\\"q\\\"\\\\ 7\"}",
                box.w, box.h, kFont, 0x112233FFu, 0x445566FFu);
  EXPECT_EQ(Items(),
            std::string("\"items\":[{\"kind\":\"picture\",\"file\":\"../images/header.png\",\"x\":0,\"y\":0,\"w\":320,"
                        "\"h\":35,\"loaded\":false},") +
                text + ",{\"kind\":\"rect\",\"x\":1,\"y\":2,\"w\":3,\"h\":4,\"border\":255,\"fill\":4294967295}]}");

  // Bytes that are not UTF-8 and control characters stay valid JSON.
  lcdCls();
  lcdDisplay(0, 0, 0, "a\xFF\x01");
  lcdFlip();
  EXPECT_NE(Items().find("\"text\":\"a\\ufffd\\u0001\""), std::string::npos) << Items();

  // Empties only the list being built; the published one keeps its item until the next flip.
  lcdCls();
  EXPECT_NE(Items(), "\"items\":[]}") << "the published frame is unchanged until the flip";
  lcdFlip();
  EXPECT_EQ(Items(), "\"items\":[]}");
}

TEST_F(LcdTest, opaque_fills_drop_the_items_they_hide) {
  ASSERT_EQ(lcdSetFont(kFont, "GBK", 0, 20, 0), 0);
  std::string opaque = home_.path("images/opaque.png");
  std::string clear = home_.path("images/clear.png");
  ASSERT_TRUE(WritePng(opaque, MakePng(4, 4, [](int, int) { return kGreen; })));
  // Transparent in its right half only, which is enough to let the text below show, so the picture
  // must not drop it.
  ASSERT_TRUE(WritePng(clear, MakePng(4, 4, [](int x, int) { return x < 2 ? kGreen : 0u; })));

  // The lambdas capture nothing so that they convert to a plain function pointer; the two file
  // names reach them as arguments instead.
  struct Case {
    const char* name;
    void (*cover)(const std::string& opaque, const std::string& clear);
    bool hidden;
  };
  // The covers that hide the text reach well beyond it: lcdClrLine(0, 3) clears four rows of 24
  // pixels, down to 95. The 20 x 20 one leaves part of the text visible, so the item must stay.
  const Case cases[] = {
      {"lcdClrRect", [](const std::string&, const std::string&) { lcdClrRect(0, 0, 200, 100); }, true},
      {"opaque rect", [](const std::string&, const std::string&) { lcdDrawRect(0, 0, 200, 100, kRed, kRed); }, true},
      {"see-through rect",
       [](const std::string&, const std::string&) { lcdDrawRect(0, 0, 200, 100, kRed, 0xFF000080); }, false},
      {"lcdClrLine", [](const std::string&, const std::string&) { lcdClrLine(0, 3); }, true},
      {"opaque picture", [](const std::string& o, const std::string&) { lcdDrawPicture(0, 0, 200, 100, o.c_str()); },
       true},
      {"picture with alpha",
       [](const std::string&, const std::string& c) { lcdDrawPicture(0, 0, 200, 100, c.c_str()); }, false},
      {"smaller rect", [](const std::string&, const std::string&) { lcdClrRect(10, 10, 20, 20); }, false},
  };
  for (const Case& c : cases) {
    lcdCls();
    lcdDisplay(10, 10, 0, "under");
    c.cover(opaque, clear);
    lcdFlip();
    EXPECT_EQ(Items().find("\"text\":\"under\"") == std::string::npos, c.hidden) << c.name << ": " << Items();
  }
}

TEST_F(LcdTest, picture_is_scaled_into_its_rectangle_and_blended) {
  // 8 x 8 in four 4 x 4 blocks: red, green / blue, transparent.
  std::string file = home_.path("images/quad.png");
  ASSERT_TRUE(WritePng(
      file, MakePng(8, 8, [](int x, int y) { return y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : 0u); })));
  // Black below the picture tells its transparent quarter apart from the white background.
  lcdDrawRect(100, 50, 80, 40, kBlack, kBlack);
  ASSERT_EQ(lcdDrawPicture(100, 50, 80, 40, file.c_str()), 0);
  lcdFlip();
  PngImage screen = Screen();
  // Blending may be a step off in a channel.
  EXPECT_PRED2(Near, At(screen, 110, 55), kRed);
  EXPECT_PRED2(Near, At(screen, 170, 55), kGreen);
  EXPECT_PRED2(Near, At(screen, 110, 85), kBlue);
  EXPECT_PRED2(Near, At(screen, 170, 85), kBlack) << "transparent part shows what was below";
  EXPECT_EQ(At(screen, 99, 55), kWhite);
  EXPECT_EQ(At(screen, 180, 55), kWhite);
  EXPECT_EQ(At(screen, 110, 90), kWhite);
  EXPECT_NE(Items().find("\"file\":\"" + file + "\",\"x\":100,\"y\":50,\"w\":80,\"h\":40,\"loaded\":true"),
            std::string::npos);

  // An opaque picture of the rectangle's size is copied exactly.
  std::string solid = home_.path("images/solid.png");
  // The same size as the rectangle, so nothing is scaled and the pixel can be compared exactly.
  ASSERT_TRUE(WritePng(solid, MakePng(40, 20, [](int, int) { return 0x123456FFu; })));
  ASSERT_EQ(lcdDrawPicture(0, 100, 40, 20, solid.c_str()), 0);
  lcdFlip();
  EXPECT_EQ(At(Screen(), 20, 110), 0x123456FFu);

  EXPECT_EQ(lcdDrawPicture(0, 0, 10, 10, "../images/missing.png"), -1);
  EXPECT_EQ(lcdDrawPicture(0, 0, 0, 10, file.c_str()), -1);
  EXPECT_EQ(lcdDrawPicture(0, 0, 10, 10, nullptr), -1);
}

TEST_F(LcdTest, text_modes_place_and_colour_the_text) {
  ASSERT_EQ(lcdSetFont(kFont, "GBK", 0, 20, 0), 0);
  IDirectFBFont* ext = dfb_create_font(kBoldFont, 30, 0);
  ASSERT_NE(ext, nullptr);
  // Modes with bit 0x400 draw with this font, the others with that of lcdSetFont. The refused null
  // font leaves it in place, as the cases of size 30 below show.
  ASSERT_EQ(lcdSetFontExt(ext, 1024), 0);
  EXPECT_EQ(lcdSetFontExt(nullptr, 1024), -1);
  lcdSetFgColor(kBlue);

  enum class Left { AtX, Centred, Right };
  struct Case {
    // The bits combine: 0x01 counts y in rows of 24 pixels, 0x10 is inverse, 0x40 centres, 0x200
    // aligns right and 0x400 takes the second font. So 1088 is 0x440, centred in the second font,
    // and 1536 is 0x600, the same but on the right.
    unsigned int mode;
    Left left;
    int top;  // of the text at (20, 3)
    int size;
    uint32_t corner;  // pixel at the top-left corner of the box
  };
  // Text is glyphs only: the background colour (red here) shows nowhere but in
  // the box of inverse text.
  const Case cases[] = {
      {0, Left::AtX, 3, 20, kWhite},          {0x40, Left::Centred, 3, 20, kWhite},
      {0x200, Left::Right, 3, 20, kWhite},    {0x10, Left::AtX, 3, 20, kBlue},  // inverse: blue box
      {0x100, Left::AtX, 3, 20, kWhite},                                        // transparent: no box
      {0x110, Left::AtX, 3, 20, kBlue},                                         // inverse always has its box
      {0x01, Left::AtX, 3 * 24, 20, kWhite},                                    // y is a row
      {0x11, Left::AtX, 3 * 24, 20, kBlue},                                     // an inverse row
      {0x400, Left::AtX, 3, 30, kWhite},                                        // the font of lcdSetFontExt
      {0x2500, Left::AtX, 3, 30, kWhite},                                       // what the screens draw with
      {1088, Left::Centred, 3, 30, kWhite},   {1536, Left::Right, 3, 30, kWhite},
      {0x801, Left::AtX, 3 * 24, 20, kWhite},
  };
  for (const Case& c : cases) {
    // Cleared in white but drawn with red set, so that any background painted by the text call
    // would show as a red corner.
    lcdSetBgColor(kWhite);
    lcdCls();
    lcdSetBgColor(kRed);
    ASSERT_EQ(lcdDisplay(20, 3, c.mode, "Mm"), 0);
    lcdFlip();
    Box box = BoxOf("Mm");
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ": " << Items());
    ASSERT_GT(box.w, 0);
    // Centring uses the space from x to the right edge, not the whole width: a box 40 wide goes to
    // 20 + 260 / 2 = 150. Right alignment ignores x and gives 280.
    int left = c.left == Left::AtX ? 20 : c.left == Left::Centred ? 20 + (320 - 20 - box.w) / 2 : 320 - box.w;
    EXPECT_EQ(box.x, left);
    EXPECT_EQ(box.y, c.top);
    EXPECT_NE(Items().find("\"size\":" + std::to_string(c.size) + ","), std::string::npos);
    EXPECT_EQ(At(Screen(), box.x, box.y), c.corner);
  }

  // Each line of a text starts one font height lower.
  lcdSetBgColor(kWhite);
  lcdCls();
  lcdDisplay(5, 5, 0, "a\nb");
  lcdFlip();
  // The frame writes the line break as an escape, so the search text has to hold the escape as
  // well.
  Box two = BoxOf("a\\u000ab");
  int height = 0;
  IDirectFBFont* line = dfb_get_font_by_file(kFont, 20, 0);
  ASSERT_NE(line, nullptr);
  // The line height is asked of the same font at the same size, so the test does not rest on a
  // measured number.
  line->GetHeight(line, &height);
  EXPECT_EQ(two.y, 5);
  EXPECT_EQ(two.h, 2 * height);
  EXPECT_EQ(lcdDisplay(0, 0, 0, nullptr), -1);
}

TEST_F(LcdTest, glyphs_are_drawn_in_the_foreground_colour) {
  ASSERT_EQ(lcdSetFont(kBoldFont, "GBK", 0, 40, 0), 0);
  lcdSetFgColor(kRed);
  lcdDisplay(10, 10, 0x100, "\xE2\x96\x88");  // a full block: solid glyph
  lcdFlip();
  Box box = BoxOf("\xE2\x96\x88");
  ASSERT_GT(box.w, 0);
  PngImage screen = Screen();
  // Counts exact red only. A quarter of the box is enough, because the glyph need not fill its box
  // and blended edge pixels are not counted.
  int red = 0;
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) red += At(screen, x, y) == kRed;
  EXPECT_GT(red, box.w * box.h / 4);
}

TEST_F(LcdTest, clearing_uses_the_background_colour_made_opaque) {
  lcdDrawRect(0, 0, 320, 216, kRed, kRed);
  lcdSetBgColor(0x00FF0000);  // green with no opacity still clears to green
  // Both rows are included: 2 to 3 covers pixel rows 48 to 95, so 47 and 96 stay red.
  lcdClrLine(2, 3);
  lcdClrRect(300, 0, 10, 10);
  lcdFlip();
  PngImage screen = Screen();
  EXPECT_EQ(At(screen, 0, 47), kRed);
  EXPECT_EQ(At(screen, 0, 48), kGreen);
  EXPECT_EQ(At(screen, 319, 95), kGreen);
  EXPECT_EQ(At(screen, 0, 96), kRed);
  EXPECT_EQ(At(screen, 305, 5), kGreen);
  EXPECT_EQ(At(screen, 299, 5), kRed);

  lcdSetBgColor(kBlue);
  lcdCls();
  lcdFlip();
  screen = Screen();
  EXPECT_EQ(At(screen, 0, 0), kBlue);
  EXPECT_EQ(At(screen, 319, 215), kBlue);
  EXPECT_EQ(screen.at(0, 0), kStatusBar);
}

TEST_F(LcdTest, status_bar_icons_show_at_once) {
  lcdFlip();
  // Icons run from 1 to 15; the numbers just outside are refused and must not appear in the list
  // of the frame.
  EXPECT_EQ(lcdSetIcon(2, 1), 0);
  EXPECT_EQ(lcdSetIcon(8, 1), 0);
  EXPECT_EQ(lcdSetIcon(0, 1), -1);
  EXPECT_EQ(lcdSetIcon(16, 1), -1);
  EXPECT_EQ(lcdLight(2), 0);
  std::string frame = pc::frame_command("");
  EXPECT_NE(frame.find("\"light\":2,\"icons\":[2,8],"), std::string::npos) << frame;
  PngImage screen = Screen();
  // Icon n sits in slot n - 1 (20 pixels a slot), without a flip.
  EXPECT_NE(screen.at(3 + 20 + 7, 12), kStatusBar);
  EXPECT_NE(screen.at(3 + 7 * 20 + 7, 12), kStatusBar);
  EXPECT_EQ(screen.at(3 + 2 * 20 + 7, 12), kStatusBar);

  lcdSetIcon(2, 0);
  EXPECT_EQ(Screen().at(3 + 20 + 7, 12), kStatusBar);
  EXPECT_NE(pc::frame_command("").find("\"icons\":[8],"), std::string::npos);
}

}  // namespace
