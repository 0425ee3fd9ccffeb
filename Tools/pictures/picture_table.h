// The table of every picture the terminal application draws from ../images/:
// its file name, size, layout, caption, items, touch buttons, and the text boxes
// the application draws over it (which fix where a picture must be light or dark).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

namespace pictures {

enum class Style {
  Message,     // icon and caption on light, dark from darkFrom down (the caller's lines)
  Background,  // bg.png: light title area, dark from darkFrom down
  Header,      // the title strip
  Buttons,     // question with two buttons (touch rectangles)
  Entry,       // a value entry: caption band, the edit box, prompt boxes
  Quadrants,   // four touch tiles
  Numbered,    // items chosen by their digit key
  Marker,      // an on/off choice marked by the AP marker
  MarkerIcon,  // the AP marker itself
  Panel,       // title band over a light body the application fills with rows
  Idle,        // advertising picture behind the idle date and terminal texts
  Splash,      // the loading picture
  Logo,        // the receipt logo
  EditBox,     // the edit-box picture of the entry field
  Tile         // a quarter tile of the connection status screen
};

enum class Icon { None, Info, Warning, Error, Ok, Wait, Card, Printer, Transfer, Send, Receive, Shift, Battery, Lock };

// Colours of the palette (0xRRGGBB).
constexpr uint32_t kPage = 0xEEF2F6;
constexpr uint32_t kCard = 0xFFFFFF;
constexpr uint32_t kDark = 0x1C2836;
constexpr uint32_t kInk = 0x17202A;
constexpr uint32_t kMuted = 0x5A6878;
constexpr uint32_t kLine = 0xB8C4D0;
constexpr uint32_t kBlue = 0x1565C0;
constexpr uint32_t kGreen = 0x2E7D32;
constexpr uint32_t kRed = 0xC62828;
constexpr uint32_t kOrange = 0xE65100;
constexpr uint32_t kTeal = 0x00796B;
constexpr uint32_t kPurple = 0x5E35B1;

// A rectangle in touch-panel coordinates (the 24-pixel status bar included, as
// the application hit-tests them); it is drawn 24 pixels higher.
struct Button {
  int x, y, w, h;
  std::string label;
  int key;  // digit key that gives the same answer, 0 for none
  uint32_t colour;
  Icon icon = Icon::None;  // drawn in the button's upper part
};

// A box the application draws text into over the picture, in drawing
// coordinates, with the foreground colour code it uses (1 black, 2 white, 3, 6 red).
struct TextBox {
  int x, y, w, h;
  int fg;
};

struct Item {
  int key;
  std::string label;
};

struct Picture {
  std::string name;  // path under images/
  int width = 320;
  int height = 216;
  Style style = Style::Message;
  std::string caption;
  std::string subtitle;
  Icon icon = Icon::None;
  int iconLevel = 0;  // battery bars
  uint32_t accent = kBlue;
  std::vector<Item> items;
  std::vector<Button> buttons;
  std::vector<TextBox> boxes;
  std::vector<TextBox> fields;  // entries: where the edit field shows (also in boxes)
  int darkFrom = -1;            // rows from here down are dark (-1: none)
  int band = 0;                 // height of the dark title band
  bool pageUp = false;          // numbered menus: an earlier page (Up)
  bool pageDown = false;        // a later page (Down)
  std::vector<int> markerY;     // marker menus: marker places (x markerX, 20 x 20)
  int markerX = 0;
  std::vector<int> rowY;  // numbered rows at fixed places (account pages)
};

// Status bar height: touch y minus this is the drawn y.
constexpr int kStatusBar = 24;

// Every picture; fonts give the line heights the application lays its boxes out by.
std::vector<Picture> PictureTable(const FontSet& fonts);

}  // namespace pictures
