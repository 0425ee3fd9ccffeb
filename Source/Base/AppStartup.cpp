// Platform start-up: refuses a second running copy, brings the platform up, puts
// the display fonts into the platform's font cache, applies the key-beep setting
// and makes sure the backlight goes off after an hour when no time is set.
#include "AppStartup.h"

#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "Timers.h"
#include "config.h"
#include "dfb.h"
#include "keypad.h"
#include "lcd.h"
#include "sys.h"

static const char* const kScreenFont = "../fonts/koodakbd.ttf";

// Reads the executable link of /proc/<name>/exe into buf; 0 on success.
static int ReadExeLink(const char* name, char* buf, size_t size) {
  char path[1024];
  snprintf(path, sizeof path, "/proc/%s/exe", name);
  // readlink adds no terminator, so one byte is kept free for it. A longer link is cut without an
  // error.
  ssize_t n = readlink(path, buf, size - 1);
  if (n < 0) return -1;
  buf[n] = 0;
  return 0;
}

// Returns the process number of another process running the same executable, or 0 if there is
// none. It also returns 0 when the own link or /proc cannot be read, so start-up then goes ahead.
int FindRunningInstance(void) {
  char self[1024];
  char own[32];
  pid_t me = getpid();
  snprintf(own, sizeof own, "%d", (int)me);
  if (ReadExeLink(own, self, sizeof self) != 0) return 0;

  DIR* dir = opendir("/proc/");
  if (dir == NULL) return 0;
  int found = 0;
  struct dirent* entry;
  while ((entry = readdir(dir)) != NULL) {
    long pid = strtol(entry->d_name, NULL, 10);
    // Entries of /proc that are not processes have names without a leading number, which strtol
    // turns into 0.
    if (pid == me || pid == 0 || pid == 1) continue;
    char other[1024];
    // Processes whose link cannot be read, such as kernel threads or ones that have just ended,
    // are passed over.
    if (ReadExeLink(entry->d_name, other, sizeof other) != 0) continue;
    if (strcmp(other, self) == 0) {
      found = (int)pid;
      break;
    }
  }
  closedir(dir);
  return found;
}

int BacklightGetTime(int* seconds) { return sys_backlight_get_time(seconds); }

int BacklightSetTime(int seconds) { return sys_backlight_set_time(seconds); }

void DrawSmallPicture(int x, int y, const char* file) { lcdDrawPicture(x, y, 144, 90, file); }

static void DropCachedFont(int size) {
  IDirectFBFont* font = dfb_get_font(size, 0);
  if (font != NULL) dfb_destroy_font(font);
}

static void LoadDisplayFonts(void) {
  DropCachedFont(32);
  dfb_create_font("/usr/share/fonts/arialnb.ttf", 32, 0);
  dfb_create_font("../fonts/courbd.ttf", 26, 0);

  int width = 0;
  int height = 0;
  lcdGetSize(&width, &height);
  // Returning here also skips the font selection, the colours and the clearing of the screen
  // below.
  if (width == 128 && height == 64) return;  // text display: no TrueType fonts

  static const int kSizes[] = {26, 13, 30, 15};
  for (int size : kSizes) {
    DropCachedFont(size);
    if (size == 26) DropCachedFont(size);
    dfb_create_font(kScreenFont, size, 0);
  }
  lcdSetFont(kScreenFont, "GBK", 0, 26, 0);
  lcdSetFgColor(255);
  lcdSetBgColor(-1);
  lcdCls();
}

static void ApplyKeyBeepSetting(void) {
  KbdSetting setting;
  memset(&setting, 0, sizeof setting);
  // Read first so that fields not assigned below go back as they were.
  sys_kbd_get(&setting);
  char value[3] = {0};
  // Room for two characters and the terminator. A value that stays empty reads as 0 and turns the
  // beep off.
  GetCfgData("TERMINAL.BEEPKEYBOARD", value, sizeof value);
  setting.beep = atoi(value) != 0 ? 1 : 0;
  setting.frequency = 2800;
  setting.duration = 20;
  setting.param1 = 120;
  setting.param2 = 1;
  sys_kbd_set(&setting);
}

int InitApplication(int* argc, char*** argv) {
  // Checked before anything else, so a second copy leaves the display and keyboard settings alone.
  // main ends when it gets 1.
  if (FindRunningInstance() != 0) return 1;
  application_init(argc, argv);
  LoadDisplayFonts();
  ApplyKeyBeepSetting();
  int backlight = 0;
  BacklightGetTime(&backlight);
  // Only -1 is replaced; any other time stays as it is.
  if (backlight == -1) BacklightSetTime(3600);
  // With the signal ignored, writing to a connection the peer has closed fails with EPIPE instead
  // of ending the process.
  signal(SIGPIPE, SIG_IGN);
  CreateSuspendTimer();
  return 0;
}
