// Touch panel and framebuffer helper of the touch screens: the panel is read
// through tslib, a press is accepted only when its first three samples and the
// last three positions agree within 10 pixels, and its averaged point is tested
// against button rectangles given in touch-panel coordinates (the status bar
// included). The framebuffer helper is opened for the time of each touch screen.
#pragma once

#include <stdint.h>

#include <linux/fb.h>

struct tsdev;

// The tslib handle of the panel (null when closed).
extern struct tsdev* gTSdevice;

// Touch state: the first three samples of the current press and the three most
// recent non-zero positions, oldest first.
typedef struct TouchState {
  int32_t x[3];
  int32_t y[3];
  int32_t lastX[3];
  int32_t lastY[3];
  int32_t nSamples;  // 0 to 3 press samples kept
  int32_t nMode;     // set to 2 by TouchReset, not used
} TouchState;

extern TouchState gTouchState;

// Framebuffer record; fd is -1 while the helper is closed.
typedef struct FbDevice {
  int fd;
  struct fb_fix_screeninfo fix;
  struct fb_var_screeninfo var;
  uint8_t* pMem;
  uint32_t nMemLen;
  int nBytesPerPixel;
  uint8_t** pRows;  // one pointer per row of the virtual height
  int nClipLeft, nClipTop, nClipRight, nClipBottom;
} FbDevice;

extern FbDevice gFbDevice;

// Opens the panel (TSLIB_TSDEVICE or the platform's touchscreen event device),
// closing a handle that is open; 0, or -1 when it cannot be opened.
int TouchOpen(void);
// Entry of every touch screen: opens and configures the panel, opens the
// framebuffer helper (a terminal without one still gets its touches) and fills it
// with colour -1, and clears the touch state. 0, or -1 when the panel fails.
int TouchOpenScreen(void);
// Reads the waiting samples: 1 when a pen release was seen, else 0 (0 when closed).
int TouchRead(void);
// 1 when the press and the history agree within 10 pixels of their averages.
int TouchSamplesStable(void);
// 1 when the press is stable and its averaged point lies strictly inside the
// rectangle (x, y, w, h), else 0.
int TouchHitTest(int x, int y, int w, int h);
// Clears the press samples and the history.
void TouchReset(void);
void TouchFbClear(void);
// Exit of every touch screen: closes the framebuffer helper.
void TouchFbClose(void);
void TouchClose(void);

// Framebuffer helper. FbOpen closes an open framebuffer first; FbClose may be
// called any number of times.
int FbOpen(void);
void FbClose(void);
void FbFill(uint32_t colour);
void FbPutPixel(int x, int y, uint32_t colour, int xorFlag);
// One-pixel line (16.16 fixed point) and three-pixel-wide line (Bresenham).
void FbDrawLine(int x0, int y0, int x1, int y1, uint32_t colour);
void FbDrawWideLine(int x0, int y0, int x1, int y1, uint32_t colour);

// Test seam: the framebuffer's ioctl (FBIOGET_FSCREENINFO, FBIOGET_VSCREENINFO).
typedef int (*FbIoctlFn)(int fd, unsigned long request, void* arg);
extern FbIoctlFn g_FbIoctl;
