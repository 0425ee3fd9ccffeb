// The generated pictures: every picture the application names exists, decodes at
// its size and is opaque; buttons are drawn where the screens hit-test touches;
// the texts the screens draw over a picture have contrast; the fonts have every
// glyph the labels use (FreeType's own cmap, not DirectFB's); output is repeatable.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "png_image.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

// One rectangle from the manifest. What tag means depends on the map the box is kept in: a text
// colour in boxes, a key in buttons.
struct Box {
  int x, y, w, h, tag;
};

// The generator's own account of what it drew, which the tests compare with the files. The order
// is kept apart because the map sorts by name, while the contact sheet is laid out in drawing
// order.
struct Manifest {
  std::map<std::string, std::pair<int, int>> sizes;        // name -> width, height
  std::vector<std::string> order;                          // names as drawn
  std::vector<std::pair<std::string, std::string>> texts;  // font, visual text
  std::map<std::string, std::vector<Box>> boxes;           // name -> text boxes (tag = fg)
  std::map<std::string, std::vector<Box>> buttons;         // name -> touch buttons (tag = key)
};

// Splits at tabs and keeps empty fields in the middle, but an empty last field is lost: a line
// ending in a tab gives one part fewer. ReadManifest depends on the number of parts, so a text
// line with an empty text is not recorded.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> parts;
  std::stringstream in(line);
  for (std::string part; std::getline(in, part, '\t');) parts.push_back(part);
  return parts;
}

// Takes the lines whose first word and number of fields it knows and skips the rest. A file that
// cannot be opened gives an empty manifest, which the minimum counts in the tests turn into a
// failure. A number field that is not a number makes std::stoi throw.
Manifest ReadManifest(const std::string& path) {
  Manifest m;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f = Split(line);
    if (f.size() == 4 && f[0] == "picture") {
      m.sizes[f[1]] = {std::stoi(f[2]), std::stoi(f[3])};
      m.order.push_back(f[1]);
    }
    // Field 1 is not kept; the glyph test needs just the font and the text.
    if (f.size() == 4 && f[0] == "text") m.texts.push_back({f[2], f[3]});
    if (f.size() == 7 && (f[0] == "box" || f[0] == "button")) {
      // After the kind and the picture's name come x, y, width, height and tag. Boxes and buttons
      // have the same layout, so one parser serves both, and the line's first word picks the map.
      Box b{std::stoi(f[2]), std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5]), std::stoi(f[6])};
      (f[0] == "box" ? m.boxes : m.buttons)[f[1]].push_back(b);
    }
  }
  return m;
}

// Two runs of the generator into separate folders, made once for the suite.
class PicturesTest : public ::testing::Test {
 protected:
  // Runs the real generator as a separate program, since drawing all pictures for each test would
  // be slow. Run a is the one examined; run b exists to be compared with it.
  static void SetUpTestSuite() {
    home_ = new TempHome(false);
    home_->LinkFonts();
    for (const char* run : {"a", "b"}) {
      std::string out = home_->path(run);
      // The single quotes keep a path with blanks in it as one argument when the shell splits the
      // command.
      std::string cmd = "'" + BuildDir() + "/Tools/pictures/make_pictures' --fonts '" + home_->path("fonts") +
                        "' --out '" + out + "/images' --sheet '" + out + "/sheet.png' --manifest '" + out +
                        "/manifest.txt'";
      status_ = std::system(cmd.c_str());
      // Leaves manifest_ null when a run fails. SetUp then fails every test before its body runs,
      // so the bodies can use manifest_ without a check.
      if (status_ != 0) return;
    }
    manifest_ = new Manifest(ReadManifest(home_->path("a/manifest.txt")));
  }
  // Also runs after a failed set-up; deleting a null manifest_ does nothing. The pointers are
  // cleared so that a repeated run of the suite starts afresh.
  static void TearDownTestSuite() {
    delete manifest_;
    delete home_;
    manifest_ = nullptr;
    home_ = nullptr;
  }
  // A fatal failure in SetUp makes GoogleTest skip the test body, which is what protects the
  // bodies from a missing manifest.
  void SetUp() override { ASSERT_EQ(status_, 0) << "make_pictures failed"; }

  static std::string Image(const std::string& name) { return home_->path("a/images/" + name); }

  // Static because GoogleTest builds a new fixture object for each test, while the folder, the
  // manifest and the exit status belong to the whole suite.
  static TempHome* home_;
  static Manifest* manifest_;
  static int status_;
};

TempHome* PicturesTest::home_ = nullptr;
Manifest* PicturesTest::manifest_ = nullptr;
// Starts as a failure, so tests cannot pass if the generator was never started.
int PicturesTest::status_ = -1;

// Relative luminance (0 black .. 1 white) of an 0xRRGGBBAA pixel.
double Luminance(uint32_t p) {
  // The weights add up to 1, so white gives 1 and pure green 0.7152. The lowest byte, alpha, is
  // left out, which is fine for the opaque pictures tested here. The channel values are weighted
  // as stored, without undoing gamma.
  return (0.2126 * (p >> 24 & 0xFF) + 0.7152 * (p >> 16 & 0xFF) + 0.0722 * (p >> 8 & 0xFF)) / 255.0;
}

// Averages the part of the rectangle that lies inside the picture: for a box at x 300, 40 wide, in
// a 320-wide picture, just 20 columns count. With no overlap it returns -1, which no real mean can
// be, so callers can tell it from black.
double MeanLuminance(const PngImage& img, int x, int y, int w, int h) {
  double sum = 0;
  int n = 0;
  for (int yy = std::max(0, y); yy < std::min(img.height, y + h); ++yy)
    for (int xx = std::max(0, x); xx < std::min(img.width, x + w); ++xx, ++n) sum += Luminance(img.at(xx, yy));
  return n == 0 ? -1 : sum / n;
}

// The pictures the screens, menus and flows open, as they name them.
const char* const kNamedPictures[] = {"icon_info.png",
                                      "icon_warning.png",
                                      "icon_error.png",
                                      "MSG_SEND_RECEIVE.png",
                                      "icon_swipe_card.png",
                                      "Error_Printer.png",
                                      "MSG_CHANGE_SHIFT.png",
                                      "MSG_WAITING.png",
                                      "bg.png",
                                      "Msg_Trans_ok.png",
                                      "Error_Card.png",
                                      "ReceiveData.png",
                                      "SendData.png",
                                      "Msg_Waitting_Print.png",
                                      "Config_ok.png",
                                      "Msg_Waitting_Verify.png",
                                      "Msg_Waitting_Reversal.png",
                                      "Error_Found.png",
                                      "Change_Pass_ok.png",
                                      "Error_Config.png",
                                      "Error_Connect.png",
                                      "Error_Password.png",
                                      "Battery_1.png",
                                      "Battery_2.png",
                                      "Battery_3.png",
                                      "Battery_4.png",
                                      "Error_Resp.png",
                                      "Error.png",
                                      "header.png",
                                      "Msg_Watting.png",
                                      "Error_Send.png",
                                      "Error_Receive.png",
                                      "BillAmount.png",
                                      "yesnoreceipt.png",
                                      "Balance.png",
                                      "Display_Ok.png",
                                      "Confirm_DeleteAll.png",
                                      "Confirm_Setting.png",
                                      "Confirm_GetParam.png",
                                      "Confirm_Delete_Reversal.png",
                                      "Voucher_Type.png",
                                      "Exit.png",
                                      "EditBox_1.png",
                                      "GetAmount.png",
                                      "GetPin_Sale.png",
                                      "GetPin_Balance.png",
                                      "GetPin_TopUp.png",
                                      "Report_Date2Date.png",
                                      "GetTrace.png",
                                      "GetRRN.png",
                                      "GetBillId.png",
                                      "GetPaymentId.png",
                                      "GetMobile.png",
                                      "GetPass_Merchant.png",
                                      "GetPass_Manager.png",
                                      "GetPass_New_Merchant.png",
                                      "mainmenu.png",
                                      "mnu_Customer.png",
                                      "mnu_Operator.png",
                                      "ManagerMenu.png",
                                      "ManagerMenu2.png",
                                      "MerchantMenu.png",
                                      "MerchantMenu2.png",
                                      "MerchantMenu3.png",
                                      "ConfigMenu.png",
                                      "ReportMenu.png",
                                      "ReportMenu2.png",
                                      "ReportMenu3.png",
                                      "Receiptmenu.png",
                                      "Settingmenu.png",
                                      "Amount_Voucher.png",
                                      "Account_Menu.png",
                                      "Account_Menu2.png",
                                      "IPmenu.png",
                                      "Portmenu.png",
                                      "sslmenu.png",
                                      "Receipt1Setting.png",
                                      "Receipt2Setting.png",
                                      "ReceiptBillSetting.png",
                                      "Keyboard_Sound.png",
                                      "AP.png",
                                      "Report_100.png",
                                      "Report_Detail.png",
                                      "Info.png",
                                      "Info_2.png",
                                      "Loading.png",
                                      "ads0.png",
                                      "ads1.png",
                                      "ads2.png",
                                      "ads3.png",
                                      "logo.png"};

TEST_F(PicturesTest, every_picture_the_application_names_is_generated) {
  // A set joins the fixed list with the names found in the source, so a name in both is checked
  // once and a newly used picture is covered without touching the list.
  std::set<std::string> wanted(std::begin(kNamedPictures), std::end(kNamedPictures));
  // And whatever the source tree names today.
  const std::regex literal("\"\\.\\./images/([^\"]+\\.png)\"");
  for (const auto& entry : fs::recursive_directory_iterator(SourceDir() + "/Source")) {
    if (!entry.is_regular_file()) continue;
    std::string text = ReadFileBytes(entry.path().string());
    // The match iterator points into text, so the file's contents need a named string that lives
    // through the loop. Group 1 is the file name without its ../images/ folder, the form the
    // manifest uses.
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) wanted.insert((*it)[1]);
  }
  // Checks table and disk separately, to tell a picture that was never defined from one that was
  // defined but not written.
  for (const std::string& name : wanted) {
    EXPECT_TRUE(manifest_->sizes.count(name)) << name << " is not in the table";
    EXPECT_TRUE(fs::is_regular_file(Image(name))) << name << " was not written";
  }
}

TEST_F(PicturesTest, pictures_decode_at_their_sizes_and_are_opaque) {
  const std::map<std::string, std::pair<int, int>> fixed = {{"header.png", {320, 35}}, {"ads0.png", {320, 220}},
                                                            {"ads3.png", {320, 220}},  {"AP.png", {20, 20}},
                                                            {"bg.png", {320, 216}},    {"EditBox_1.png", {300, 47}}};
  // Guards the loop below, which would pass with nothing checked if the manifest were empty.
  ASSERT_GT(manifest_->sizes.size(), 90u);
  for (const auto& [name, size] : manifest_->sizes) {
    PngImage img = ReadPng(Image(name));
    ASSERT_FALSE(img.empty()) << name;
    // Two comparisons in a row: the decoded file with the size the manifest claims, then, for a
    // few names, that size with the one the layout relies on. The second catches a generator that
    // is consistent but wrong.
    EXPECT_EQ(std::make_pair(img.width, img.height), size) << name;
    auto f = fixed.find(name);
    if (f != fixed.end()) {
      EXPECT_EQ(size, f->second) << name;
    }
    bool opaque = true;
    // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. The loop
    // stops at the first pixel that is not fully opaque.
    for (size_t i = 3; i < img.rgba.size() && opaque; i += 4) opaque = img.rgba[i] == 0xFF;
    EXPECT_TRUE(opaque) << name;
  }
  for (const char* name : kNamedPictures) {
    std::string n = name;
    // Leaves out the pictures with fixed sizes of their own, the logo, and the names that begin
    // with ads; rfind with position 0 is a test for a prefix.
    if (fixed.count(n) || n == "logo.png" || n.rfind("ads", 0) == 0) continue;
    // Indexing a map with an unknown name inserts a size of 0 x 0, so a missing picture fails here
    // too, and does not crash.
    EXPECT_EQ(manifest_->sizes[n], std::make_pair(320, 216)) << n << " is drawn over the whole screen";
  }
}

TEST_F(PicturesTest, generation_is_deterministic) {
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(home_->path("a"))) {
    if (!entry.is_regular_file()) continue;
    // The path relative to run a finds the same file in run b, whatever the depth, so pictures,
    // sheet and manifest are all compared byte for byte.
    std::string rel = fs::relative(entry.path(), home_->path("a")).string();
    EXPECT_EQ(ReadFileBytes(entry.path().string()), ReadFileBytes(home_->path("b/" + rel))) << rel;
    ++files;
  }
  // Shows that the walk really covered the output: one file for each picture and the two others,
  // with no stray files among them.
  EXPECT_EQ(files, manifest_->sizes.size() + 2);  // with the sheet and the manifest
}

TEST_F(PicturesTest, contact_sheet_holds_every_picture) {
  PngImage sheet = ReadPng(home_->path("a/sheet.png"));
  ASSERT_FALSE(sheet.empty());
  // Six cells a row, each 336 x 252.
  EXPECT_EQ(sheet.width, 6 * 336 + 8);
  // Adding 5 before dividing by 6 rounds the rows up: 91 pictures, for example, need 16 rows, so
  // the sheet is 16 * 252 + 8 = 4040 high. The 8 is the margin that also offsets the first cell.
  EXPECT_EQ(sheet.height, static_cast<int>((manifest_->sizes.size() + 5) / 6) * 252 + 8);
  for (size_t i = 0; i < manifest_->order.size(); ++i) {
    PngImage img = ReadPng(Image(manifest_->order[i]));
    // Works out the cell from the drawing order, left to right and then down: picture 7 is in
    // column 1 of row 1, so its corner is at x 344, y 260.
    int x = 8 + static_cast<int>(i % 6) * 336, y = 8 + static_cast<int>(i / 6) * 252;
    // The two opposite corners and the centre are enough to notice a picture that is missing,
    // shifted, scaled or in the wrong cell, without comparing every pixel.
    for (auto [px, py] : {std::make_pair(0, 0), std::make_pair(img.width / 2, img.height / 2),
                          std::make_pair(img.width - 1, img.height - 1)})
      EXPECT_EQ(sheet.at(x + px, y + py), img.at(px, py)) << manifest_->order[i];
  }
}

// The question screens answer 1 on the right button and 0 on the left; each
// button is drawn 24 pixels above its touch rectangle, its coloured pill at the
// bottom: the pill's colour (green yes, red no, ...) must lie inside the drawn
// rectangle, and the gap between the buttons holds the page colour.
TEST_F(PicturesTest, buttons_are_drawn_over_their_touch_rectangles) {
  struct Case {
    const char* picture;
    int x, y, w, h;  // touch rectangle
    // 0xRRGGBB without alpha, so the pixel read from the picture is shifted right by 8 before the
    // two are compared.
    uint32_t colour;
  };
  const Case cases[] = {
      {"BillAmount.png", 152, 108, 150, 121, 0x2E7D32},
      {"BillAmount.png", 0, 108, 150, 121, 0xC62828},
      {"Confirm_DeleteAll.png", 152, 108, 150, 121, 0x2E7D32},
      {"Display_Ok.png", 0, 108, 150, 121, 0xC62828},
      {"Voucher_Type.png", 160, 108, 150, 121, 0x5E35B1},
      {"Voucher_Type.png", 0, 108, 150, 121, 0x00796B},
      {"Exit.png", 0, 108, 150, 121, 0xE65100},
      {"Exit.png", 160, 108, 150, 121, 0xC62828},
  };
  for (const Case& c : cases) {
    PngImage img = ReadPng(Image(c.picture));
    ASSERT_FALSE(img.empty()) << c.picture;
    // The last drawn row's limit, cut off at the picture's height. For a touch rectangle at y 108
    // and 121 high it is 108 - 24 + 121 = 205, so the cut at 216 does not act for the cases
    // listed.
    int bottom = std::min(216, c.y - 24 + c.h);
    // Right end of the pill, clear of its label.
    uint32_t p = img.at(c.x + c.w - 16, bottom - 29) >> 8;
    EXPECT_EQ(p, c.colour) << c.picture << " button at " << c.x;
    // Just below the drawn rectangle's top the button's border shows; above it the page.
    EXPECT_NE(img.at(c.x + c.w / 2, c.y - 24 + 4) >> 8, img.at(c.x + c.w / 2, c.y - 24 - 2) >> 8) << c.picture;
  }
  PngImage yes = ReadPng(Image("yesnoreceipt.png"));
  // The left button ends at x 149 and the right one starts at 152, so column 151 belongs to
  // neither. At y 20 it is above both, as they are drawn from y 84, which gives the page colour to
  // compare with.
  EXPECT_EQ(yes.at(151, 150) >> 8, yes.at(151, 20) >> 8) << "the gap between the buttons is page";

  // The manifest's buttons are the rectangles the screens test.
  const auto& yn = manifest_->buttons["yesnoreceipt.png"];
  // A fatal check, because the next lines index both entries. The right-hand button comes first in
  // the manifest, then the left-hand one.
  ASSERT_EQ(yn.size(), 2u);
  EXPECT_EQ(std::make_tuple(yn[0].x, yn[0].y, yn[0].w, yn[0].h), std::make_tuple(152, 108, 150, 121));
  EXPECT_EQ(std::make_tuple(yn[1].x, yn[1].y, yn[1].w, yn[1].h), std::make_tuple(0, 108, 150, 121));
  const auto& menu = manifest_->buttons["mainmenu.png"];
  ASSERT_EQ(menu.size(), 4u);
  // Each row is x, y, width, height and key, in the manifest's order, which puts key 4 before key
  // 3. The right-hand tiles reach x 340, past the 320-pixel picture, so these are touch areas and
  // not drawn outlines.
  const int quads[4][5] = {{170, 0, 170, 120, 1}, {0, 0, 170, 120, 2}, {0, 130, 170, 90, 4}, {170, 130, 170, 90, 3}};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(std::make_tuple(menu[i].x, menu[i].y, menu[i].w, menu[i].h, menu[i].tag),
              std::make_tuple(quads[i][0], quads[i][1], quads[i][2], quads[i][3], quads[i][4]));
  // The tiles are drawn 24 pixels up: a tile's colour at drawn (250, 50) and none in the gap at drawn y 100.
  PngImage main = ReadPng(Image("mainmenu.png"));
  // Moved up by 24, the upper tiles end at y 96 and the lower ones start at 106, so y 100 is in
  // the gap. The last check reads that gap in both columns and expects one colour.
  EXPECT_NE(main.at(250, 50), main.at(250, 100));
  EXPECT_EQ(main.at(250, 100), main.at(165, 100));
}

// Light under black, red and coloured texts, dark under white ones.
TEST_F(PicturesTest, texts_the_screens_draw_have_contrast) {
  // Counts the boxes really measured. Those outside the picture are skipped, so without a minimum
  // at the end the test could pass having checked nothing.
  size_t checked = 0;
  for (const auto& [name, boxes] : manifest_->boxes) {
    PngImage img = ReadPng(Image(name));
    ASSERT_FALSE(img.empty()) << name;
    for (const Box& b : boxes) {
      // The picture holds just the background here, as the screens draw these texts later; the
      // mean is therefore what the text will stand on. Being a mean, it judges the box as a whole
      // and not single pixels.
      double l = MeanLuminance(img, b.x, b.y, b.w, b.h);
      if (l < 0) continue;  // wholly outside the picture
      // The tag is the text's colour: 2 is white and needs a dark ground, 6 is red, and the others
      // are treated as dark and need a light one. Values from 0.35 to 0.65 are refused for every
      // colour.
      if (b.tag == 2) {
        EXPECT_LT(l, 0.35) << name << " white text at " << b.x << "," << b.y;
      } else if (b.tag == 6) {
        // Red shows on either; the message screens put it on their dark part.
        EXPECT_TRUE(l < 0.35 || l > 0.65) << name << " red text at " << b.x << "," << b.y << ": " << l;
      } else {
        EXPECT_GT(l, 0.65) << name << " dark text at " << b.x << "," << b.y;
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 100u);
  // Message pictures and the background are dark from y 130 down.
  for (const char* name : {"icon_error.png", "Msg_Trans_ok.png", "Error_Password.png", "bg.png", "Error_Send.png"}) {
    PngImage img = ReadPng(Image(name));
    // 130 + 86 = 216, so the dark part is measured down to the last row of the picture. The light
    // part is the top 40 rows, where the black titles go.
    EXPECT_LT(MeanLuminance(img, 0, 130, 320, 86), 0.2) << name;
    EXPECT_GT(MeanLuminance(img, 0, 0, 320, 40), 0.8) << name;
  }
  // A titled message draws its title over the kind's picture: the picture leaves
  // the title's rows plain.
  for (const char* name : {"icon_warning.png", "Error_Printer.png", "Error_Password.png", "Battery_2.png",
                           "icon_swipe_card.png", "Msg_Trans_ok.png"}) {
    PngImage img = ReadPng(Image(name));
    int marked = 0;
    // 37 rows cover the title box, which starts at y 2 and is 35 high. Every pixel there is
    // compared with the top left one, so a single pixel of another colour fails the picture.
    for (int y = 0; y < 37; ++y)
      for (int x = 0; x < 320; ++x) marked += img.at(x, y) != img.at(0, 0);
    EXPECT_EQ(marked, 0) << name;
  }
}

TEST_F(PicturesTest, fonts_have_a_glyph_for_every_code_point_drawn) {
  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  // Keeps one face per font file, as many texts share a font and opening the file for each text
  // would be wasteful.
  std::map<std::string, FT_Face> faces;
  size_t codepoints = 0;
  ASSERT_GT(manifest_->texts.size(), 200u);
  for (const auto& [font, text] : manifest_->texts) {
    // A reference to the map's entry, which the map creates as null on first use. FT_New_Face
    // writes the opened face straight into the map through it.
    FT_Face& face = faces[font];
    if (face == nullptr) {
      ASSERT_EQ(FT_New_Face(lib, home_->path("fonts/" + font).c_str(), 0, &face), 0) << font;
    }
    for (size_t i = 0; i < text.size();) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      // The first byte of a UTF-8 sequence gives its length: below 0x80 one byte, below 0xE0 two,
      // below 0xF0 three, otherwise four.
      int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      // The mask keeps the first byte's payload bits. For EF BA 8E the length is 3 and the mask
      // 0x0F, leaving 0xF; the loop below adds six bits for each further byte, giving 0x3FA and
      // then 0xFE8E.
      uint32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
      // The second condition stops at the end of the string, so a sequence that is cut short is
      // not read past its end.
      for (int k = 1; k < len && i + static_cast<size_t>(k) < text.size(); ++k)
        cp = cp << 6 | (static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0x3F);
      // FreeType returns glyph index 0 for a character the font does not map, which would be drawn
      // as the missing-glyph shape.
      EXPECT_NE(FT_Get_Char_Index(face, cp), 0u) << font << " lacks U+" << std::hex << cp << " in " << text;
      i += static_cast<size_t>(len);
      ++codepoints;
    }
  }
  // Shows that the decoding loop ran over a real amount of text and not over a few empty strings.
  EXPECT_GT(codepoints, 2000u);
  // Faces belong to the library object, so they are released before it.
  for (auto& [font, face] : faces) FT_Done_Face(face);
  FT_Done_FreeType(lib);
}

// Labels reach the fonts in visual order: a Farsi caption's letters are
// presentation forms (shaped), and the first letter drawn is the last one read.
TEST_F(PicturesTest, farsi_labels_are_drawn_shaped_in_visual_order) {
  // One known label has to turn up in its exact drawn form. Without it, the check for unshaped
  // letters would also pass on a manifest with no Farsi in it.
  bool found = false;
  for (const auto& [font, text] : manifest_->texts) {
    // "خطا" (error): shaped and reversed, it starts with final alef U+FE8E.
    if (text == "\xEF\xBA\x8E\xEF\xBB\x84\xEF\xBA\xA7") found = true;
    // D8 A7 is U+0627, the plain alef as typed; shaping replaces it by a presentation form such as
    // U+FE8E. D8 can only begin a UTF-8 sequence, so the byte search cannot match across two
    // characters.
    EXPECT_EQ(text.find("\xD8\xA7"), std::string::npos) << "unshaped alef in " << text;
  }
  EXPECT_TRUE(found);
}

}  // namespace
