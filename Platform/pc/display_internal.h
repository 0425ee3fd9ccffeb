// Internals of the display shared by its modules and its tests.
#pragma once

#include <directfb.h>

#include <cstdint>
#include <string>

#include "picture_cache.h"

namespace pc {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 240;
constexpr int kStatusBarHeight = 24;
constexpr int kAreaWidth = kScreenWidth;
constexpr int kAreaHeight = kScreenHeight - kStatusBarHeight;
constexpr int kMaxIcon = 15;

// Draws the status bar into the top kStatusBarHeight rows of screen; bit n of icons
// is icon n.
void draw_status_bar(IDirectFBSurface* screen, uint32_t icons);

// Writes the published frame (the whole screen with the status bar) as a PNG.
bool display_screenshot(const std::string& path);
// The draw list of the published frame as one line of JSON (see display_frame.h).
std::string display_frame_json();

// The display's picture cache on or off (off: every picture drawn is decoded again,
// as benchmarks compare). A process starts with it off when QEL_PICTURE_CACHE is
// "off" or "0" in its environment.
void display_picture_cache(bool on);
PictureCache::Stats display_picture_stats();

}  // namespace pc

namespace pc {
// Control-channel commands "screenshot [FILE]" and "frame".
std::string screenshot_command(const std::string& args);
std::string frame_command(const std::string& args);
// Registers both with the control channel (once; later calls do nothing).
void register_display_verbs();
}  // namespace pc
