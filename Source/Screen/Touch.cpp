// Touch panel through tslib and the framebuffer helper of the touch screens.
#include "Touch.h"

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <tslib.h>
#include <unistd.h>

#include "lcd.h"

// Reads pen samples into gTouchState and draws straight into the mapped framebuffer described by
// gFbDevice. A touch screen starts with TouchOpenScreen, calls TouchRead repeatedly to collect
// samples, then asks TouchHitTest which rectangle the averaged press falls in. Nothing in
// TouchRead clears old samples, so TouchReset has to run before the next press is collected. The
// drawing functions all end in FbPutPixel, which does the clipping and does nothing while the
// framebuffer is closed.
#define TOUCH_DEFAULT_DEVICE "/dev/input/by-path/platform-touchscreen-event"
#define FB_DEFAULT_DEVICE "/dev/fb0"
// Largest spread of the samples of one press around their average.
#define TOUCH_STABLE_SPREAD 10

struct tsdev* gTSdevice = NULL;
TouchState gTouchState;
FbDevice gFbDevice = {-1, {}, {}, NULL, 0, 0, NULL, 0, 0, 0, 0};

// ioctl is variadic, so its address does not match FbIoctlFn; this wrapper gives it the fixed
// signature.
static int FbIoctlDefault(int fd, unsigned long request, void* arg) { return ioctl(fd, request, arg); }
FbIoctlFn g_FbIoctl = FbIoctlDefault;

// A variable that is set but empty counts as unset and yields the fallback.
static const char* EnvOr(const char* name, const char* fallback) {
  const char* value = getenv(name);
  return value && *value ? value : fallback;
}

int TouchOpen(void) {
  // One handle at a time: a handle still open is closed before the device is opened again.
  if (gTSdevice) TouchClose();
  // The 1 asks for non-blocking reads: TouchRead loops until no sample is left and would otherwise
  // wait there for the next touch.
  gTSdevice = ts_open(EnvOr("TSLIB_TSDEVICE", TOUCH_DEFAULT_DEVICE), 1);
  return gTSdevice ? 0 : -1;
}

int TouchOpenScreen(void) {
  if (TouchOpen() != 0) return -1;
  // A handle without its configured modules cannot be read: it is not kept.
  if (ts_config(gTSdevice) != 0) {
    TouchClose();
    return -1;
  }
  // A terminal without a framebuffer device still gets the screen's touches.
  if (FbOpen() == 0) TouchFbClear();
  TouchReset();
  return 0;
}

int TouchRead(void) {
  if (!gTSdevice) return 0;
  TouchState* t = &gTouchState;
  int released = 0;
  struct ts_sample sample;
  while (ts_read(gTSdevice, &sample, 1) > 0) {
    if (sample.pressure != 0) {
      int n = t->nSamples;
      // Only the first three pressed samples are kept; from the fourth on, n is 3 and the start of
      // the press stays as it was.
      if (n >= 0 && n < 3 && t->x[n] == 0 && t->y[n] == 0) {
        t->x[n] = sample.x;
        t->y[n] = sample.y;
        t->nSamples = n + 1;
      }
    } else {
      released = 1;
    }
    // Release samples enter the history too, but a position with either coordinate at zero does
    // not.
    if (sample.x != 0 && sample.y != 0) {
      for (int i = 0; i < 2; i++) {
        t->lastX[i] = t->lastX[i + 1];
        t->lastY[i] = t->lastY[i + 1];
      }
      t->lastX[2] = sample.x;
      t->lastY[2] = sample.y;
    }
  }
  return released;
}

static int32_t Average3(const int32_t* v) { return (v[0] + v[1] + v[2]) / 3; }

static int WithinSpread(const int32_t* v, int32_t average) {
  for (int i = 0; i < 3; i++)
    if (abs(average - v[i]) > TOUCH_STABLE_SPREAD) return 0;
  return 1;
}

int TouchSamplesStable(void) {
  const TouchState* t = &gTouchState;
  int32_t ax = Average3(t->x), ay = Average3(t->y);
  int32_t hx = Average3(t->lastX), hy = Average3(t->lastY);
  return WithinSpread(t->x, ax) && WithinSpread(t->y, ay) && WithinSpread(t->lastX, hx) && WithinSpread(t->lastY, hy) &&
         abs(ax - hx) <= TOUCH_STABLE_SPREAD && abs(ay - hy) <= TOUCH_STABLE_SPREAD;
}

int TouchHitTest(int x, int y, int w, int h) {
  if (!TouchSamplesStable()) return 0;
  int32_t ax = Average3(gTouchState.x), ay = Average3(gTouchState.y);
  // The edges are excluded: with x 10 and w 100, averages from 11 to 109 hit.
  return x < ax && ax < x + w && y < ay && ay < y + h ? 1 : 0;
}

void TouchReset(void) {
  memset(&gTouchState, 0, sizeof gTouchState);
  gTouchState.nMode = 2;
}

void TouchFbClear(void) { FbFill(0xFFFFFFFFu); }

void TouchFbClose(void) { FbClose(); }

void TouchClose(void) {
  if (gTSdevice) ts_close(gTSdevice);
  gTSdevice = NULL;
}

static void FbClearRecord(void) {
  // Zero is a valid descriptor, so the closed state needs fd set to -1 after the memset.
  memset(&gFbDevice, 0, sizeof gFbDevice);
  gFbDevice.fd = -1;
}

int FbOpen(void) {
  // Nested touch screens open the helper again: the open framebuffer is closed
  // first, so no descriptor or mapping is left behind.
  FbClose();
  FbDevice* fb = &gFbDevice;
  fb->fd = open(EnvOr("TSLIB_FBDEVICE", FB_DEFAULT_DEVICE), O_RDWR | O_CLOEXEC);
  if (fb->fd < 0) {
    FbClearRecord();
    return -1;
  }
  if (g_FbIoctl(fb->fd, FBIOGET_FSCREENINFO, &fb->fix) < 0 || g_FbIoctl(fb->fd, FBIOGET_VSCREENINFO, &fb->var) < 0) {
    FbClose();
    return -1;
  }
  fb->nBytesPerPixel = (int)((fb->var.bits_per_pixel + 7) / 8);
  // Every row the row table names must lie inside the mapping.
  uint64_t rowBytes = (uint64_t)fb->var.xres_virtual * (uint64_t)fb->nBytesPerPixel;
  if (fb->nBytesPerPixel < 1 || fb->nBytesPerPixel > 4 || fb->var.yres_virtual == 0 || rowBytes > fb->fix.line_length ||
      (uint64_t)fb->fix.line_length * fb->var.yres_virtual > fb->fix.smem_len) {
    FbClose();
    return -1;
  }
  void* mem = mmap(NULL, fb->fix.smem_len, PROT_READ | PROT_WRITE, MAP_SHARED, fb->fd, 0);
  if (mem == MAP_FAILED) {
    FbClose();
    return -1;
  }
  fb->pMem = (uint8_t*)mem;
  fb->nMemLen = fb->fix.smem_len;
  fb->pRows = (uint8_t**)malloc(sizeof(uint8_t*) * fb->var.yres_virtual);
  if (!fb->pRows) {
    FbClose();
    return -1;
  }
  for (uint32_t row = 0; row < fb->var.yres_virtual; row++)
    fb->pRows[row] = fb->pMem + (size_t)row * fb->fix.line_length;
  fb->nClipLeft = 0;
  fb->nClipTop = sys_get_status_bar_height();
  fb->nClipRight = (int)fb->var.xres_virtual;
  fb->nClipBottom = (int)fb->var.yres_virtual;
  return 0;
}

// Works on a partly opened record, as FbOpen's error paths need, and resetting the record makes a
// repeated call harmless.
void FbClose(void) {
  FbDevice* fb = &gFbDevice;
  if (fb->pMem) munmap(fb->pMem, fb->nMemLen);
  if (fb->fd >= 0) close(fb->fd);
  free(fb->pRows);
  FbClearRecord();
}

void FbPutPixel(int x, int y, uint32_t colour, int xorFlag) {
  FbDevice* fb = &gFbDevice;
  if (fb->fd < 0 || !fb->pRows) return;
  if (x < fb->nClipLeft || x >= fb->nClipRight || y < fb->nClipTop || y >= fb->nClipBottom) return;
  if (x < 0 || y < 0 || x >= (int)fb->var.xres_virtual || y >= (int)fb->var.yres_virtual) return;
  uint8_t* p = fb->pRows[y] + (size_t)x * fb->nBytesPerPixel;
  for (int i = 0; i < fb->nBytesPerPixel; i++) {
    // Low byte first: colour 0x1234 at two bytes per pixel writes 0x34, then 0x12. With xorFlag,
    // drawing the same pixel twice restores it.
    uint8_t byte = (uint8_t)(colour >> (8 * i));
    p[i] = xorFlag ? (uint8_t)(p[i] ^ byte) : byte;
  }
}

void FbFill(uint32_t colour) {
  FbDevice* fb = &gFbDevice;
  if (fb->fd < 0) return;
  for (int y = 0; y < (int)fb->var.yres_virtual; y++)
    for (int x = 0; x < (int)fb->var.xres_virtual; x++) FbPutPixel(x, y, colour, 0);
}

void FbDrawLine(int x0, int y0, int x1, int y1, uint32_t colour) {
  int dx = x1 - x0, dy = y1 - y0;
  int steps = abs(dx) > abs(dy) ? abs(dx) : abs(dy);
  if (steps == 0) {
    FbPutPixel(x0, y0, colour, 0);
    return;
  }
  // 16.16 fixed point, rounded to the nearest pixel.
  int64_t x = ((int64_t)x0 << 16) + 0x8000, y = ((int64_t)y0 << 16) + 0x8000;
  // The longer axis moves one pixel a step. From (0,0) to (4,2), sy is half a pixel and the rows
  // drawn are 0, 1, 1, 2, 2.
  int64_t sx = ((int64_t)dx << 16) / steps, sy = ((int64_t)dy << 16) / steps;
  for (int i = 0; i <= steps; i++) {
    FbPutPixel((int)(x >> 16), (int)(y >> 16), colour, 0);
    x += sx;
    y += sy;
  }
}

void FbDrawWideLine(int x0, int y0, int x1, int y1, uint32_t colour) {
  int dx = abs(x1 - x0), dy = -abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int mostlyHorizontal = dx >= -dy;
  int err = dx + dy;
  for (;;) {
    // Three pixels across the main direction.
    for (int k = -1; k <= 1; k++) {
      if (mostlyHorizontal)
        FbPutPixel(x0, y0 + k, colour, 0);
      else
        FbPutPixel(x0 + k, y0, colour, 0);
    }
    if (x0 == x1 && y0 == y1) break;
    // Taken once, so both tests see the error from before either update; when both hold, the step
    // is diagonal. From (0,0) to (4,2) the centre visits (1,1), (2,1), (3,2) and (4,2).
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}
