// List menus: drawing of the title and the visible rows, and the wait loop of
// keys and touches (polled every 10 ms, 20 s without input ends the menu).
#include "ListMenus.h"

#include <string.h>

#include <mutex>

#include "QELUIDisplay.h"
#include "Touch.h"
#include "VisualText.h"
#include "keypad.h"
#include "lcd.h"
#include "sys.h"

#define FONT_KOODAK "../fonts/koodakbd.ttf"
#define FONT_COURIER "../fonts/courbd.ttf"
#define ICON_UP 8
#define ICON_DOWN 9
#define ROWS 4
#define ROW_TOP 58
#define ROW_STEP 37
#define ROW_TEXT_H 29
#define HIGHLIGHT_H 33
#define MENU_TIMEOUT_MS 19999
#define POLL_MS 10
#define SHORT_ROW_BYTES 21

// Font sizes of a variant: title font 1 / 2, item font 1 / 2; perRow picks the
// item font by the row's length.
struct ListFonts {
  int titleKoodak, titleCourier, itemKoodak, itemCourier;
  int perRow;
};

static const ListFonts kListFonts = {26, 30, 26, 26, 0};
static const ListFonts kListFontsAlt = {25, 25, 20, 20, 0};
static const ListFonts kListFontsPerRow = {26, 30, 26, 26, 1};

// The font of code 1 or 2 at the sizes given; NULL for other codes (the current
// font stays).
static IDirectFBFont* MenuFont(int code, int koodakSize, int courierSize) {
  if (code == 1) return DispLoadFont(FONT_KOODAK, koodakSize);
  if (code == 2) return DispLoadFont(FONT_COURIER, courierSize);
  return NULL;
}

struct ListMenu {
  const ListFonts* fonts;
  const char* const* items;
  int count;
  int visible;  // min(count, 4)
  int sel, first, row;
  int W, H;
  IDirectFBFont* itemFont;
  int rect[ROWS][4];  // touch rectangles of the rows
};

// Makes the row's font current (per-row variant) and returns the font to measure.
static IDirectFBFont* RowFont(ListMenu* m, const char* visual) {
  IDirectFBFont* font = m->itemFont;
  if (m->fonts->perRow) font = DispLoadFont(FONT_KOODAK, strlen(visual) < SHORT_ROW_BYTES ? 26 : 18);
  if (font != NULL)
    DispSetFont(font);
  else if (g_pUIDisplay != NULL)
    font = g_pUIDisplay->pFont;
  return font;
}

// Draws visible row r (0-based), highlighted or plain, and notes its touch area.
static void DrawRow(ListMenu* m, int r, int highlighted) {
  const char* text = m->items[m->first + r - 1];
  const char* visual = ToVisualText(text != NULL ? text : "");
  IDirectFBFont* font = RowFont(m, visual);
  int tw = 0, len = 0;
  const char* next = NULL;
  if (font != NULL) font->GetStringBreak(font, visual, -1, m->W, &tw, &len, &next);
  int y = ROW_TOP + ROW_STEP * r;
  int bx = m->W - tw - 20;
  if (highlighted) {
    DispBox(bx, y - 5, tw + 10, HIGHLIGHT_H, 11, 11);
    DispText(0, y, m->W - 15, ROW_TEXT_H, 2, visual, 2, 11);
  } else {
    DispText(0, y, m->W - 15, ROW_TEXT_H, 2, visual, 1, 2);
  }
  // Touch coordinates include the status bar.
  m->rect[r][0] = bx;
  m->rect[r][1] = y - 5 + sys_get_status_bar_height();
  m->rect[r][2] = tw + 10;
  m->rect[r][3] = HIGHLIGHT_H;
}

// Clears row r to the background before it is drawn plain again.
static void PlainRow(ListMenu* m, int r) {
  int x = m->rect[r][0];
  int y = ROW_TOP + ROW_STEP * r;
  DispBox(x, y - 5, m->rect[r][2], HIGHLIGHT_H, 2, 2);
  DrawRow(m, r, 0);
}

static void DrawList(ListMenu* m) {
  std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
  lcdSetIcon(ICON_UP, m->sel > 1);
  lcdSetIcon(ICON_DOWN, m->sel < m->count);
  DispFrame(0, 35, m->W, m->H - 35);
  if (m->itemFont != NULL) DispSetFont(m->itemFont);
  for (int r = 0; r < m->visible; ++r) DrawRow(m, r, r + 1 == m->row);
  DispFlip();
}

static int EndMenu(int result) {
  TouchFbClose();
  lcdSetIcon(ICON_DOWN, 0);
  lcdSetIcon(ICON_UP, 0);
  return result;
}

// The wait loop: 0 to draw again, 1 when a row was chosen (draw, then return
// it), or the final result (Enter / Esc / time-out) in *result with 2.
static int WaitInput(ListMenu* m, int* result) {
  kbFlush();
  uint32_t start = sysGetTimerCount();
  for (;;) {
    if (TouchRead()) {
      int hit = 0;
      for (int r = 0; r < m->visible && hit == 0; ++r)
        if (TouchHitTest(m->rect[r][0], m->rect[r][1], m->rect[r][2], m->rect[r][3])) hit = r + 1;
      if (hit != 0) {
        if (hit != m->row) {
          std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
          PlainRow(m, m->row - 1);
          DrawRow(m, hit - 1, 1);
          DispFlip();
        }
        m->row = hit;
        return 1;
      }
      TouchReset();
    }
    int key = kbGetKey();
    if (key == KEY_ENTER) {
      *result = m->sel;
      return 2;
    }
    if (key == KEY_ESC) {
      *result = -1;
      return 2;
    }
    if (key >= KEY_1 && key <= KEY_4) {
      if (key - KEY_0 <= m->count) {
        m->row = key - KEY_0;
        return 1;
      }
      start = sysGetTimerCount();
    } else if (key == KEY_UP) {
      if (m->sel > 1) m->sel--;
      if (m->first > 1 && m->row == 1)
        m->first--;
      else if (m->row > 1)
        m->row--;
      return 0;
    } else if (key == KEY_DOWN) {
      if (m->sel < m->count) m->sel++;
      if (m->row == m->visible && m->first <= m->count - m->visible)
        m->first++;
      else if (m->row < m->visible)
        m->row++;
      return 0;
    } else if (key != KEY_NONE) {
      start = sysGetTimerCount();
    } else if (sysGetTimerCount() - start > MENU_TIMEOUT_MS) {
      *result = -1;
      return 2;
    } else {
      sysDelayMs(POLL_MS);
    }
  }
}

static int RunListMenu(const ListFonts* fonts, const char* title, const char* const* items, int count, int start,
                       int titleFont, int itemFont) {
  ListMenu m;
  memset(&m, 0, sizeof m);
  m.fonts = fonts;
  m.items = items;
  m.count = count;
  IDirectFBFont* tFont = MenuFont(titleFont, fonts->titleKoodak, fonts->titleCourier);
  m.itemFont = fonts->perRow ? NULL : MenuFont(itemFont, fonts->itemKoodak, fonts->itemCourier);
  DispGetSize(&m.W, &m.H);
  if (count <= 0 || items == NULL) {
    lcdSetIcon(ICON_UP, 0);
    lcdSetIcon(ICON_DOWN, 0);
    return -1;
  }
  m.sel = start < 1 ? 1 : start > count ? count : start;
  m.visible = count < ROWS ? count : ROWS;
  {
    std::lock_guard<std::recursive_mutex> lock(g_DispMutex);
    DispCls();
    if (tFont != NULL) DispSetFont(tFont);
    DispPicture(0, 0, 320, 35, "../images/header.png");
    if (title != NULL) DispText(0, 2, m.W, 35, 1, ToVisualText(title), 2, 0);
  }
  TouchOpenScreen();
  if (m.sel > ROWS) {
    m.first = m.sel - (ROWS - 1);
    m.row = ROWS;
  } else {
    m.first = 1;
    m.row = m.sel;
  }
  for (;;) {
    DrawList(&m);
    int result = 0;
    int what = WaitInput(&m, &result);
    if (what == 1) {
      DrawList(&m);
      return EndMenu(m.first + m.row - 1);
    }
    if (what == 2) return EndMenu(result);
  }
}

int ListSelectMenu(const char* title, const char* unused, const char* const* items, int count, int start, int titleFont,
                   int itemFont) {
  (void)unused;
  return RunListMenu(&kListFonts, title, items, count, start, titleFont, itemFont);
}

int ListSelectMenuAlt(const char* title, const char* unused, const char* const* items, int count, int start,
                      int titleFont, int itemFont) {
  (void)unused;
  return RunListMenu(&kListFontsAlt, title, items, count, start, titleFont, itemFont);
}

int ListSelectMenuFont(const char* title, const char* unused, const char* const* items, int count, int start,
                       int titleFont, int itemFont) {
  (void)unused;
  (void)itemFont;
  return RunListMenu(&kListFontsPerRow, title, items, count, start, titleFont, itemFont);
}
