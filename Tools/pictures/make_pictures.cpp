// make_pictures: draws every picture of the table into OUT (as the terminal's
// images/ folder holds them), a contact sheet of all of them with their names,
// and optionally a manifest of each picture's size and of every label drawn
// (font file and visual-order text), one per line:
//   picture<TAB>name<TAB>width<TAB>height
//   text<TAB>name<TAB>font<TAB>visual text
//   box<TAB>name<TAB>x<TAB>y<TAB>w<TAB>h<TAB>fg   (where the screen draws text over it)
//   button<TAB>name<TAB>x<TAB>y<TAB>w<TAB>h<TAB>key  (touch coordinates)
// Usage: make_pictures --fonts DIR --out DIR [--sheet FILE] [--manifest FILE]
// The output depends only on the table and the fonts.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "VisualText.h"
#include "canvas.h"
#include "dfb.h"
#include "image.h"
#include "painter.h"
#include "picture_table.h"

namespace {

bool MakeDirs(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    std::string part = path.substr(0, i);
    if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: make_pictures --fonts DIR --out DIR [--sheet FILE] [--manifest FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string fontsDir, outDir, sheetPath, manifestPath;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string opt = argv[i];
    if (opt == "--fonts")
      fontsDir = argv[i + 1];
    else if (opt == "--out")
      outDir = argv[i + 1];
    else if (opt == "--sheet")
      sheetPath = argv[i + 1];
    else if (opt == "--manifest")
      manifestPath = argv[i + 1];
    else
      return Usage();
  }
  if (argc % 2 == 0 || fontsDir.empty() || outDir.empty()) return Usage();

  InitTextMutex();
  IDirectFB* dfb = dfb_get_directfb();
  if (dfb == nullptr) {
    std::fprintf(stderr, "make_pictures: DirectFB does not start\n");
    return 1;
  }
  pictures::FontSet fonts(fontsDir);
  if (fonts.Height("koodakbd.ttf", 24) <= 0) {
    std::fprintf(stderr, "make_pictures: no koodakbd.ttf in %s\n", fontsDir.c_str());
    return 1;
  }
  const std::vector<pictures::Picture> table = pictures::PictureTable(fonts);

  std::string manifest;
  std::vector<std::unique_ptr<pictures::Canvas>> drawn;
  for (const pictures::Picture& p : table) {
    auto canvas = std::make_unique<pictures::Canvas>(dfb, fonts, p.width, p.height);
    if (!canvas->ok() || !pictures::Paint(p, *canvas)) {
      std::fprintf(stderr, "make_pictures: cannot draw %s\n", p.name.c_str());
      return 1;
    }
    std::string path = outDir + "/" + p.name;
    std::string dir = path.substr(0, path.rfind('/'));
    if (!MakeDirs(dir) || !pc::write_png(path, canvas->Capture())) {
      std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
      return 1;
    }
    manifest += "picture\t" + p.name + "\t" + std::to_string(p.width) + "\t" + std::to_string(p.height) + "\n";
    for (const pictures::TextBox& b : p.boxes)
      manifest += "box\t" + p.name + "\t" + std::to_string(b.x) + "\t" + std::to_string(b.y) + "\t" +
                  std::to_string(b.w) + "\t" + std::to_string(b.h) + "\t" + std::to_string(b.fg) + "\n";
    for (const pictures::Button& b : p.buttons)
      manifest += "button\t" + p.name + "\t" + std::to_string(b.x) + "\t" + std::to_string(b.y) + "\t" +
                  std::to_string(b.w) + "\t" + std::to_string(b.h) + "\t" + std::to_string(b.key) + "\n";
    for (const pictures::DrawnText& t : canvas->texts())
      manifest += "text\t" + p.name + "\t" + t.font + "\t" + t.visual + "\n";
    drawn.push_back(std::move(canvas));
  }

  if (!sheetPath.empty()) {
    // Six columns of cells, each a picture at its own size with its name under it.
    const int cols = 6, cellW = 336, cellH = 252;
    const int rows = static_cast<int>((drawn.size() + cols - 1) / cols);
    pictures::Canvas sheet(dfb, fonts, cols * cellW + 8, rows * cellH + 8);
    sheet.Fill(0, 0, sheet.width(), sheet.height(), 0x6B7785);
    for (size_t i = 0; i < drawn.size(); ++i) {
      int x = 8 + static_cast<int>(i % cols) * cellW, y = 8 + static_cast<int>(i / cols) * cellH;
      sheet.Fill(x - 1, y - 1, drawn[i]->width() + 2, drawn[i]->height() + 2, 0x000000);
      sheet.Blit(*drawn[i], x, y);
      sheet.PlainText("yekan.ttf", 14, x, y + 221, 320, 20, pictures::Align::Left, table[i].name, 0xFFFFFF);
    }
    size_t slash = sheetPath.rfind('/');
    if ((slash != std::string::npos && slash > 0 && !MakeDirs(sheetPath.substr(0, slash))) ||
        !pc::write_png(sheetPath, sheet.Capture())) {
      std::fprintf(stderr, "make_pictures: cannot write %s\n", sheetPath.c_str());
      return 1;
    }
  }
  if (!manifestPath.empty()) {
    std::ofstream out(manifestPath, std::ios::binary | std::ios::trunc);
    out << manifest;
    if (!out) return 1;
  }
  return 0;
}
