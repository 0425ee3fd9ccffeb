// The merchant and support information screens on the headless display (rows,
// fonts, places, the values they read and how long they stay up on the platform
// clock) and the two configuration printouts as the PC printer keeps them (the
// canvas's text record beside each PNG), each followed by the footer printout.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ConfigPrintout.h"
#include "InfoScreens.h"
#include "PrintCanvas.h"
#include "QELUIDisplay.h"
#include "RecordFiles.h"
#include "ReleaseName.h"
#include "VisualText.h"
#include "config.h"
#include "frame_items.h"
#include "png_image.h"
#include "print_record.h"
#include "screen_keys.h"
#include "sys.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

bool Legacy() { return std::string(ReleaseName()) == "QELPOS-legacy"; }

const char* const kKoodak = "../fonts/koodakbd.ttf";
const char* const kCourier = "../fonts/courbd.ttf";

std::string Visual(const std::string& logical) { return ToVisualText(logical.c_str()); }

int FontHeight(const char* file, int size) {
  int h = 0;
  IDirectFBFont* font = DispLoadFont(file, size);
  font->GetHeight(font, &h);
  return h;
}

void Put(const char* key, const std::string& value) { PutCfgData(key, value.data(), (int)value.size()); }

// One row item of an information screen: the text, its box (x, y, width) and
// the font it is drawn in; the box height is always that of koodakbd 22.
struct Item {
  std::string text;
  int boxX, boxY, boxW;
  const char* font;
  int size;
  int align;  // 0 left, 2 right
};

int TextWidth(const char* file, int size, const std::string& text) {
  int w = 0;
  IDirectFBFont* font = DispLoadFont(file, size);
  font->GetStringWidth(font, text.c_str(), -1, &w);
  return w;
}

// A value wider than its box at the size asked is drawn with the largest smaller
// size of its font that fits (the merchant number in koodakbd 19 would run into
// its label's box otherwise), centred on the box's line as the asked size is.
void ExpectItems(const Frame& f, const std::vector<Item>& want) {
  std::vector<FrameItem> texts = f.texts();
  ASSERT_EQ(texts.size(), want.size());
  int H = FontHeight(kKoodak, 22);
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    const Item& w = want[i];
    const FrameItem& t = texts[i];
    EXPECT_EQ(t.text, w.text);
    EXPECT_LE(t.size, w.size);
    EXPECT_EQ(t.size<w.size, TextWidth(w.font, w.size, w.text)> w.boxW) << "smaller only when too wide";
    if (t.size < w.size) {
      EXPECT_LE(TextWidth(w.font, t.size, w.text), w.boxW);
      EXPECT_GT(TextWidth(w.font, t.size + 1, w.text), w.boxW) << "the largest size that fits";
    }
    EXPECT_EQ(t.fg, 0x000000FFu) << "black on the light panel";
    EXPECT_EQ(fs::path(t.font).filename(), fs::path(w.font).filename());
    EXPECT_EQ(t.at_y, w.boxY + (H - FontHeight(w.font, t.size)) / 2);
    if (w.align == 0) {
      EXPECT_EQ(t.at_x, w.boxX);
    } else if (!w.text.empty()) {
      EXPECT_NEAR(t.x + t.w, w.boxX + w.boxW, 1);
    }
  }
}

class InfoScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::internal::CaptureStdout();
    Journal_Init();
    InitPrintCanvas();
    testing::internal::GetCapturedStdout();
  }
  // Frame of screen, left with Esc.
  static Frame ShownThenEsc(void (*screen)()) {
    ScreenThread thread(screen);
    thread.WaitShown();
    Frame f = ParseFrame(FrameJson());
    PressKey("esc");
    thread.Join();
    return f;
  }
  ScreenHome screen_{50};
};

TEST_F(InfoScreens, merchant_screen_rows_with_and_without_an_active_sheba_account) {
  const std::string sheba = "IR820540102680020817909002";
  struct Case {
    const char* active;  // SHEBA.ACTIVE, nullptr for none
    std::string shown;
  } cases[] = {{nullptr, ""}, {"0", ""}, {"2", sheba}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.active ? c.active : "no SHEBA.ACTIVE");
    Put("SHEBA._2.ID", sheba);
    if (c.active) Put("SHEBA.ACTIVE", c.active);
    Frame f = ShownThenEsc(ShowMerchantInfo);
    EXPECT_EQ(f.pictures().size(), 1u);
    EXPECT_EQ(f.pictures()[0].file, "../images/Info_2.png");
    int H = FontHeight(kKoodak, 22);
    ExpectItems(f, {
                       {Visual("تلفن:"), 160, H + 30, 145, kKoodak, 19, 2},
                       {Visual("تهران"), 15, H + 30, 145, kKoodak, 19, 0},
                       {Visual("ترمینال:"), 160, 2 * H + 40, 145, kKoodak, 19, 2},
                       {"12345678", 15, 2 * H + 40, 145, kKoodak, 19, 0},
                       {Visual("پذیرنده:"), 160, 3 * H + 50, 145, kKoodak, 19, 2},
                       {"000000000012345", 15, 3 * H + 45, 145, kKoodak, 19, 0},
                       {Visual(" دستگاه:"), 160, 4 * H + 55, 145, kKoodak, 19, 2},
                       {"TELMAR5390", 15, 4 * H + 55, 145, kCourier, 20, 0},
                       {Visual(" شبا:"), 160, 5 * H + 65, 145, kKoodak, 22, 2},
                       {c.shown, 15, 5 * H + 60, 145, kCourier, 16, 0},
                   });
  }
}

TEST_F(InfoScreens, support_screen_rows_and_the_serial_number_padded_to_twelve) {
  // The earlier release has no call-centre key: it shows its fixed number, and
  // its own build date and version.
  Put("RECEIPT.HEADER.CALLCENTER", "021-99999999");
  const std::string callCentre = Legacy() ? "000-00000000" : "021-99999999";
  const std::string build = Legacy() ? "1401/05/30-VEK1.1.5" : "1403/06/12-VEK1.1.6";
  Put("TERMINAL.PSP", "پرداخت نوین");
  WriteFileBytes(screen_.home().path("keys/identity.txt"), "SERIAL=1234567890\n");
  Frame f = ShownThenEsc(ShowSupportInfo);
  ASSERT_EQ(f.pictures().size(), 1u);
  EXPECT_EQ(f.pictures()[0].file, "../images/Info.png");
  int H = FontHeight(kKoodak, 22);
  ExpectItems(f, {
                     {Visual("نام سوییچ:"), 160, H + 30, 145, kKoodak, 19, 2},
                     {Visual("زیمارود"), 15, H + 30, 145, kKoodak, 19, 0},
                     {Visual("امور مشتریان:"), 160, 2 * H + 40, 145, kKoodak, 19, 2},
                     {callCentre, 15, 2 * H + 40, 145, kKoodak, 19, 0},
                     {":PSP", 160, 3 * H + 45, 145, kCourier, 20, 2},
                     {Visual("پرداخت نوین"), 15, 3 * H + 45, 145, kKoodak, 19, 0},
                     {Visual("تاریخ -نسخه:"), 160, 4 * H + 55, 145, kKoodak, 19, 2},
                     {build, 15, 4 * H + 55, 145, kCourier, 18, 0},
                     {Visual("سریال:"), 160, 5 * H + 65, 143, kKoodak, 22, 2},
                     {"001234567890", 15, 5 * H + 60, 145, kCourier, 20, 0},
                 });
}

TEST_F(InfoScreens, long_header_line_and_psp_show_their_beginning) {
  // 100 letters (200 bytes): more than a visual-order text takes; each screen
  // shows the first whole letters that fit instead of nothing.
  std::string line;
  for (int i = 0; i < 50; ++i) line += "تن";
  Put("RECEIPT.HEADER.LN2", line);
  Put("TERMINAL.PSP", line);
  std::string shown[2] = {ShownThenEsc(ShowMerchantInfo).texts()[1].text,
                          ShownThenEsc(ShowSupportInfo).texts()[5].text};
  for (const std::string& s : shown) {
    SCOPED_TRACE(s);
    size_t letters = 0;
    for (unsigned char c : s) letters += (c & 0xC0) != 0x80;
    EXPECT_GE(letters, 60u);
    // The first letters, each 2 bytes in the store.
    EXPECT_EQ(s, Visual(line.substr(0, 2 * letters)));
  }
}

TEST_F(InfoScreens, screens_close_by_themselves_or_at_a_key) {
  struct Case {
    void (*screen)();
    uint32_t closes;
  } cases[] = {{ShowMerchantInfo, Legacy() ? 30000u : 20000u}, {ShowSupportInfo, 30000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closes);
    uint32_t start = sysGetTimerCount();
    c.screen();
    uint32_t took = sysGetTimerCount() - start;
    EXPECT_GE(took, c.closes);
    EXPECT_LT(took, c.closes + 5000);

    uint32_t shown = 0, ended = 0;
    ScreenThread thread([&] {
      c.screen();
      ended = sysGetTimerCount();
    });
    thread.WaitShown();
    shown = sysGetTimerCount();
    PressKey("5");
    thread.Join();
    EXPECT_LT(ended - shown, 5000u) << "a key closes the screen";
  }
}

// The text items of a printout, and the height it was flushed with.
std::vector<PrintItem> TextItems(const Printout& p) {
  std::vector<PrintItem> out;
  for (const PrintItem& i : p.items)
    if (i.kind == "text") out.push_back(i);
  return out;
}
int FlushHeight(const Printout& p) {
  return !p.items.empty() && p.items.back().kind == "flush" ? p.items.back().h : -1;
}

// A value-and-label line of a printout: value left (x 0, flag 4), label right (x
// 384, flag 6), in the given font.
struct Line {
  std::string value, label, family;
  int size;
};

// The printed lines from the title on: the title, the time and date line, then
// the value-and-label lines, all in order, each on its own row, ending with the
// flush of the last row without a margin.
void ExpectConfigSlip(const Printout& p, const std::string& title, const std::vector<Line>& lines) {
  std::vector<PrintItem> t = TextItems(p);
  size_t at = 0;
  while (at < t.size() && t[at].text != "------------------------------") ++at;
  ASSERT_LE(at + 4 + 2 * lines.size(), t.size()) << ReadFileBytes(p.txt_path);
  EXPECT_EQ(t[at].flags, 5);
  const PrintItem& head = t[at + 1];
  EXPECT_EQ(head.text, Visual(title));
  EXPECT_EQ(head.family, "titr");
  EXPECT_EQ(head.size, 32);
  EXPECT_EQ(head.flags, 5);
  EXPECT_EQ(head.x, 192);
  // The clock set by the test: 2024-09-02 10:15.
  const PrintItem& time = t[at + 2];
  const PrintItem& date = t[at + 3];
  EXPECT_EQ(time.text.substr(0, 6), "10:15:");
  EXPECT_EQ(time.flags, 4);
  EXPECT_EQ(date.text, "1403/06/12");
  EXPECT_EQ(date.flags, 6);
  EXPECT_EQ(date.x, 384);
  EXPECT_EQ(date.family, "yekan");
  EXPECT_GT(time.y, head.y);
  int lastY = time.y;
  size_t i = at + 4;
  for (const Line& l : lines) {
    SCOPED_TRACE(l.label);
    ASSERT_LT(i + 1, t.size());
    const PrintItem& value = t[i];
    const PrintItem& label = t[i + 1];
    EXPECT_EQ(value.text, l.value);
    EXPECT_EQ(value.flags, 4);
    EXPECT_EQ(value.x, 0);
    EXPECT_EQ(label.text, Visual(l.label));
    EXPECT_EQ(label.flags, 6);
    EXPECT_EQ(label.x, 384);
    EXPECT_EQ(value.family, l.family);
    EXPECT_EQ(value.size, l.size);
    EXPECT_EQ(label.y, value.y);
    EXPECT_GT(value.y, lastY);
    lastY = value.y;
    i += 2;
  }
  EXPECT_EQ(i, t.size()) << "nothing after the last line";
  // No margin: the flush ends where the next line would start.
  int step = t[t.size() - 2].y - t[t.size() - 4].y;
  EXPECT_EQ(FlushHeight(p), lastY + step);
  EXPECT_EQ(p.png().height, FlushHeight(p));
}

// The report footer printout: the separator first, and a margin below its last
// line.
void ExpectFooter(const Printout& p) {
  std::vector<PrintItem> t = TextItems(p);
  ASSERT_FALSE(t.empty()) << p.txt_path;
  EXPECT_EQ(t[0].text, "------------------------------");
  EXPECT_GT(FlushHeight(p), t.back().y + 60);
}

TEST_F(InfoScreens, configuration_printouts_then_the_footer_printout) {
  sysSetTime((const uint8_t*)"\x24\x09\x02\x10\x15\x00");
  WriteFileBytes(screen_.home().path("keys/identity.txt"), "SERIAL=1234567890\n");
  std::string printer = screen_.home().path("printer");
  testing::internal::CaptureStdout();
  PrintConfigSuccess("11111111", "000000000011111");
  testing::internal::GetCapturedStdout();
  std::vector<Printout> out = ReadPrintouts(printer);
  ASSERT_EQ(out.size(), 2u);
  // The earlier release has no card reader code line.
  std::vector<Line> success = {{"11111111", "پایانه قدیم", "yekan", 27},
                               {"000000000011111", "پذیرنده قدیم", "yekan", 27},
                               {"12345678", "پایانه جدید", "yekan", 27},
                               {"000000000012345", "پذیرنده جدید", "yekan", 27}};
  if (!Legacy()) success.push_back({"1", "کد کارتخوان", "yekan", 27});
  ExpectConfigSlip(out[0], "*پیکربندی موفق*", success);
  ExpectFooter(out[1]);

  testing::internal::CaptureStdout();
  PrintDeviceSettings();
  testing::internal::GetCapturedStdout();
  out = ReadPrintouts(printer);
  ASSERT_EQ(out.size(), 4u);
  ExpectConfigSlip(out[2], "*تنظیمات دستگاه*",
                   {{"12345678", "پایانه ", "yekan", 27},
                    {"000000000012345", "پذیرنده ", "yekan", 27},
                    {"TELMAR", "مدل دستگاه", "courbd", 25},
                    {"001234567890", "سریال دستگاه", "courbd", 25},
                    {"127.0.0.1", "آی پی", "yekan", 27},
                    {"8583", "پورت", "yekan", 27}});
  ExpectFooter(out[3]);
  KeepPrintouts(printer, "config_printouts");
}

}  // namespace
