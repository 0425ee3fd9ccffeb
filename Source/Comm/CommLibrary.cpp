// The older communication library: one link of the working configuration's type.
#include "CommLibrary.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>

#include "IdleLoop.h"
#include "LinkMessages.h"
#include "SerialFrame.h"
#include "WirelessLink.h"
#include "keypad.h"
#include "lcd.h"
#include "modem.h"
#include "port.h"
#include "ppp.h"
#include "sys.h"
#include "wnet.h"

CommCfg gstCurCommCfg;
int32_t InitCommTid = -1;

static CommCfg NoConfig(void) {
  CommCfg cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.ucType = COMM_TYPE_NONE;
  return cfg;
}

// The working configuration: no type until one is set.
static CommCfg s_stWorkCfg = NoConfig();
static int s_nModemHandle = -1;
static int s_nModemHandle2 = -1;
static int s_nPppSocket = -1;
static int s_nLastPppLogin;
static int s_nLastInitResult;
static int s_bDialNotice;

// A failure of family: its detail is the code's absolute value (5 when the code
// is 0, so that a failure never reads as success).
static int Fail(int family, int code) {
  unsigned detail = code < 0 ? (unsigned)(-(long long)code) : (unsigned)code;
  detail &= COMM_DETAIL_MASK;
  if (detail == 0) detail = 5;
  return family | (int)detail;
}

static uint32_t Elapsed(uint32_t start) { return sysGetTimerCount() - start; }

// Shows the whole seconds since start as "(%d)" at (x, row) when they changed
// since *shown.
static void ShowSeconds(int x, int row, uint32_t start, int* shown) {
  int seconds = (int)(Elapsed(start) / 1000);
  if (seconds == *shown) return;
  *shown = seconds;
  lcdDisplay(x, row, LCD_MODE_ROW, "(%d)", seconds);
  lcdFlip();
}

static int EscPressed(void) { return kbhit() && kbGetKey() == KEY_ESC; }

static size_t Len(const char* field, size_t size) { return strnlen(field, size); }
#define FIELD_EMPTY(f) (Len((f), sizeof(f)) == 0)

int CommWorkingType(void) { return s_stWorkCfg.ucType; }
int CommSerialPort(void) { return s_stWorkCfg.ucSerialPort; }
int CommLastPppLogin(void) { return s_nLastPppLogin; }
int CommLastInitResult(void) { return s_nLastInitResult; }

void CommLibraryReset(void) {
  s_stWorkCfg = NoConfig();
  s_nModemHandle = s_nModemHandle2 = s_nPppSocket = -1;
  s_nLastPppLogin = s_nLastInitResult = 0;
  s_bDialNotice = 0;
}

void CommErrorHook(int code, int detail) {
  (void)code;
  (void)detail;
}

void CommAuxHook(int first, int second) {
  (void)first;
  (void)second;
}

// Whether cfg may be used: -1 refused, -2 unknown type, 0 accepted.
static int ValidateConfig(const CommCfg* cfg, int detect) {
  uint32_t caps = gstPosCapability.ucFlags;
  switch (cfg->ucType) {
    case COMM_TYPE_SERIAL: {
      size_t n = Len(cfg->szSerialSettings, sizeof cfg->szSerialSettings);
      return n >= 10 && n <= 20 ? 0 : -1;
    }
    case COMM_TYPE_MODEM:
      return (caps & COMM_CAP_MODEM) && !FIELD_EMPTY(cfg->szPhone) && cfg->ucModemMode <= 1 ? 0 : -1;
    case COMM_TYPE_LAN:
      return (caps & COMM_CAP_LAN) && !FIELD_EMPTY(cfg->szLanIp) && !FIELD_EMPTY(cfg->szLanPort) ? 0 : -1;
    case COMM_TYPE_WIRELESS_8:
    case COMM_TYPE_WIRELESS_16: {
      if (!(caps & (COMM_CAP_WIRELESS_8 | COMM_CAP_WIRELESS_16)) || FIELD_EMPTY(cfg->szApn) ||
          FIELD_EMPTY(cfg->szHostIp))
        return -1;
      if (detect) {
        LinkShowLine(4, "لطفا منتظر بمانید");
        lcdFlip();
        int kind = DetectWirelessType();
        if ((cfg->ucType == COMM_TYPE_WIRELESS_16 && kind == 8) || (cfg->ucType == COMM_TYPE_WIRELESS_8 && kind == 16))
          return -1;
      }
      return 0;
    }
    case COMM_TYPE_WIFI:
      return (caps & COMM_CAP_WIFI) && !FIELD_EMPTY(cfg->szWifiIp) && !FIELD_EMPTY(cfg->szWifiPort) ? 0 : -1;
    case COMM_TYPE_MODEM_PPP:
      return (caps & COMM_CAP_MODEM_PPP) && !FIELD_EMPTY(cfg->szHostIp) && !FIELD_EMPTY(cfg->szHostPort) ? 0 : -1;
    default: return -2;
  }
}

int CommSetConfig(const CommCfg* cfg, int detect) {
  if (cfg == NULL) return -1;
  int rc = ValidateConfig(cfg, detect);
  if (rc != 0) return rc;
  memcpy(&s_stWorkCfg, cfg, sizeof s_stWorkCfg);
  return 0;
}

int CommModemOpen(void) {
  int h = modem_open("/dev/ttyS1", 2);
  if (h < 0) h = modem_open("/dev/modem0", 2);
  if (h < 0) return h;
  s_nModemHandle = h;
  return 0;
}

int CommModemWaitStatus(uint32_t* status) {
  int32_t seconds;
  memcpy(&seconds, s_stWorkCfg.aucDialParms + 16, sizeof seconds);
  if (seconds <= 0) seconds = 30;
  uint32_t start = sysGetTimerCount();
  while (Elapsed(start) < (uint32_t)seconds * 1000u) {
    if (EscPressed()) return 1;
    uint32_t st = 0;
    int rc = modem_get_status(s_nModemHandle, &st);
    if (rc != 0) return Fail(COMM_ERR_MODEM, rc);
    if (st & MODEM_STATUS_BUSY) {
      sysDelayMs(100);
      continue;
    }
    if (status != NULL) *status = st & ~MODEM_STATUS_BUSY;
    return 0;
  }
  int e = modem_get_last_errno(s_nModemHandle);
  return e != 0 ? Fail(COMM_ERR_MODEM, e) : -7;
}

// A modem status, reopening the modem once when none is open: 0 and *status, or
// the failure.
static int ModemStatus(uint32_t* status) {
  int rc = CommModemWaitStatus(status);
  if (rc == 0 || rc == 1 || s_nModemHandle >= 0) return rc;
  CommModemHangup(1);
  if (CommModemOpen() != 0) return -8;
  return CommModemWaitStatus(status);
}

int CommInitModule(const CommCfg* cfg) {
  if (cfg == NULL) return -1;
  int rc = ValidateConfig(cfg, 0);
  if (rc != 0) return rc;
  memcpy(&s_stWorkCfg, cfg, sizeof s_stWorkCfg);
  switch (cfg->ucType) {
    case COMM_TYPE_MODEM: {
      uint32_t status = 0;
      rc = ModemStatus(&status);
      if (rc != 0) break;
      if (status == 0) {
        rc = COMM_ERR_MODEM;
        break;
      }
      uint8_t parms[MODEM_DIAL_PARMS_SIZE];
      if (modem_get_dial_parms(s_nModemHandle, parms) != 0 || memcmp(parms, cfg->aucDialParms, sizeof parms) != 0) {
        int set = modem_set_dial_parms(s_nModemHandle, cfg->aucDialParms);
        if (set != 0) rc = Fail(COMM_ERR_MODEM, set);
      }
      break;
    }
    case COMM_TYPE_WIRELESS_8:
    case COMM_TYPE_WIRELESS_16:
      if (gstPosCapability.ucFlags & COMM_CAP_WIFI) WnetSelectModule(0);
      rc = WnetStartWithParams(cfg);
      break;
    case COMM_TYPE_WIFI:
      if (gstPosCapability.ucFlags & (COMM_CAP_WIRELESS_8 | COMM_CAP_WIRELESS_16)) WnetSelectModule(1);
      rc = IsWifiCapable();
      break;
    default: rc = 0; break;
  }
  if (rc > 0 && (rc & COMM_DETAIL_MASK) == 0) rc = 0;
  s_nLastInitResult = rc;
  return rc;
}

void NormaliseDottedIp(const char* ip, char* out, int size) {
  if (out == NULL || size < 1) return;
  int at = 0;
  const char* p = ip != NULL ? ip : "";
  while (*p != 0 && at < size - 1) {
    if (*p >= '0' && *p <= '9') {
      while (*p == '0' && p[1] >= '0' && p[1] <= '9') p++;  // the part's leading zeros
      while (*p >= '0' && *p <= '9' && at < size - 1) out[at++] = *p++;
    } else {
      out[at++] = *p++;
    }
  }
  out[at] = 0;
}

static int ModemDialFull(void) {
  uint32_t start = sysGetTimerCount();
  int attempts = 0;
  for (;;) {
    if (Elapsed(start) > s_stWorkCfg.nConnectLimitMs) {
      CommModemHangup(1);
      return COMM_ERR_MODEM | COMM_DETAIL_LIMIT;
    }
    if (EscPressed()) {
      CommModemHangup(0);
      return 1;
    }
    if (attempts > 3) {
      int e = modem_get_last_errno(s_nModemHandle);
      return Fail(COMM_ERR_MODEM, e != 0 ? e : 3075);
    }
    char line[48];
    snprintf(line, sizeof line, "شماره گیری (%d)", attempts);
    LinkShowLine(3, line);
    lcdFlip();
    uint32_t status = 0;
    int rc = ModemStatus(&status);
    if (rc != 0) return rc;
    switch (status) {
      case MODEM_STATUS_IDLE: sysDelayMs(10); break;
      case MODEM_STATUS_NEED_PARMS:
        if (modem_set_dial_parms(s_nModemHandle, s_stWorkCfg.aucDialParms) != 0) return -9;
        break;
      case MODEM_STATUS_DIALLING:
      case MODEM_STATUS_RINGING:
      case MODEM_STATUS_TRAINING:
      case MODEM_STATUS_HANDSHAKE: sysDelayMs(100); break;
      case MODEM_STATUS_READY:
        rc = modem_dialing(s_nModemHandle, s_stWorkCfg.szPhone);
        if (rc != 0) return Fail(COMM_ERR_MODEM, rc);
        attempts++;
        break;
      case MODEM_STATUS_OFF_HOOK: modem_hangup(s_nModemHandle); break;
      case MODEM_STATUS_CONNECTED: return 0;
      default: return Fail(COMM_ERR_MODEM, (int)status);
    }
  }
}

static int ModemPreDial(void) {
  if (s_bDialNotice) {
    LinkShowLine(3, "شروع شماره گیری");
    lcdFlip();
  }
  uint32_t start = sysGetTimerCount();
  for (;;) {
    if (Elapsed(start) > s_stWorkCfg.nConnectLimitMs) {
      CommModemHangup(1);
      return COMM_ERR_MODEM | COMM_DETAIL_LIMIT;
    }
    uint32_t status = 0;
    int rc = ModemStatus(&status);
    if (rc != 0) return rc;
    switch (status) {
      case MODEM_STATUS_NEED_PARMS:
        if (modem_set_dial_parms(s_nModemHandle, s_stWorkCfg.aucDialParms) != 0) return -9;
        break;
      case MODEM_STATUS_IDLE:
      case MODEM_STATUS_DIALLING:
      case MODEM_STATUS_RINGING: sysDelayMs(10); break;
      case MODEM_STATUS_READY:
        if (modem_get_last_errno(s_nModemHandle) != 0) modem_hangup(s_nModemHandle);
        rc = modem_dialing(s_nModemHandle, s_stWorkCfg.szPhone);
        return rc == 0 ? 0 : Fail(COMM_ERR_MODEM, rc);
      case MODEM_STATUS_OFF_HOOK: modem_hangup(s_nModemHandle); break;
      default: return 0;
    }
  }
}

static int PppLogin(void) {
  int rc = PPPLogin(PPP_DEV_MODEM, s_stWorkCfg.szApn, s_stWorkCfg.szUserName, s_stWorkCfg.szPassword, 1, 60);
  s_nLastPppLogin = rc < 0 ? -rc : rc;
  return rc;
}

static int PppDialFull(void) {
  kbFlush();
  LinkShowLine(3, "شماره گیری");
  lcdFlip();
  uint32_t start = sysGetTimerCount();
  int attempt = 1;
  int failedConnects = 0;
  int shown = -1;
  for (;;) {
    if (Elapsed(start) > s_stWorkCfg.nConnectLimitMs || failedConnects >= 3) {
      CommPppClose(1);
      return COMM_ERR_PPP | COMM_DETAIL_LIMIT;
    }
    if (EscPressed()) return 1;
    ShowSeconds(155, 9, start, &shown);
    int check = PPPCheck(PPP_DEV_MODEM);
    if (check == PPP_LINK_SETTING_UP) {
      sysDelayMs(400);
    } else if (check >= 0) {
      if (s_nPppSocket >= 0) return 0;
      sysDelayMs(1000);
      int s = NetSocket(2, 1, 0);
      if (s < 0) {
        CommPppClose(0);
        return Fail(COMM_ERR_PPP, s);
      }
      char ip[sizeof s_stWorkCfg.szHostIp];
      NormaliseDottedIp(s_stWorkCfg.szHostIp, ip, sizeof ip);
      NetSockAddr addr;
      memset(&addr, 0, sizeof addr);
      int rc = SockAddrset(&addr, ip, (unsigned short)atoi(s_stWorkCfg.szHostPort));
      if (rc != 0) {
        NetClose(s);
        CommPppClose(0);
        return Fail(COMM_ERR_PPP, rc);
      }
      char line[64];
      snprintf(line, sizeof line, "برقراری ارتباط (سعی %d(", attempt);
      LinkShowLine(3, line);
      lcdFlip();
      if (NetConnect(s, &addr, (int)sizeof addr) == 0) {
        s_nPppSocket = s;
        return 0;
      }
      attempt++;
      failedConnects++;
      NetClose(s);
    } else {
      PppLogin();
      sysDelayMs(100);
    }
  }
}

int CommDial(int full) {
  switch (s_stWorkCfg.ucType) {
    case COMM_TYPE_SERIAL: {
      if (!full) return 0;
      char settings[sizeof s_stWorkCfg.szSerialSettings];
      snprintf(settings, sizeof settings, "%.*s", (int)sizeof settings - 1, s_stWorkCfg.szSerialSettings);
      int rc = portOpen(s_stWorkCfg.ucSerialPort, settings);
      return rc == 0 ? 0 : Fail(COMM_ERR_PORT, rc);
    }
    case COMM_TYPE_MODEM: return full ? ModemDialFull() : ModemPreDial();
    case COMM_TYPE_LAN:
    case COMM_TYPE_WIFI: return TcpConnect(full);
    case COMM_TYPE_WIRELESS_8:
    case COMM_TYPE_WIRELESS_16: return GprsConnect(full);
    case COMM_TYPE_MODEM_PPP: {
      if (full) return PppDialFull();
      s_nLastPppLogin = 0;
      int rc = PPPCheck(PPP_DEV_MODEM);
      if (rc < 0) rc = PppLogin();
      return COMM_ERR_PPP | ((rc < 0 ? -rc : rc) & COMM_DETAIL_MASK);
    }
    default: return -2;
  }
}

static int ModemWriteAll(const uint8_t* data, int length, int timeoutMs) {
  int done = 0;
  uint32_t lastProgress = sysGetTimerCount();
  while (done < length) {
    int n = modem_write_timeout(s_nModemHandle, data + done, length - done, timeoutMs);
    if (n < 0) {
      CommModemHangup(0);
      return Fail(COMM_ERR_MODEM, n);
    }
    if (n > 0) {
      done += n;
      lastProgress = sysGetTimerCount();
      continue;
    }
    // A modem that takes nothing for this long will not take the rest.
    if (Elapsed(lastProgress) > COMM_MODEM_STUCK_MS) {
      CommModemHangup(0);
      return COMM_ERR_MODEM | COMM_DETAIL_LIMIT;
    }
    sysDelayMs(10);
  }
  return 0;
}

static int PppSendAll(const uint8_t* data, int length) {
  struct timeval tv = {30, 0};
  NetSetsockopt(s_nPppSocket, 1, 21, &tv, (int)sizeof tv);
  int done = 0;
  while (done < length) {
    int n = NetSend(s_nPppSocket, data + done, length - done, 0);
    if (n <= 0) {
      CommPppClose(1);
      return Fail(COMM_ERR_PPP, n);
    }
    done += n;
  }
  return 0;
}

int CommSend(const uint8_t* data, int length, int modemTimeout) {
  if (data == NULL || length < 0) return -1;
  switch (s_stWorkCfg.ucType) {
    case COMM_TYPE_SERIAL: {
      if (s_stWorkCfg.ucSerialFraming) return SerialSendFramed(data, length);
      int rc = portSends(s_stWorkCfg.ucSerialPort, data, length);
      if (rc != 0) {
        ShowCommError(rc, 0);
        return 22;
      }
      return 0;
    }
    case COMM_TYPE_MODEM: return ModemWriteAll(data, length, modemTimeout);
    case COMM_TYPE_LAN:
    case COMM_TYPE_WIFI: return TcpSendPacket(data, length);
    case COMM_TYPE_WIRELESS_8:
    case COMM_TYPE_WIRELESS_16: return PppSendPacket(data, length);
    case COMM_TYPE_MODEM_PPP: return PppSendAll(data, length);
    default: return -2;
  }
}

static int SerialRecvRaw(uint8_t* buffer, int capacity, int limitSeconds, int* outLength) {
  int port = s_stWorkCfg.ucSerialPort;
  uint32_t start = sysGetTimerCount();
  int rc = 0;
  int got = 0;
  int shown = -1;
  for (;;) {
    if (Elapsed(start) >= (uint32_t)limitSeconds * 1000u) {
      rc = -4;
      break;
    }
    ShowSeconds(87, 4, start, &shown);
    int check = portCheckRecvBuf(port);
    if (check == 1) break;
    if (check != 0) {
      rc = Fail(COMM_ERR_PORT, check);
      break;
    }
    sysDelayMs(10);
  }
  if (rc == 0) {
    while (got < capacity) {
      uint8_t b;
      if (portRecv(port, &b, got == 0 ? 5000 : 80) != 0) break;
      buffer[got++] = b;
    }
    if (got == 0) rc = -4;
  }
  portClose(port);
  if (outLength != NULL) *outLength = got;
  return rc;
}

static int BcdValue(uint8_t b) { return (b >> 4) > 9 || (b & 0x0F) > 9 ? -1 : (b >> 4) * 10 + (b & 0x0F); }

static int ModemRecv(uint8_t* buffer, int capacity, int limitSeconds, int* outLength) {
  uint32_t start = sysGetTimerCount();
  uint32_t limitMs = (uint32_t)limitSeconds * 1000u;
  int stream = s_stWorkCfg.ucModemMode == 1;
  int got = 0;
  int need = 2;  // message mode: the length bytes, then the whole message
  int shown = -1;
  while (Elapsed(start) < limitMs) {
    if (stream)
      ShowSeconds(155, 9, start, &shown);
    else
      ShowSeconds(87, 4, start, &shown);
    int room = stream ? capacity - got : need - got;
    if (room <= 0) {  // a full buffer ends a stream
      if (outLength != NULL) *outLength = got;
      return 0;
    }
    int n = modem_read_timeout(s_nModemHandle, buffer + got, room, stream ? 10 : 1000);
    if (n < 0) return Fail(COMM_ERR_MODEM, n);
    if (n == 0) {
      if (stream && got > 0) {
        if (outLength != NULL) *outLength = got;
        return 0;
      }
      if (!stream) sysDelayMs(100);
      continue;
    }
    got += n;
    if (stream) continue;
    if (got == 2 && need == 2) {
      int high = BcdValue(buffer[0]), low = BcdValue(buffer[1]);
      if (high < 0 || low < 0 || high * 100 + low + 2 > capacity) return COMM_ERR_MODEM | 4;
      need = high * 100 + low + 2;
    }
    if (got >= need && need > 2) {
      if (outLength != NULL) *outLength = got;
      return 0;
    }
    if (got >= need && need == 2) {  // an empty message: the two length bytes only
      if (outLength != NULL) *outLength = got;
      return 0;
    }
  }
  if (outLength != NULL) *outLength = got;
  return COMM_ERR_MODEM | 4;
}

static int PppRecv(uint8_t* buffer, int capacity, int limitSeconds, int* outLength) {
  struct timeval tv = {1, 0};
  NetSetsockopt(s_nPppSocket, 1, 20, &tv, (int)sizeof tv);
  uint32_t start = sysGetTimerCount();
  int got = 0;
  int need = 4;
  int shown = -1;
  while (Elapsed(start) < (uint32_t)limitSeconds * 1000u) {
    ShowSeconds(155, 9, start, &shown);
    int n = NetRecv(s_nPppSocket, buffer + got, need - got, 0);
    if (n <= 0) {
      sysDelayMs(20);
      continue;
    }
    got += n;
    if (need == 4 && got == 4) {
      int length = 0;
      for (int i = 0; i < 4; i++) {
        if (buffer[i] < '0' || buffer[i] > '9') length = -1;
        if (length >= 0) length = length * 10 + (buffer[i] - '0');
      }
      if (length < 0 || length + 4 > capacity) {  // not a length, or more than the buffer holds
        NetClose(s_nPppSocket);
        s_nPppSocket = -1;
        if (outLength != NULL) *outLength = got;
        return -5;
      }
      need = length + 4;
    }
    if (got >= need) {
      if (outLength != NULL) *outLength = got;
      return 0;
    }
  }
  NetClose(s_nPppSocket);
  s_nPppSocket = -1;
  if (outLength != NULL) *outLength = got;
  return -4;
}

static int AtLeast(int value, int minimum) { return value < minimum ? minimum : value; }

int CommRecv(uint8_t* buffer, int capacity, int limitSeconds, int* outLength) {
  if (buffer == NULL || capacity < 0) return -1;
  int rc;
  switch (s_stWorkCfg.ucType) {
    case COMM_TYPE_SERIAL:
      if (s_stWorkCfg.ucSerialFraming) return SerialRecvFramed(buffer, capacity, AtLeast(limitSeconds, 5), outLength);
      return SerialRecvRaw(buffer, capacity, AtLeast(limitSeconds, 5), outLength);
    case COMM_TYPE_MODEM: return ModemRecv(buffer, capacity, AtLeast(limitSeconds, 15), outLength);
    case COMM_TYPE_LAN:
    case COMM_TYPE_WIFI:
      rc = TcpRecvPacket(buffer, capacity, AtLeast(limitSeconds, 10), outLength);
      CommCloseSocket(0);
      return rc;
    case COMM_TYPE_WIRELESS_8:
    case COMM_TYPE_WIRELESS_16: return PppRecvPacket(buffer, capacity, AtLeast(limitSeconds, 15), outLength);
    case COMM_TYPE_MODEM_PPP: return PppRecv(buffer, capacity, AtLeast(limitSeconds, 20), outLength);
    default: return -2;
  }
}

int CommPppClose(int logout) {
  if (s_nPppSocket >= 0) NetClose(s_nPppSocket);
  s_nPppSocket = -1;
  if (!logout) return 0;
  int rc = PPPLogout(PPP_DEV_MODEM);
  if (rc != 0) rc = PPPLogout(PPP_DEV_MODEM);
  return rc == 0 ? 0 : Fail(COMM_ERR_PPP, rc);
}

static int HangupHandle(int* handle, int close) {
  if (*handle < 0) return 0;
  modem_wait_until_sent(*handle);
  uint32_t status = 0;
  if (modem_get_status(*handle, &status) != 0 || status != (MODEM_STATUS_BUSY | MODEM_STATUS_CONNECTED))
    modem_hangup(*handle);
  if (close) {
    uint32_t start = sysGetTimerCount();
    while (modem_get_status(*handle, &status) == 0 && (status & MODEM_STATUS_BUSY) &&
           Elapsed(start) < COMM_MODEM_STUCK_MS)
      sysDelayMs(100);
    modem_close(*handle);
    *handle = -1;
  }
  return 0;
}

int CommModemHangup(int close) { return HangupHandle(&s_nModemHandle, close); }
int CommModemHangupSecond(void) { return HangupHandle(&s_nModemHandle2, 1); }

int CommOnHook(int closeFlag) {
  int type = PosCom.nLinkState == POS_LINK_TMS_DOWNLOAD ? s_stWorkCfg.ucType : PosCommCfg(0)->ucType;
  switch (type) {
    case COMM_TYPE_SERIAL: portClose(s_stWorkCfg.ucSerialPort); return 0;
    case COMM_TYPE_MODEM: return CommModemHangup(closeFlag);
    case COMM_TYPE_LAN:
    case COMM_TYPE_WIFI: return CommCloseSocket(closeFlag);
    case COMM_TYPE_WIRELESS_8:
    case COMM_TYPE_WIRELESS_16: return GprsClose(closeFlag, 0, 1);
    case COMM_TYPE_MODEM_PPP: return CommPppClose(1);
    default: return -2;
  }
}

int CommClose(int type) {
  int rc;
  switch (type) {
    case COMM_TYPE_SERIAL:
      portClose(s_stWorkCfg.ucSerialPort);
      rc = 0;
      break;
    case COMM_TYPE_MODEM: rc = CommModemHangup(1); break;
    case COMM_TYPE_LAN:
    case COMM_TYPE_WIFI: rc = CommCloseSocket(1); break;
    case COMM_TYPE_WIRELESS_8:
    case COMM_TYPE_WIRELESS_16: rc = GprsClose(1, 1, 1); break;
    case COMM_TYPE_MODEM_PPP: rc = CommPppClose(1); break;
    default: rc = -2; break;
  }
  InitCommTid = -1;
  return rc;
}

int CommGetHandle(void) {
  switch (s_stWorkCfg.ucType) {
    case COMM_TYPE_MODEM_PPP: return s_nPppSocket;
    case COMM_TYPE_MODEM: return s_nModemHandle;
    default: return -1;
  }
}

void CommSetDialNotice(int on) { s_bDialNotice = on; }
int CommGetDialNotice(void) { return s_bDialNotice; }
