// Printouts of the PC printer read back for tests: home/printer/NNNN.png with the
// print canvas's text record NNNN.txt, parsed into items (the line format is
// described in Source/Print/PrintCanvas.h).
#pragma once

#include <string>
#include <vector>

#include "png_image.h"

struct PrintItem {
  std::string kind;      // "text", "bar", "picture" or "flush"
  int x = 0, y = 0;      // text: the DrawString position; bar and picture: top left
  int w = 0, h = 0;      // bar and picture: the rectangle; flush: h is the height
  int flags = 0;         // text: DrawString flags (4 top-left, 5 top-centre, 6 top-right, 0 baseline)
  std::string family;    // text: "yekan", "titr", "courbd", "code128", "other" or "none"
  int size = 0;          // text: the font's pixel size
  bool inverse = false;  // text: white on the line's bar
  std::string text;      // text: the bytes drawn (unescaped)
  std::string file;      // picture: the file opened
};

// The items of one text record, in order; a line that does not parse is an item
// of kind "?" holding the line as text.
std::vector<PrintItem> ParsePrintRecord(const std::string& record);
// The text items' texts in order.
std::vector<std::string> PrintedTexts(const std::vector<PrintItem>& items);

struct Printout {
  int number = 0;  // NNNN
  std::string png_path, txt_path;
  std::vector<PrintItem> items;
  PngImage png() const { return ReadPng(png_path); }
};

// The printouts in printer_dir (home/printer), in order of their numbers.
std::vector<Printout> ReadPrintouts(const std::string& printer_dir);

// When QEL_KEEP_PRINTOUTS names a folder, copies the printouts of printer_dir into
// <that folder>/<name>/ so they can be looked at after the test removed its home.
void KeepPrintouts(const std::string& printer_dir, const std::string& name);
