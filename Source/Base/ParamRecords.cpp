// Capability record and the parameter dumps. The dumps are whole-record writes
// at offset 0 of files only the terminal's user may read.
#include "ParamRecords.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileErrorScreen.h"
#include "PosParam.h"
#include "sys_config.h"

PosCapability gstPosCapability;
TransCtrl stTransCtrl;

static_assert(sizeof(TransCtrl) == TRANS_CTRL_SIZE, "the control record is 4044 bytes");

// Writes size bytes at offset 0 of file: 0, or ShowFileError and 13.
static int SaveRecord(const char* file, const void* data, size_t size) {
  int fd = open(file, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    ShowFileError(errno);
    return 13;
  }
  fchmod(fd, 0600);  // a file made before keeps no wider mode
  const uint8_t* p = (const uint8_t*)data;
  size_t done = 0;
  int error = 0;
  while (done < size) {
    ssize_t n = pwrite(fd, p + done, size - done, (off_t)done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    done += (size_t)n;
  }
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ShowFileError(error);
    return 13;
  }
  return 0;
}

int SaveSysParamLog(void) {
  PosParam copy;
  PosParamWrittenCopy(&stPosParam, &copy);
  int r = SaveRecord("SysParam.log", &copy, sizeof copy);
  explicit_bzero(&copy, sizeof copy);
  return r;
}

int SaveCtrlLog(void) { return SaveRecord("ctrl.log", &stTransCtrl, sizeof stTransCtrl); }

static const int32_t kModemSpeeds[4] = {1200, 2400, 9600, 14400};
static const int32_t kLineSpeeds[15] = {1200,  2400,  4800,  7200,  9600,  12000, 14400, 19200,
                                        24000, 26400, 28800, 31200, 33600, 48000, 56000};

int ReadPosCapability(void) {
  uint8_t rec[SYS_CONFIG_SIZE];
  memset(rec, 0, sizeof rec);
  int r = sysReadConfig(rec);
  if (r < 1) return r;
  PosCapability* c = &gstPosCapability;
  memset(c, 0, sizeof *c);
  c->ucModel = rec[SYS_CONFIG_MODEL];
  int width = rec[SYS_CONFIG_LCD_WIDTH] | rec[SYS_CONFIG_LCD_WIDTH + 1] << 8;
  int height = rec[SYS_CONFIG_LCD_HEIGHT] | rec[SYS_CONFIG_LCD_HEIGHT + 1] << 8;
  c->bColour = !(width == 128 && height == 64);
  if (c->ucModel == 4 || c->ucModel == 5) c->ucModuleKind = 6;
  c->ucFlags = CAP_BASE;
  if (rec[SYS_CONFIG_MODEM]) c->ucFlags |= CAP_MODEM;
  if (rec[SYS_CONFIG_LAN] || c->ucModel == 4) c->ucFlags |= CAP_LAN;
  if (rec[SYS_CONFIG_WIRELESS_GPRS]) c->ucFlags |= CAP_WIRELESS_GPRS;
  if (rec[SYS_CONFIG_WIRELESS_CDMA]) c->ucFlags |= CAP_WIRELESS_CDMA;
  if (rec[SYS_CONFIG_WIFI]) c->ucFlags |= CAP_WIFI;
  int m = rec[SYS_CONFIG_MODEM_SPEED], l = rec[SYS_CONFIG_LINE_SPEED];
  if (m >= 1 && m <= 4) c->nModemSpeed = kModemSpeeds[m - 1];
  if (l >= 1 && l <= 15) c->nLineSpeed = kLineSpeeds[l - 1];
  return r;
}
