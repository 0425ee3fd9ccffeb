// The font cache of the DirectFB helpers: one font per file and pixel size, fonts
// looked up by name in the home's fonts folder, fonts the display holds outliving
// their cache entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "dfb.h"
#include "display_internal.h"
#include "lcd.h"
#include "temp_home.h"

namespace {

// Checks the font cache behind the dfb calls and how the display uses its fonts. Fonts are created
// by file and pixel size, looked up by pointer comparison, and removed again. The cache outlives a
// single test, so the tests destroy the fonts they created. The last test draws with fonts already
// dropped from the cache and reads the frame description to see which ones were used.
const char* const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kOther = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The height comes back through the pointer; the 0 set first stays if the call does not write it.
int Height(IDirectFBFont* font) {
  int h = 0;
  font->GetHeight(font, &h);
  return h;
}

TEST(DfbFonts, cache_gives_one_font_per_file_and_size) {
  TempHome home(false);
  ASSERT_NE(dfb_get_directfb(), nullptr);
  EXPECT_EQ(dfb_get_directfb(), dfb_get_directfb());

  IDirectFBFont* a = dfb_create_font(kFont, 17, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(dfb_create_font(kFont, 17, 0), a);
  EXPECT_EQ(dfb_get_font_by_file(kFont, 17, 0), a);
  // This lookup goes by size alone, whatever the file.
  EXPECT_EQ(dfb_get_font(17, 0), a);

  IDirectFBFont* bigger = dfb_create_font(kFont, 34, 0);
  ASSERT_NE(bigger, nullptr);
  EXPECT_NE(bigger, a);
  EXPECT_GT(Height(bigger), Height(a));
  IDirectFBFont* other = dfb_create_font(kOther, 17, 0);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, a);
  EXPECT_EQ(dfb_get_font(17, 0), a) << "the first font of that size";
  // A lookup does not create: size 18 was never asked for, so there is nothing to return.
  EXPECT_EQ(dfb_get_font_by_file(kFont, 18, 0), nullptr);
  EXPECT_EQ(dfb_get_font_by_file(nullptr, 17, 0), nullptr);

  EXPECT_EQ(dfb_destroy_font(a), 0);
  EXPECT_EQ(dfb_get_font_by_file(kFont, 17, 0), nullptr);
  // With the first font gone, the other one of size 17 takes its place in the lookup by size.
  EXPECT_EQ(dfb_get_font(17, 0), other);
  EXPECT_EQ(dfb_destroy_font(a), -1) << "not in the cache any more";
  EXPECT_EQ(dfb_destroy_font(nullptr), -1);
  // Only checked for being usable, since a new font may get the same address as the destroyed one.
  IDirectFBFont* again = dfb_create_font(kFont, 17, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_GT(Height(again), 0);

  for (IDirectFBFont* f : {again, bigger, other}) EXPECT_EQ(dfb_destroy_font(f), 0);
}

TEST(DfbFonts, missing_path_is_found_by_name_in_the_home_fonts_folder) {
  TempHome home(false);
  // A platform font path this PC does not have (as arialnb on a PC without ./setup).
  const char* absent = "/usr/share/fonts/qel-absent-platform-font.ttf";
  // The test makes sense only if the path really is missing, otherwise the search in the home
  // folder would not be reached.
  ASSERT_EQ(access(absent, F_OK), -1);
  ASSERT_EQ(symlink(kFont, home.path("fonts/qel-absent-platform-font.ttf").c_str()), 0);
  ASSERT_EQ(symlink(kOther, home.path("fonts/courbd.ttf").c_str()), 0);

  IDirectFBFont* system = dfb_create_font(absent, 32, 0);
  ASSERT_NE(system, nullptr);
  // The entry is filed under the path that was asked for, not under the place where the file was
  // found.
  EXPECT_EQ(dfb_get_font_by_file(absent, 32, 0), system);
  IDirectFBFont* relative = dfb_create_font("../fonts/courbd.ttf", 26, 0);
  ASSERT_NE(relative, nullptr);
  EXPECT_EQ(dfb_create_font("../fonts/none.ttf", 26, 0), nullptr);
  EXPECT_EQ(dfb_create_font("/usr/share/fonts/none.ttf", 26, 0), nullptr);
  // The file exists, so the refusal comes from the size of 0.
  EXPECT_EQ(dfb_create_font(kFont, 0, 0), nullptr);
  EXPECT_EQ(dfb_destroy_font(system), 0);
  EXPECT_EQ(dfb_destroy_font(relative), 0);
}

TEST(DfbFonts, display_keeps_its_fonts_after_they_leave_the_cache) {
  TempHome home(false);
  ASSERT_EQ(lcdSetFont(kFont, "GBK", 0, 23, 0), 0);
  IDirectFBFont* ext = dfb_create_font(kOther, 29, 0);
  ASSERT_EQ(lcdSetFontExt(ext, 1024), 0);
  // A failed change must keep the font set before; the frame at the end still shows size 23.
  EXPECT_EQ(lcdSetFont("../fonts/none.ttf", "GBK", 0, 23, 0), -1);

  // Start-up drops cached fonts by size while the display may hold them.
  EXPECT_EQ(dfb_destroy_font(dfb_get_font_by_file(kFont, 23, 0)), 0);
  EXPECT_EQ(dfb_destroy_font(ext), 0);
  lcdCls();
  EXPECT_EQ(lcdDisplay(0, 0, 0, "line font"), 0);
  // The third argument is the number under which the second font was set, so this line must use it
  // and not the line font.
  EXPECT_EQ(lcdDisplay(0, 40, 1024, "ext font"), 0);
  lcdFlip();
  std::string frame = pc::frame_command("");
  // The comma after the size is part of the search, so 23 cannot match the start of a longer
  // number.
  EXPECT_NE(frame.find(std::string("\"font\":\"") + kFont + "\",\"size\":23,"), std::string::npos) << frame;
  EXPECT_NE(frame.find(std::string("\"font\":\"") + kOther + "\",\"size\":29,"), std::string::npos) << frame;
}

}  // namespace
