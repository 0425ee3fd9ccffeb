// The picture table. Button rectangles are the ones the screens hit-test; text
// boxes are where the screens draw their own texts (light under dark text, dark
// under white text), laid out with the same font heights the screens measure.
#include "picture_table.h"

namespace pictures {

namespace {

// These names are the keys handed to FontSet::Height, which is asked once for each font and size
// pair; the boxes below are placed from the answers.
const char kBold[] = "koodakbd.ttf";
const char kMono[] = "courbd.ttf";

// The two buttons of the question screens: yes on the right, no on the left.
std::vector<Button> YesNo() { return {{152, 108, 150, 121, "بلی", 0, kGreen}, {0, 108, 150, 121, "خیر", 0, kRed}}; }

// Fills the fields a message picture needs and leaves the rest at their defaults. The text boxes
// must agree with darkFrom: white or red lines belong at or below row 130, black ones above it.
// The first caller line starts at the font height plus 110, so it stays on the dark part as long
// as that height is at least 20.
Picture Message(const std::string& name, const std::string& caption, Icon icon, uint32_t accent,
                const std::vector<TextBox>& lines) {
  Picture p;
  p.name = name;
  p.style = Style::Message;
  p.caption = caption;
  p.icon = icon;
  p.accent = accent;
  p.darkFrom = 130;
  p.boxes = lines;
  // A titled message draws its title (black) on the plain top.
  p.boxes.push_back({10, 2, 300, 35, 1});
  return p;
}

// Buttons are in touch coordinates while the boxes are in drawing coordinates, 24 less in y. A
// button at y 108 is therefore drawn from row 84, and that is the figure to compare with a box's
// y.
Picture Question(const std::string& name, const std::string& caption, const std::string& subtitle, uint32_t accent,
                 std::vector<Button> buttons, const std::vector<TextBox>& boxes) {
  Picture p;
  p.name = name;
  p.style = Style::Buttons;
  p.caption = caption;
  p.subtitle = subtitle;
  p.accent = accent;
  p.buttons = std::move(buttons);
  p.boxes = boxes;
  return p;
}

// A field goes into both lists: fields says where the edit box shows, boxes says which text colour
// lies there. For a titled entry the caller passes an empty caption, because the screen writes its
// own title in that place; the title box ends at row 37, inside the 40-row band.
Picture Entry(const std::string& name, const std::string& caption, const std::string& subtitle,
              const std::vector<TextBox>& fields, const std::vector<TextBox>& boxes = {}, bool titled = false) {
  Picture p;
  p.fields = fields;
  p.name = name;
  p.style = Style::Entry;
  p.caption = caption;
  p.subtitle = subtitle;
  p.band = 40;
  p.boxes = boxes;
  p.boxes.insert(p.boxes.end(), fields.begin(), fields.end());
  // A titled entry gets its title from the screen, on the band.
  if (titled) p.boxes.push_back({10, 2, 300, 35, 2});
  return p;
}

// The labels run top right, top left, bottom left, bottom right, so the list does not follow the
// digit keys. Exactly the first four labels are read, without a bounds check, so a shorter list is
// undefined behaviour; unused tiles need a blank entry.
Picture Quadrants(const std::string& name, const std::vector<std::pair<std::string, int>>& labels) {
  // Touch rectangles as x, y, width, height. The upper pair starts at y 0, within the status bar,
  // so only rows 0 to 95 of it fall on the picture; the lower pair is drawn from 130 - 24 = row
  // 106. The right-hand pair reaches x 340, beyond the 320-pixel width.
  static const int kRects[4][4] = {{170, 0, 170, 120}, {0, 0, 170, 120}, {0, 130, 170, 90}, {170, 130, 170, 90}};
  static const uint32_t kColours[4] = {kBlue, kTeal, kOrange, kPurple};
  Picture p;
  p.name = name;
  p.style = Style::Quadrants;
  for (int i = 0; i < 4; ++i)
    p.buttons.push_back({kRects[i][0], kRects[i][1], kRects[i][2], kRects[i][3], labels[static_cast<size_t>(i)].first,
                         labels[static_cast<size_t>(i)].second, kColours[i]});
  return p;
}

// The flags up and down tell whether an earlier or a later page exists, and have to be kept in
// step by hand across the pages of one menu. Rows get fixed places only if the caller fills rowY
// afterwards.
Picture Numbered(const std::string& name, const std::string& caption, const std::vector<Item>& items, bool up,
                 bool down, uint32_t accent = kBlue) {
  Picture p;
  p.name = name;
  p.style = Style::Numbered;
  p.caption = caption;
  p.items = items;
  p.band = 40;
  p.pageUp = up;
  p.pageDown = down;
  p.accent = accent;
  return p;
}

// The ys are the tops of the marker's 20 x 20 places, one for each of the two options. They are
// touched by the screen's own marker, so they are given per picture instead of being worked out
// from a row height.
Picture Marker(const std::string& name, const std::string& on, const std::string& off, int x, std::vector<int> ys) {
  Picture p;
  p.name = name;
  p.style = Style::Marker;
  // Key 0 stands for no digit here; the choice is made with the up and down keys, as the caption
  // tells the user.
  p.items = {{0, on}, {0, off}};
  p.markerX = x;
  p.markerY = std::move(ys);
  p.caption = "انتخاب با کلیدهای بالا و پایین";
  p.boxes = {{10, 2, 300, 40, 1}};
  return p;
}

// The hint travels in subtitle, as Picture has no field of its own for it. Labels may be empty
// when the screen writes both columns itself.
Picture Panel(const std::string& name, const std::string& caption, const std::vector<Item>& labels,
              const std::vector<TextBox>& boxes, const std::string& hint = "") {
  Picture p;
  p.name = name;
  p.style = Style::Panel;
  p.caption = caption;
  p.subtitle = hint;
  p.items = labels;
  p.band = 40;
  p.boxes = boxes;
  return p;
}

// For pictures that need little more than a size and a caption. It adds no text boxes, so a caller
// whose screen writes over the picture must add them before or just after the push.
Picture Simple(const std::string& name, Style style, int w, int h, const std::string& caption,
               uint32_t accent = kBlue) {
  Picture p;
  p.name = name;
  p.style = style;
  p.width = w;
  p.height = h;
  p.caption = caption;
  p.accent = accent;
  return p;
}

}  // namespace

// Builds the whole table afresh on each call. Many boxes are computed from line heights, so the
// fonts passed in must be the ones the screens use; with others, text would land off its light or
// dark ground.
std::vector<Picture> PictureTable(const FontSet& fonts) {
  // Line heights of the fonts the screens lay out with.
  const int fh24 = fonts.Height(kBold, 24);
  const int fh25 = fonts.Height(kBold, 25);
  const int fh26 = fonts.Height(kBold, 26);
  const int fh22 = fonts.Height(kBold, 22);
  const int fh19 = fonts.Height(kBold, 19);
  const int fh16 = fonts.Height(kBold, 16);
  const int fh18 = fonts.Height(kBold, 18);
  const int fh35 = fonts.Height(kBold, 35);
  // The monospaced height serves the two account pages only; the other heights come from the bold
  // font.
  const int hc16 = fonts.Height(kMono, 16);

  std::vector<Picture> t;

  // Message screens: the caller's first line (red) and second line (white), and
  // the four white lines of the lines screen, lie on the dark lower part.
  const std::vector<TextBox> lines = {{10, fh24 + 110, 300, fh24, 6},
                                      {10, 2 * fh24 + 113, 300, fh24, 2},
                                      {10, fh26 + 110, 300, fh26, 2},
                                      {10, 2 * fh26 + 113, 300, fh26, 2}};
  struct M {
    const char* name;
    const char* caption;
    Icon icon;
    uint32_t accent;
  };
  // One row for each message picture. The columns follow the order of M's members, since the rows
  // are brace-initialised by position.
  const M messages[] = {
      {"icon_info.png", "اطلاعیه", Icon::Info, kBlue},
      {"icon_warning.png", "هشدار", Icon::Warning, kOrange},
      {"icon_error.png", "خطا", Icon::Error, kRed},
      {"MSG_SEND_RECEIVE.png", "در حال ارسال و دریافت اطلاعات", Icon::Transfer, kBlue},
      {"icon_swipe_card.png", "لطفا کارت را بکشید", Icon::Card, kBlue},
      {"Error_Printer.png", "خطای چاپگر", Icon::Printer, kRed},
      {"MSG_CHANGE_SHIFT.png", "تغییر شیفت", Icon::Shift, kTeal},
      {"MSG_WAITING.png", "لطفا صبر کنید", Icon::Wait, kBlue},
      {"Msg_Trans_ok.png", "تراکنش موفق", Icon::Ok, kGreen},
      {"Error_Card.png", "خطای کارت", Icon::Card, kRed},
      {"ReceiveData.png", "در حال دریافت اطلاعات", Icon::Receive, kBlue},
      {"SendData.png", "در حال ارسال اطلاعات", Icon::Send, kBlue},
      {"Msg_Waitting_Print.png", "در حال چاپ رسید", Icon::Printer, kBlue},
      {"Msg_Waitting_Verify.png", "در حال ارسال تاییدیه", Icon::Wait, kBlue},
      {"Msg_Waitting_Reversal.png", "در حال ارسال برگشتی", Icon::Wait, kOrange},
      {"Error_Found.png", "تراکنشی یافت نشد", Icon::Error, kRed},
      {"Change_Pass_ok.png", "رمز با موفقیت تغییر کرد", Icon::Ok, kGreen},
      {"Error_Config.png", "خطای پیکربندی", Icon::Error, kRed},
      {"Error_Connect.png", "خطا در برقراری ارتباط", Icon::Error, kRed},
      {"Error_Password.png", "رمز اشتباه است", Icon::Lock, kRed},
      {"Battery_1.png", "شارژ باتری کم است", Icon::Battery, kRed},
      {"Battery_2.png", "وضعیت باتری", Icon::Battery, kOrange},
      {"Battery_3.png", "وضعیت باتری", Icon::Battery, kGreen},
      {"Battery_4.png", "باتری پر است", Icon::Battery, kGreen},
      {"Error_Resp.png", "خطا در پاسخ میزبان", Icon::Error, kRed},
      {"Error.png", "خطا", Icon::Error, kRed},
      {"Msg_Watting.png", "لطفا منتظر بمانید", Icon::Wait, kBlue},
      {"Error_Send.png", "خطا در ارسال اطلاعات", Icon::Send, kRed},
      {"Error_Receive.png", "خطا در دریافت اطلاعات", Icon::Receive, kRed},
  };
  for (const M& m : messages) {
    // Each message gets both pairs of caller lines, one for size 24 and one for size 26, though
    // they cover the same area. With a size 24 height of 24, for example, that pair starts at rows
    // 134 and 161.
    Picture p = Message(m.name, m.caption, m.icon, m.accent, lines);
    // The prefix is eight characters long, so name[8] is the digit after it: Battery_3.png gives
    // level 3. Only a single digit is read, and other messages keep level 0.
    if (p.name.rfind("Battery_", 0) == 0) p.iconLevel = p.name[8] - '0';
    t.push_back(p);
  }

  // The background of titled and untitled messages and of the information
  // screens: the title (black) on its light top, the lines on its dark part.
  Picture bg = Message("bg.png", "", Icon::None, kBlue, lines);
  // Changing just the style keeps darkFrom and the five boxes that Message set, so the bare
  // background is light and dark in the same places as the captioned messages.
  bg.style = Style::Background;
  t.push_back(bg);
  Picture header = Simple("header.png", Style::Header, 320, 35, "");
  // The box ends at 2 + 33 = 35, the bottom edge of the strip.
  header.boxes = {{10, 2, 300, 33, 2}};
  t.push_back(header);

  // Question screens. The caller's lines (black) go near the top, the amounts
  // of the confirmation pictures across the buttons' light upper part.
  const std::vector<TextBox> askLines = {
      {10, fh25 + 20, 300, fh25, 1}, {10, 2 * fh25 + 27, 300, fh25, 1}, {10, fh25 + 40, 300, fh25, 1}};
  // The extra box at row 100 starts 16 rows below the buttons' drawn top (108 - 24 = 84), so the
  // amount is written over them. The three caller lines are alternatives that may overlap: with a
  // height of 25 they start at 45, 77 and 65.
  t.push_back(Question("BillAmount.png", "تایید اطلاعات", "", kBlue, YesNo(),
                       {askLines[0], askLines[1], askLines[2], {10, 100, 300, fh25, 1}}));
  t.push_back(Question("yesnoreceipt.png", "چاپ رسید", "", kBlue, YesNo(), askLines));
  // Here the screen's text starts at row 115, which is 31 rows below the drawn top of the buttons.
  t.push_back(Question("Balance.png", "مانده حساب", "رسید چاپ شود؟", kTeal, YesNo(), {{10, 115, 300, fh25, 1}}));
  {
    // The approved-transaction rows of the success screen.
    const int y = fh35 + 10;
    std::vector<TextBox> rows;
    for (int i = 0; i < 4; ++i) {
      // With heights of 35 and 19 the rows start at 45, 69, 93 and 117. The last two lie below row
      // 84 and so cross the buttons, which therefore have to stay light there for black text.
      int ry = y + i * (fh19 + 5);
      rows.push_back({160, ry, 145, fh19, 1});
      rows.push_back({15, ry, 145, fh19, 1});
    }
    t.push_back(Question("Display_Ok.png", "تراکنش موفق", "", kGreen, YesNo(), rows));
  }
  t.push_back(Question("Config_ok.png", "پیکربندی موفق", "رسید چاپ شود؟", kGreen, YesNo(), {}));
  t.push_back(Question("Confirm_DeleteAll.png", "حذف همه تراکنش ها", "آیا اطمینان دارید؟", kRed, YesNo(), {}));
  t.push_back(Question("Confirm_Setting.png", "ذخیره تنظیمات", "آیا اطمینان دارید؟", kBlue, YesNo(), {}));
  t.push_back(Question("Confirm_GetParam.png", "دریافت پارامترها", "آیا اطمینان دارید؟", kBlue, YesNo(), {}));
  t.push_back(
      Question("Confirm_Delete_Reversal.png", "حذف تراکنش های برگشتی", "آیا اطمینان دارید؟", kRed, YesNo(), {}));
  // The keys are not in reading order from the left: the right-hand button answers to 1. It starts
  // at x 160 here, not at 152 as in YesNo, because each screen's own rectangles are kept.
  t.push_back(Question("Voucher_Type.png", "نوع شارژ را انتخاب کنید", "", kPurple,
                       {{160, 108, 150, 121, "شارژ کارتی", 1, kPurple}, {0, 108, 150, 121, "شارژ مستقیم", 2, kTeal}},
                       askLines));
  // On this screen the left button has key 1, the reverse of the voucher choice above.
  t.push_back(Question("Exit.png", "خروج", "", kRed,
                       {{0, 108, 150, 121, "راه اندازی مجدد", 1, kOrange, Icon::Shift},
                        {160, 108, 150, 121, "خروج از برنامه", 2, kRed, Icon::Error}},
                       {}));

  // Entries. The field of the large entries and of the password and PIN pages
  // sits at (10, 80, 300, 50); the edit-box picture fills it. Fields are dark: the
  // edit field types in the screen's foreground colour, white after start-up.
  const TextBox field{10, 83, 300, 47, 2};
  // The size has to match the shared field above, 300 x 47, since this picture is laid over it.
  // That field ends at row 130, the same bottom edge as the 50-row area that starts at 80.
  t.push_back(Simple("EditBox_1.png", Style::EditBox, 300, 47, ""));
  t.push_back(Entry("GetAmount.png", "مبلغ را وارد کنید", "", {{10, 63, 300, 37, 1}},
                    {{10, fh24 + 40, 300, fh24, 1}, {80, 2 * fh24 + 73, 145, fh22, 1}}));
  // The field sits at 113, lower than the shared one, to leave room for the amount. With a height
  // of 22 the second prompt box covers rows 87 to 108; it stays clear of the field up to a height
  // of 23.
  t.push_back(Entry("GetPin_Sale.png", "رمز کارت را وارد کنید", "مبلغ خرید", {{10, 113, 300, 37, 1}},
                    {{0, 70, 320, 32, 1}, {10, fh22 + 43 + fh22, 300, fh22, 1}}));
  t.push_back(Entry("GetPin_Balance.png", "رمز کارت را وارد کنید", "مانده حساب", {field}));
  t.push_back(Entry("GetPin_TopUp.png", "رمز کارت را وارد کنید", "مبلغ شارژ", {{10, 113, 300, 37, 1}},
                    {{0, 70, 320, 32, 1}, {10, fh22 + 43 + fh22, 300, fh22, 1}}));
  // The second prompt box lies inside the field: it starts 5 rows below the field's top, and the
  // field is 10 rows taller than the text, which leaves 5 rows above and below.
  t.push_back(Entry("Report_Date2Date.png", "تاریخ را وارد کنید", "", {{10, fh26 + 88, 300, fh26 + 10, 1}},
                    {{10, fh26 + 53, 300, fh26, 1}, {10, fh26 + 93, 300, fh26, 1}}));
  // t.back() is the entry just pushed, so this must stay directly after that push. Key 0 marks the
  // item as a plain format hint (year / month / day), not a choice.
  t.back().items = {{0, "سال / ماه / روز"}};
  t.push_back(Entry("GetTrace.png", "شماره پیگیری را وارد کنید", "", {field}));
  t.push_back(Entry("GetRRN.png", "شماره مرجع را وارد کنید", "", {field}));
  t.push_back(Entry("GetBillId.png", "شناسه قبض را وارد کنید", "", {field}));
  t.push_back(Entry("GetPaymentId.png", "شناسه پرداخت را وارد کنید", "", {field}));
  t.push_back(Entry("GetMobile.png", "شماره موبایل را وارد کنید", "", {field}));
  t.push_back(Entry("IPmenu.png", "آدرس سرور مدیریت پایانه", "", {field}));
  t.push_back(Entry("Portmenu.png", "پورت سرور مدیریت پایانه", "", {field}));
  // The caption stays empty and the prompt moves to the subtitle, because titled is set and the
  // screen writes the title on the band.
  t.push_back(Entry("GetPass_Merchant.png", "", "رمز پذیرنده را وارد کنید", {field}, {}, true));
  t.push_back(Entry("GetPass_Manager.png", "", "رمز مدیر را وارد کنید", {field}, {}, true));
  t.push_back(Entry("GetPass_New_Merchant.png", "", "رمز جدید پذیرنده را وارد کنید", {field}, {}, true));

  // Touch menus of four tiles.
  t.push_back(Quadrants("mainmenu.png", {{"خدمات مشتری", 1}, {"پذیرنده", 2}, {"خروج", 4}, {"پشتیبانی", 3}}));
  // Keys read 1, 2, 4, 3 in the tile order of Quadrants, so 1 is top right, 2 top left, 3 bottom
  // right and 4 bottom left.
  t.push_back(Quadrants("mnu_Customer.png", {{"خرید", 1}, {"مانده حساب", 2}, {"خرید شارژ", 4}, {"پرداخت قبض", 3}}));
  // This menu breaks the pattern of the other two: key 1 is top left, 2 top right, 3 bottom left
  // and 4 bottom right. Reordering the labels to match would put them on the wrong tiles.
  t.push_back(Quadrants("mnu_Operator.png", {{"ایرانسل", 2}, {"همراه اول", 1}, {"رایتل", 3}, {"شاتل موبایل", 4}}));

  // Menus whose items are chosen by digit.
  t.push_back(Numbered("ManagerMenu.png", "منوی مدیر",
                       {{1, "تنظیمات ارتباط"}, {2, "دریافت پارامترها"}, {3, "تزریق کلید"}, {4, "دریافت شبا"}}, false,
                       true));
  // Digits continue from the previous page, so a key means the same item whichever page is
  // showing. Moving an item between pages also means checking both pages' up and down flags.
  t.push_back(Numbered("ManagerMenu2.png", "منوی مدیر",
                       {{5, "بازنشانی رمز پذیرنده"}, {6, "حذف همه تراکنش ها"}, {7, "حذف تراکنش های برگشتی"}}, true,
                       false));
  t.push_back(Numbered("MerchantMenu.png", "منوی پذیرنده",
                       {{1, "گزارشات"}, {2, "تغییر رمز"}, {3, "صدای صفحه کلید"}, {4, "تنظیمات"}}, false, true, kTeal));
  // A middle page, with both flags set; the first page has only down and the last only up.
  t.push_back(Numbered("MerchantMenu2.png", "منوی پذیرنده",
                       {{5, "مدیریت شیفت"}, {6, "تنظیمات شبکه"}, {7, "اطلاعات دستگاه"}, {8, "به روز رسانی"}}, true,
                       true, kTeal));
  t.push_back(Numbered("MerchantMenu3.png", "منوی پذیرنده", {{9, "حساب های شبا"}}, true, false, kTeal));
  t.push_back(Numbered("ConfigMenu.png", "تنظیمات", {{1, "تنظیمات ارتباط"}, {2, "تنظیمات رسید"}, {3, "تنظیمات چاپگر"}},
                       false, false, kTeal));
  t.push_back(Numbered("ReportMenu.png", "گزارشات",
                       {{1, "چاپ آخرین تراکنش"},
                        {2, "تراکنش ها از تاریخ تا تاریخ"},
                        {3, "جمع کل صندوق در بازه تاریخ"},
                        {4, "چاپ تراکنش با پیگیری"}},
                       false, true, kPurple));
  t.push_back(Numbered(
      "ReportMenu2.png", "گزارشات",
      {{5, "چاپ تراکنش با شماره مرجع"}, {6, "گزارش ستونی با پیگیری"}, {7, "گزارش ستونی با مرجع"}, {8, "گزارش شیفت"}},
      true, true, kPurple));
  t.push_back(Numbered("ReportMenu3.png", "گزارشات", {{9, "چاپ تنظیمات دستگاه"}}, true, false, kPurple));
  t.push_back(Numbered("Receiptmenu.png", "تنظیمات رسید", {{1, "رسید اول"}, {2, "رسید دوم"}, {3, "رسید دوم قبض"}},
                       false, false, kTeal));
  t.push_back(Numbered("Settingmenu.png", "تنظیمات ارتباط",
                       {{1, "آدرس سرور مدیریت"}, {2, "پورت سرور مدیریت"}, {3, "ارتباط امن"}}, false, false));
  t.push_back(Numbered("Amount_Voucher.png", "مبلغ شارژ را انتخاب کنید",
                       {{1, "مبلغ اول"}, {2, "مبلغ دوم"}, {3, "مبلغ سوم"}, {4, "مبلغ چهارم"}, {5, "مبلغ پنجم"}}, false,
                       false, kPurple));
  {
    // Account pages: the screen writes each account at its row (courbd 16) and
    // the marker at x 65; the digits stand at the rows' right.
    const int H = hc16;
    // The labels are blank because the account text comes from the screen; only the digits belong
    // to the picture.
    Picture a =
        Numbered("Account_Menu.png", "حساب های شبا", {{1, ""}, {2, ""}, {3, ""}, {4, ""}, {5, ""}}, false, true, kTeal);
    // The rows are not evenly spaced: the first gap is the line height plus 20, the later ones
    // plus 15. With a height of 16 they fall at 56, 92, 123, 154 and 185.
    a.rowY = {H + 40, 2 * H + 60, 3 * H + 75, 4 * H + 90, 5 * H + 105};
    // Each box reaches 5 rows above the text and 4 below it. For the row at 56 with a height of 16
    // that is rows 51 to 75.
    for (int y : a.rowY) a.boxes.push_back({120, y - 5, 145, H + 9, 1});
    t.push_back(a);
    Picture b = Numbered("Account_Menu2.png", "حساب های شبا", {{6, ""}, {7, ""}, {8, ""}, {9, ""}}, true, false, kTeal);
    // The second page starts 5 rows lower than the first, so the two lists cannot share one set of
    // places.
    b.rowY = {H + 45, 2 * H + 65, 3 * H + 80, 4 * H + 95};
    for (int y : b.rowY) b.boxes.push_back({120, y - 5, 145, H + 9, 1});
    t.push_back(b);
  }

  // On/off choices: the state text on the light top, the marker beside the options.
  t.push_back(Marker("sslmenu.png", "فعال", "غیرفعال", 218, {80, 128}));
  t.push_back(Marker("Receipt1Setting.png", "فعال", "غیرفعال", 225, {90, 132}));
  t.push_back(Marker("Receipt2Setting.png", "فعال", "غیرفعال", 225, {90, 132}));
  t.push_back(Marker("ReceiptBillSetting.png", "فعال", "غیرفعال", 225, {90, 132}));
  t.push_back(Marker("Keyboard_Sound.png", "فعال", "غیرفعال", 225, {90, 132}));
  // The marker is 20 x 20 to fit the places given by markerX and markerY.
  t.push_back(Simple("AP.png", Style::MarkerIcon, 20, 20, "", kGreen));

  // Panels the screens fill with rows.
  {
    const int H = fh22;
    std::vector<TextBox> rows;
    for (int i = 0; i < 4; ++i) {
      // With a height of 22 the rows start at 72, 99, 126 and 153. The boxes end at x 230, which
      // leaves the right side of the panel for the item labels.
      int y = 2 * H + 28 + i * (H + 5);
      rows.push_back({85, y, 145, H, 1});
      rows.push_back({15, y, 145, H, 1});
    }
    Picture r = Panel("Report_100.png", "گزارش تراکنش ها", {{1, "خرید"}, {2, "قبض"}, {3, "شارژ"}, {4, "جمع کل"}}, rows);
    r.rowY.clear();
    // The same formula as for the boxes above; change both together, or the printed labels will no
    // longer line up with the figures beside them.
    for (int i = 0; i < 4; ++i) r.rowY.push_back(2 * H + 28 + i * (H + 5));
    t.push_back(r);
  }
  {
    const int h = fh19;
    std::vector<TextBox> rows = {{10, h + 25, 300, h, 1}};
    // Continues the spacing of the single wide row: h + 25 plus h + 2 is 2 * h + 27. With a height
    // of 19 the wide row is at 44 and the pairs at 65, 86, 107 and 128.
    int y = 2 * h + 27;
    for (int i = 0; i < 4; ++i, y += h + 2) {
      rows.push_back({160, y, 145, h, 1});
      rows.push_back({15, y, 145, h, 1});
    }
    t.push_back(Panel("Report_Detail.png", "جزئیات تراکنش", {}, rows, "▲ جدیدتر    ▼ قدیمی تر    تایید: چاپ"));
  }
  {
    const int H = fh22;
    // Spacing is uneven: with a height of 22 the rows fall at 52, 84, 111 and 143. Both
    // information panels below share them.
    const int ys[] = {H + 30, 2 * H + 40, 3 * H + 45, 4 * H + 55};
    std::vector<TextBox> rows;
    for (int y : ys) {
      rows.push_back({160, y, 145, H, 1});
      rows.push_back({15, y, 145, H, 1});
    }
    t.push_back(Panel("Info_2.png", "اطلاعات پذیرنده", {}, rows));
    t.push_back(Panel("Info.png", "اطلاعات پشتیبانی", {}, rows));
  }

  t.push_back(Simple("Loading.png", Style::Splash, 320, 216, "در حال بارگذاری"));
  t.back().subtitle = "لطفا صبر کنید";

  // Idle pictures: the date column (white, right) and, on the first, the call
  // centre and terminal name (white) lie on dark.
  const char* ads[][2] = {{"پرداخت آسان با کارت بانکی", "ads0.png"},
                          {"خرید شارژ همه اپراتورها", "ads1.png"},
                          {"پرداخت قبوض در کمترین زمان", "ads2.png"},
                          {"مانده حساب خود را بدانید", "ads3.png"}};
  const uint32_t adColours[] = {kBlue, kPurple, kTeal, kOrange};
  // In ads the caption comes first and the file name second, the opposite of the message table.
  // The index also picks the colour, so both arrays need four entries in the same order.
  for (int i = 0; i < 4; ++i) {
    Picture p = Simple(ads[i][1], Style::Idle, 320, 220, ads[i][0], adColours[i]);
    for (int k = 0; k < 4; ++k) {
      // Four date rows a line height plus 20 apart; with a height of 16 they start at 11, 47, 83
      // and 119.
      const int y[] = {fh16 - 5, 2 * fh16 + 15, 3 * fh16 + 35, 4 * fh16 + 55};
      p.boxes.push_back({160, y[k], 160, fh16, 2});
    }
    if (i == 0) {
      p.boxes.push_back({50, 164, 180, fh18, 2});
      // With a height of 18 this box covers rows 135 to 152, above the other one at 164. The two
      // would meet only at a height of 24 or more.
      p.boxes.push_back({20, fh18 + 117, 230, fh18, 2});
    }
    t.push_back(p);
  }

  // The receipt logo named by the default configuration.
  t.push_back(Simple("logo.png", Style::Logo, 240, 80, "پرداخت الکترونیک"));

  // Pictures of screens that nothing opens yet, under the names they are drawn from.
  t.push_back(Question("yesnoreceipt_QR.png", "چاپ رسید", "", kBlue, YesNo(), {}));
  t.push_back(Question("billinput.png", "نحوه ورود قبض", "", kTeal,
                       {{152, 108, 150, 121, "ورود دستی", 1, kTeal}, {0, 108, 150, 121, "بارکد خوان", 2, kBlue}}, {}));
  t.push_back(Question("vouchertype.png", "نوع شارژ را انتخاب کنید", "", kPurple,
                       {{152, 108, 150, 121, "شارژ مستقیم", 2, kTeal}, {0, 108, 150, 121, "شارژ کارتی", 1, kPurple}},
                       {}));
  // Reuses the edit-box style at a small size, with a caption and an accent that the plain edit
  // box does without.
  t.push_back(Simple("button_YES_FARSI.png", Style::EditBox, 78, 48, "بلی", kGreen));
  t.push_back(Simple("button_NO_FARSI.png", Style::EditBox, 78, 48, "خیر", kRed));
  for (const char* n : {"fuelbalance.png", "fuelcard.png"}) {
    // The fifth character tells the two names apart: 'b' in fuelbalance, 'c' in fuelcard. Another
    // name in this list would need its own test, or it would get the card caption.
    Picture p = Panel(n, n[4] == 'b' ? "اعتبار سوخت" : "کارت سوخت", {}, {});
    p.height = 181;
    t.push_back(p);
  }
  // There are no prompt boxes here, and the field starts 40 rows higher than on the date entry.
  t.push_back(Entry("Report_FromHour.png", "ساعت را وارد کنید", "", {{10, fh26 + 48, 300, fh26 + 10, 1}}));
  t.back().items = {{0, "ساعت : دقیقه"}};
  t.push_back(Simple("usb.png", Style::Splash, 320, 216, "اتصال به صندوق فروشگاه", kTeal));
  t.push_back(Simple("calc.png", Style::Splash, 320, 216, "ماشین حساب", kPurple));
  t.push_back(Simple("pinpaddevice.png", Style::Splash, 320, 216, "صفحه کلید رمز خارجی", kBlue));
  t.push_back(Simple("pinpad.png", Style::Splash, 320, 216, "رمز را روی صفحه کلید خارجی وارد کنید", kBlue));
  t.push_back(Simple("barcodescanner.png", Style::Splash, 320, 216, "بارکد را بخوانید", kTeal));
  t.push_back(Simple("mainmenubarcode.png", Style::Splash, 320, 216, "بارکد را بخوانید", kBlue));
  t.push_back(Simple("wificonnection.png", Style::Splash, 320, 216, "در حال جستجوی شبکه", kBlue));
  t.push_back(Simple("wifi.png", Style::Splash, 320, 216, "در حال اتصال به شبکه", kBlue));
  {
    // The three blank labels are there because Quadrants reads four. The style, caption and
    // buttons are replaced just below, so what remains of its work is the name.
    Picture q = Quadrants("qrmenu.png", {{"پرداخت با کد", 1}, {"", 0}, {"", 0}, {"", 0}});
    q.style = Style::Buttons;
    q.caption = "پرداخت با کد";
    q.buttons = {{160, 108, 150, 121, "خرید", 2, kBlue}, {0, 108, 150, 121, "مانده حساب", 3, kTeal}};
    t.push_back(q);
  }
  const char* tiles[][2] = {
      {"dialoff.png", "تلفن"},       {"dialon.png", "تلفن"},       {"dialon_enable.png", "تلفن"},
      {"lanoff.png", "شبکه"},        {"lanon.png", "شبکه"},        {"lanon_enable.png", "شبکه"},
      {"gprsoff.png", "شبکه همراه"}, {"gprson.png", "شبکه همراه"}, {"gprson_enable.png", "شبکه همراه"},
      {"wifioff.png", "وای فای"},    {"wifion.png", "وای فای"}};
  for (const auto& tile : tiles) {
    std::string n = tile[0];
    // The order of the tests matters only as a rule of precedence: "off" gives muted, then
    // "enable" gives green, and what is left is blue. So lanoff is muted, lanon_enable green and
    // lanon blue.
    uint32_t c = n.find("off") != std::string::npos ? kMuted : n.find("enable") != std::string::npos ? kGreen : kBlue;
    t.push_back(Simple("Connection Image/" + n, Style::Tile, 160, 108, tile[1], c));
    // The state text is chosen from the colour, not from the name again, so kMuted, kGreen and
    // kBlue must stay distinct or a tile would show the wrong state.
    t.back().subtitle = c == kMuted ? "غیرفعال" : c == kGreen ? "در حال استفاده" : "آماده";
  }
  return t;
}

}  // namespace pictures
