// Serial debug log, port table, port-6 trace and the card-swipe report.
#include "DebugLog.h"

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include "AmountFormat.h"
#include "TranObj.h"
#include "config.h"
#include "port.h"
#include "sys.h"

int32_t g_LogPort = 0;
pthread_mutex_t g_LogMutex = PTHREAD_MUTEX_INITIALIZER;
uint8_t _DebugOnRS232 = 0;  // NOLINT(bugprone-reserved-identifier)
uint8_t COM1_Active = 0;

namespace {

const char kLogSettings[] = "115200,8,n,1";
const size_t kPrefixSize = 64;
const size_t kMessageSize = 1152;
const size_t kFormatCopy = 1024;
const size_t kHexRowSize = 128;

char g_AppName[32] = "NOAPPNAME";
float g_LastStamp = 0.0f;

// Builds "NAME:F:file<tail>" in out (kPrefixSize bytes); the file name is cut so
// that the whole tail still fits.
size_t BuildPrefix(char* out, const char* file, const char* tail) {
  const char* slash = strrchr(file, '/');
  const char* base = slash ? slash + 1 : file;
  int head = snprintf(out, kPrefixSize, "%s:F:", g_AppName);
  if (head < 0) head = 0;
  size_t used = (size_t)head < kPrefixSize ? (size_t)head : kPrefixSize - 1;
  size_t tailLen = strlen(tail);
  size_t room = kPrefixSize - 1 - used;
  room = room > tailLen ? room - tailLen : 0;
  size_t baseLen = strnlen(base, room);
  memcpy(out + used, base, baseLen);
  used += baseLen;
  size_t tailCopy = tailLen < kPrefixSize - 1 - used ? tailLen : kPrefixSize - 1 - used;
  memcpy(out + used, tail, tailCopy);
  used += tailCopy;
  out[used] = '\0';
  return used;
}

// Formats the message behind the prefix and sends the record.
__attribute__((format(printf, 3, 0))) void SendRecord(const char* file, const char* tail, const char* format,
                                                      va_list ap) {
  char record[kMessageSize];
  memset(record, 0, sizeof record);
  size_t prefix = BuildPrefix(record, file, tail);
  char* message = record + prefix;
  size_t room = sizeof record - prefix;
  size_t formatLen = strnlen(format, kFormatCopy);
  if (memchr(format, '%', formatLen) != NULL) {
    vsnprintf(message, room, format, ap);
  } else {
    size_t n = formatLen < room - 1 ? formatLen : room - 1;
    memcpy(message, format, n);
    message[n] = '\0';
  }
  if (message[0] == '\0') return;
  vLogMessage(record, (int)strlen(record));
  explicit_bzero(record, sizeof record);
}

__attribute__((format(printf, 4, 0))) void VLogWith(const char* file, int line, int marker, const char* format,
                                                    va_list ap) {
  if (file == NULL || format == NULL || g_LogPort < 0) return;
  char tail[48];
  if (marker == 0) {
    snprintf(tail, sizeof tail, "|L:%.05d|", line);
  } else {
    snprintf(tail, sizeof tail, "|L:%.05d|T:%.04d|", line, marker);
  }
  SendRecord(file, tail, format, ap);
}

// ---- port table ----

struct PortEntry {
  const char* device;
  int32_t port;
  int32_t fd;
  int32_t openCount;
  pthread_mutex_t lock;
};

PortEntry g_Ports[10] = {
    {"/dev/ttyS3", 0, -1, 0, PTHREAD_MUTEX_INITIALIZER},   {"/dev/ttyS2", 5, -1, 0, PTHREAD_MUTEX_INITIALIZER},
    {"/dev/ttyS1", 1, -1, 0, PTHREAD_MUTEX_INITIALIZER},   {NULL, 2, -1, 0, PTHREAD_MUTEX_INITIALIZER},
    {"/dev/ttyS4", 3, -1, 0, PTHREAD_MUTEX_INITIALIZER},   {NULL, 4, -1, 0, PTHREAD_MUTEX_INITIALIZER},
    {"/dev/ttyGS0", 6, -1, 0, PTHREAD_MUTEX_INITIALIZER},  {"/dev/ttyUSB0", 7, -1, 0, PTHREAD_MUTEX_INITIALIZER},
    {"/dev/ttyACM0", 8, -1, 0, PTHREAD_MUTEX_INITIALIZER}, {"/dev/hid", 9, -1, 0, PTHREAD_MUTEX_INITIALIZER},
};

// Devices set by UartSetDevice live here, one per entry.
char g_DevicePaths[10][128];

PortEntry* FindPort(int port) {
  for (PortEntry& e : g_Ports) {
    if (e.port == port) return &e;
  }
  return NULL;
}

// The descriptor of an open entry, else -1 (entry locked while it is read).
int OpenFd(PortEntry* e) {
  pthread_mutex_lock(&e->lock);
  int fd = e->openCount > 0 ? e->fd : -1;
  pthread_mutex_unlock(&e->lock);
  return fd;
}

speed_t BaudConstant(long baud) {
  static const struct {
    long baud;
    speed_t speed;
  } table[] = {{1200, B1200},     {2400, B2400},     {4800, B4800},    {9600, B9600},
               {19200, B19200},   {38400, B38400},   {57600, B57600},  {115200, B115200},
               {230400, B230400}, {460800, B460800}, {921600, B921600}};
  for (const auto& t : table) {
    if (t.baud == baud) return t.speed;
  }
  return 0;
}

// Raw mode with the given line settings; vtime is the read time-out in tenths of
// a second for a blocking read. 0 when applied.
int TtyPropertyConfig(int fd, long baud, int dataBits, char parity, int stopBits, int vtime) {
  speed_t speed = BaudConstant(baud);
  if (speed == 0) return -1;
  struct termios tio;
  if (tcgetattr(fd, &tio) != 0) return -1;
  cfmakeraw(&tio);
  cfsetispeed(&tio, speed);
  cfsetospeed(&tio, speed);
  tio.c_cflag &= ~(tcflag_t)(CSIZE | PARENB | PARODD | CSTOPB);
  tio.c_cflag |= CLOCAL | CREAD;
  switch (dataBits) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    case 8: tio.c_cflag |= CS8; break;
    default: return -1;
  }
  switch (parity) {
    case 'n':
    case 'N': break;
    case 'e':
    case 'E': tio.c_cflag |= PARENB; break;
    case 'o':
    case 'O': tio.c_cflag |= PARENB | PARODD; break;
    default: return -1;
  }
  if (stopBits == 2) {
    tio.c_cflag |= CSTOPB;
  } else if (stopBits != 1) {
    return -1;
  }
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = (cc_t)(vtime > 255 ? 255 : vtime);
  return tcsetattr(fd, TCSANOW, &tio) == 0 ? 0 : -1;
}

// "baud,data bits,parity,stop bits": the three numbers and the parity character.
int ApplySettings(int fd, const char* settings) {
  if (settings == NULL) return -1;
  char text[64];
  snprintf(text, sizeof text, "%s", settings);
  char* fields[4] = {NULL, NULL, NULL, NULL};
  char* save = NULL;
  int n = 0;
  for (char* f = strtok_r(text, ",", &save); f != NULL && n < 4; f = strtok_r(NULL, ",", &save)) fields[n++] = f;
  if (n < 4) return -1;
  return TtyPropertyConfig(fd, atol(fields[0]), atoi(fields[1]), fields[2][0], atoi(fields[3]), 110);
}

// Waits up to ms for the descriptor to become readable: select's result.
int WaitReadable(int fd, int ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(fd, &set);
  struct timeval tv;
  tv.tv_sec = ms / 1000;
  tv.tv_usec = (ms % 1000) * 1000;
  return select(fd + 1, &set, NULL, NULL, &tv);
}

// ---- port-6 trace ----

int TraceOn(void) { return _DebugOnRS232 != 0 && COM1_Active != 0; }

void TraceSend(const char* text, size_t length) {
  if (length > 0) portSends(6, text, (int)length);
}

}  // namespace

extern "C" {

void LogInit(const char* appName, int port) {
  if (appName == NULL) return;
  snprintf(g_AppName, sizeof g_AppName, "%s", appName);
  g_LogPort = port;
}

void vLogMessage(const char* text, int length) {
  if (text == NULL || length <= 0 || g_LogPort < 0) return;
  pthread_mutex_lock(&g_LogMutex);
  int port = g_LogPort;
  portClose(port);
  portOpen(port, kLogSettings);
  portSends(port, text, length);
  portSends(port, "\n\r", 2);
  portClose(port);
  pthread_mutex_unlock(&g_LogMutex);
}

void LogMessage(const char* file, int line, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  VLogWith(file, line, 0, format, ap);
  va_end(ap);
}

void EnterMethod(const char* file, int line, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  VLogWith(file, line, 1, format, ap);
  va_end(ap);
}

void LeaveMethod(const char* file, int line, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  VLogWith(file, line, 2, format, ap);
  va_end(ap);
}

void LogHEXData(const char* file, int line, const unsigned char* data, int offset, int count, int withText) {
  if (file == NULL || data == NULL || g_LogPort < 0 || offset < 0 || count < 0) return;
  if (withText == 1 && count > 16) {
    LogMessage(file, line, "LOG_HEX_Data ERR - num_bytes=%d > 15", count);
    return;
  }
  if (withText != 1 && count > 23) {
    LogMessage(file, line, "LOG_HEX_Data ERR - num_bytes=%d > 20", count);
    return;
  }
  char row[kHexRowSize];
  int used = snprintf(row, sizeof row, "%04X ", (unsigned)offset);
  const unsigned char* bytes = data + offset;
  for (int i = 0; i < count; i++) used += snprintf(row + used, sizeof row - (size_t)used, "%02X ", bytes[i]);
  if (withText == 1) {
    used += snprintf(row + used, sizeof row - (size_t)used, "- ");
    for (int i = 0; i < count; i++) {
      unsigned char c = bytes[i];
      row[used++] = (c < ' ' || c == '%') ? '.' : (char)c;
    }
    row[used] = '\0';
  }
  LogMessage(file, line, "%s", row);
}

void LogHEXBuffer(const char* file, int line, const unsigned char* data, int length, const char* title) {
  if (file == NULL || data == NULL || title == NULL || g_LogPort < 0) return;
  if (title[0] != '\0') LogMessage(file, line, "%s (%d):", title, length);
  for (int offset = 0; offset < length; offset += 16) {
    int count = length - offset < 16 ? length - offset : 16;
    LogHEXData(file, line, data, offset, count, 1);
  }
}

void LogTimeStamp(const char* file, int line) {
  // Only the arithmetic is under the lock: the record itself takes it again.
  pthread_mutex_lock(&g_LogMutex);
  float now = (float)(sysGetTimerCount() / 1000.0);
  float diff = g_LastStamp == 0.0f ? 0.0f : now - g_LastStamp;
  g_LastStamp = now;
  pthread_mutex_unlock(&g_LogMutex);
  LogMessage(file, line, "TimeStamp: diff=%f s, now=%f s", (double)diff, (double)now);
}

int GetPortFd(int port) {
  PortEntry* e = FindPort(port);
  if (e == NULL) return -1;
  pthread_mutex_lock(&e->lock);
  int fd = e->fd;
  pthread_mutex_unlock(&e->lock);
  return fd;
}

int UartSetDevice(int port, const char* path) {
  PortEntry* e = FindPort(port);
  if (e == NULL) return 2;
  pthread_mutex_lock(&e->lock);
  int r = 0;
  if (e->openCount > 0) {
    r = 5;
  } else if (path == NULL) {
    e->device = NULL;
  } else {
    char* slot = g_DevicePaths[e - g_Ports];
    snprintf(slot, sizeof g_DevicePaths[0], "%s", path);
    e->device = slot;
  }
  pthread_mutex_unlock(&e->lock);
  return r;
}

int UartOpen(int port, const char* settings) {
  PortEntry* e = FindPort(port);
  if (e == NULL) return 2;
  pthread_mutex_lock(&e->lock);
  int r = 5;
  e->openCount++;
  if (e->openCount == 1) {
    int fd = e->device ? open(e->device, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fd < 0) {
      e->openCount--;
    } else if (ApplySettings(fd, settings) != 0 && (port == 0 || port == 3 || port == 5)) {
      close(fd);
      e->openCount--;
      r = 254;
    } else {
      e->fd = fd;
      r = 0;
    }
  }
  pthread_mutex_unlock(&e->lock);
  return r;
}

int UartClose(int port) {
  PortEntry* e = FindPort(port);
  if (e == NULL) return 2;
  pthread_mutex_lock(&e->lock);
  int r = 3;
  if (e->openCount > 0) {
    if (--e->openCount == 0) {
      close(e->fd);
      e->fd = -1;
    }
    r = 0;
  }
  pthread_mutex_unlock(&e->lock);
  return r;
}

int UartWriteAll(int fd, const void* data, int length) {
  const char* p = (const char*)data;
  int done = 0;
  while (done < length) {
    ssize_t n = write(fd, p + done, (size_t)(length - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A non-blocking device whose buffer is full: wait until it takes more.
      fd_set set;
      FD_ZERO(&set);
      FD_SET(fd, &set);
      struct timeval tv = {1, 0};
      if (select(fd + 1, NULL, &set, NULL, &tv) > 0) continue;
      return done > 0 ? done : -1;
    }
    if (n <= 0) return done > 0 ? done : (int)n;
    done += (int)n;
  }
  return done;
}

int UartSends(int port, const void* data, int length) {
  PortEntry* e = FindPort(port);
  if (e == NULL) return 2;
  int fd = OpenFd(e);
  if (fd < 0) return 3;
  if (data != NULL && length > 0) UartWriteAll(fd, data, length);
  return 0;
}

int UartRecv(int port, void* buffer, int length, int timeoutMs) {
  PortEntry* e = FindPort(port);
  if (e == NULL) return 2;
  int fd = OpenFd(e);
  if (fd < 0) return 3;
  int s = WaitReadable(fd, timeoutMs < 0 ? 0 : timeoutMs);
  if (s < 0) printf("error in uart receive\n");
  if (s <= 0) return s;
  ssize_t n = read(fd, buffer, (size_t)(length < 0 ? 0 : length));
  return (int)n;
}

int UartCheckRecv(int port) {
  PortEntry* e = FindPort(port);
  if (e == NULL) return 2;
  int fd = OpenFd(e);
  if (fd < 0) return 3;
  int s = WaitReadable(fd, 1);
  if (s < 0) printf("Magcard swipe select\n");
  return s > 0 ? 1 : 0;
}

int UartFlush(int port) {
  PortEntry* e = FindPort(port);
  if (e == NULL) return 2;
  int fd = OpenFd(e);
  if (fd < 0) return 3;
  tcflush(fd, TCIOFLUSH);
  return 0;
}

int UartWaitSent(int port) {
  PortEntry* e = FindPort(port);
  if (e == NULL) return 2;
  int fd = OpenFd(e);
  if (fd < 0) return 3;
  tcdrain(fd);
  return 0;
}

int LogModulePrintf(int port, const char* format, ...) {
  PortEntry* e = FindPort(port);
  if (e == NULL) return 2;
  int fd = OpenFd(e);
  if (fd < 0) return 3;
  if (format == NULL) return 0;
  char text[8192];
  va_list ap;
  va_start(ap, format);
  int n = vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  if (n < 0) return 0;
  size_t len = (size_t)n < sizeof text ? (size_t)n : sizeof text - 1;
  UartWriteAll(fd, text, (int)len);
  return 0;
}

void DebugRS232Open(void) {
  if (!_DebugOnRS232) return;
  COM1_Active = portOpen(6, kLogSettings) == 0 ? 1 : 0;
}

void DebugRS232Int(int value, int newline) {
  if (!TraceOn()) return;
  char text[16];
  int n = snprintf(text, sizeof text, newline ? "%d\n" : "%d", value);
  TraceSend(text, (size_t)n);
}

void DebugRS232String(const char* text, int newline) {
  if (!TraceOn()) return;
  if (text == NULL || text[0] == '\0') {
    const char* empty = newline ? "String Is Empty.\n" : "String Is Empty.";
    TraceSend(empty, strlen(empty));
    return;
  }
  // Sent as it is, however long: no copy to overflow.
  TraceSend(text, strlen(text));
  if (newline) TraceSend("\n", 1);
}

void DebugRS232Hex(const unsigned char* bytes, int count, int newline) {
  if (!TraceOn()) return;
  if (bytes == NULL || count <= 0) {
    TraceSend("No Bytes", 8);
  } else {
    // Written in chunks of whole "XX " groups that fit the 2048-byte buffer.
    char text[2048];
    size_t used = 0;
    for (int i = 0; i < count; i++) {
      if (used + 3 >= sizeof text) {
        TraceSend(text, used);
        used = 0;
      }
      used += (size_t)snprintf(text + used, sizeof text - used, "%02X ", bytes[i]);
    }
    TraceSend(text, used);
  }
  if (newline) TraceSend("\n", 1);
}

void DebugRS232Char(char c, int newline) {
  if (!TraceOn()) return;
  char text[4];
  int n = snprintf(text, sizeof text, newline ? "%c\n" : "%c", c);
  TraceSend(text, (size_t)n);
}

void DebugRS232Double(double value, int newline) {
  if (!TraceOn()) return;
  // Room for the largest double written with no decimals.
  char text[320];
  int n = snprintf(text, sizeof text, newline ? "%.0f\n" : "%.0f", value);
  if (n < 0) return;
  TraceSend(text, (size_t)n < sizeof text ? (size_t)n : sizeof text - 1);
}

}  // extern "C"

void ReportSwipeToPort6(void) {
  g_TranObj.bSwipeReportArmed = 0;
  char tid[11], mid[17], serial[13];
  memset(tid, 0, sizeof tid);
  memset(mid, 0, sizeof mid);
  memset(serial, 0, sizeof serial);
  GetCfgData("ACQS._1.HOST.TID", tid, sizeof tid);
  GetCfgData("ACQS._1.HOST.MID", mid, sizeof mid);
  sys_get_sn(serial, sizeof serial);
  PadLeft(serial, 12, '0');

  // The card number as the receipt shows it: the first 6 and from the 13th on,
  // '*' between; then padded to 19.
  char pan[20];
  memset(pan, 0, sizeof pan);
  size_t len = strnlen(g_TranObj.IsoFields.szPan, sizeof g_TranObj.IsoFields.szPan);
  if (len > 19) len = 19;
  memcpy(pan, g_TranObj.IsoFields.szPan, len);
  for (size_t i = 6; i < 12 && i < len; i++) pan[i] = '*';
  PadLeft(pan, 19, '0');

  char midLen[8];
  snprintf(midLen, sizeof midLen, "%d", (int)strlen(mid));
  PadLeft(midLen, 2, '0');

  char report[100];
  memset(report, 0, sizeof report);
  snprintf(report, sizeof report, "%s|%s|%s|%s|%s", serial, midLen, mid, tid, pan);
  explicit_bzero(pan, sizeof pan);
  portSends(6, report, (int)sizeof report);
  sysDelayMs(1000);
  portClose(6);
  explicit_bzero(report, sizeof report);
}
