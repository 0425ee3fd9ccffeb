// The wireless and IP link driver: TCP on the LAN or Wi-Fi, TCP over the wireless
// module's PPP link, and the module's SIM and cell information.
#include "WirelessLink.h"

#include <arpa/inet.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "CommLibrary.h"
#include "IdleLoop.h"
#include "LinkMessages.h"
#include "keypad.h"
#include "lcd.h"
#include "netif.h"
#include "ppp.h"
#include "sys.h"
#include "wnet.h"

// Opens, uses and closes the host link over LAN, Wi-Fi or the wireless module, and collects SIM
// and cell data. LAN and Wi-Fi go through TcpConnect and keep their descriptor in g_nTcpSocket;
// the module goes through GprsConnect and keeps it in g_nPppHandle. Both paths dial with
// WcTcpConnect and share WcSendData and WcRecvPacket. A descriptor of -1 means closed, and a
// connect that finds one already held returns 0 at once. The PPP flags carry state from one
// connect or close to the next.
int g_nTcpSocket = -1;
int g_nPppHandle = -1;
// Set from GprsClose's keepFlag. When nonzero, the next full GprsConnect normally waits for PPP
// before its first TCP connect.
int g_bKeepWnetStarted;
// Set by GprsConnect(0); with the module already linked, it lets a full connect skip that first
// PPP wait.
int g_bPreConnected;
// The latest failure status from PppStatusCallback, cleared before each PPP wait and used to
// choose the error text.
int g_nLastPppStatus;
// Remembers that the user cancelled a PPP wait, so that the next failing wait is repeated once
// instead of reported.
int g_bPppWaitCancelled;

static char s_szSimId[26];
// Set only by a successful read, so a failed one is tried again at the next GetCellInfo.
static int s_bSimIdRead;

static int TmsDownloadRunning(void) { return PosCom.nLinkState == POS_LINK_TMS_DOWNLOAD; }

// The configuration the link uses: the management download's copy while it runs.
static const CommCfg* LinkCfg(void) { return PosCommCfg(TmsDownloadRunning() ? 1 : 0); }

// Outside a download the working type wins, and the configured type serves only when there is
// none.
static int LinkType(void) {
  if (TmsDownloadRunning()) return PosCommCfg(1)->ucType;
  int type = CommWorkingType();
  return type != COMM_TYPE_NONE ? type : PosCommCfg(0)->ucType;
}

// Unsigned subtraction survives a counter wrap: from 0xFFFFFFF0 to 0x10 is 32.
static uint32_t Elapsed(uint32_t start) { return sysGetTimerCount() - start; }

static int ModuleStateWait(int state) {
  uint32_t start = sysGetTimerCount();
  while (wc_get_state() != state) {
    if (Elapsed(start) > WNET_STATE_WAIT_MS) return -1;
    sysDelayMs(10);
  }
  return 0;
}

// Answers 0 for yes and -2 for no, so compare the result with 0 rather than using it as a truth
// value.
int IsWifiCapable(void) { return (gstPosCapability.ucFlags & COMM_CAP_WIFI) ? 0 : -2; }
int IsWifiPresent(void) { return IsWifiCapable(); }
int GetTcpSocket(void) { return g_nTcpSocket; }
int GetPppHandle(void) { return g_nPppHandle; }
void LinkDriverHook(int first, int second) {
  (void)first;
  (void)second;
}

// Narrows the capability flags to the one module type found, 8 or 16. An unknown code returns 0
// and leaves both flags as they were.
int DetectWirelessType(void) {
  if ((gstPosCapability.ucFlags & (COMM_CAP_WIRELESS_8 | COMM_CAP_WIRELESS_16)) == 0) return 0;
  switch (wc_get_wirelesstype()) {
    case 2:
      gstPosCapability.ucFlags = (uint8_t)((gstPosCapability.ucFlags | COMM_CAP_WIRELESS_8) & ~COMM_CAP_WIRELESS_16);
      return 8;
    case 1:
      gstPosCapability.ucFlags = (uint8_t)((gstPosCapability.ucFlags | COMM_CAP_WIRELESS_16) & ~COMM_CAP_WIRELESS_8);
      return 16;
    default: return 0;
  }
}

// The first group of codes is only displayed as progress; the second is kept for GprsPppWait to
// explain a failure.
int PppStatusCallback(int code) {
  switch (code) {
    case 2000:
    case 2007:
    case 2009:
    case 2018:
    case 2019:
    case 2026:
    case 2027:
    case 2028:
    case 2031:
    case 2034:
      if (gstPosCapability.bColour)
        lcdDisplay(268, 10, LCD_MODE_ROW, "%d", code);
      else
        lcdDisplay(104, 7, LCD_MODE_ROW, "%d", code);
      lcdFlip();
      break;
    case 2003:
    case 2011:
    case 2012:
    case 2013:
    case 2015:
    case 2016:
    case 2017:
    case 2020:
    case 2032:
      // 2017 is stored as 0, so it gives no reason text.
      g_nLastPppStatus = code == 2017 ? 0 : code;
      lcdFlip();
      break;
    default: break;
  }
  return 0;
}

// Returns 0 to cancel and 1 to go on. A key other than ESC is consumed and ignored.
int WcCancelCallback(void) {
  if (kbhit() && kbGetKey() == KEY_ESC) return 0;
  return 1;
}

void WcConnectStatusCallback(int status) {
  LinkClearBody();
  char line[64];
  switch (status) {
    case 1: LinkShowLine(3, "ارتباط با سرور (1)"); break;
    case 4: LinkShowLine(3, "ارتباط با سرور (2)"); break;
    case 2:
      LinkShowLine(3, "عدم ارتباط با سرور 1");
      LinkShowLine(5, "در زمان مورد نظر");
      break;
    case 5:
      LinkShowLine(3, "عدم ارتباط با سرور 2");
      LinkShowLine(5, "در زمان مورد نظر");
      break;
    case 3: LinkShowLine(3, "عدم ارتباط با سرور 1"); break;
    case 6: LinkShowLine(3, "عدم ارتباط با سرور 2"); break;
    default:
      snprintf(line, sizeof line, "سایر خطاهای ارتباطی: %d", status);
      LinkShowLine(3, line);
      break;
  }
  lcdFlip();
}

// Returns the connected descriptor, or a negative code. GprsConnect passes flag 1, which keeps
// general failures quiet here because it retries and signals them itself.
int WcTcpConnect(int flag) {
  const CommCfg* cfg = LinkCfg();
  int tms = TmsDownloadRunning();
  WcConnectRequest request;
  memset(&request, 0, sizeof request);
  request.address = PosLinkFields()->cConnectSwitch != '0' && PosLinkFields()->cConnectSwitch != 0
                        ? PosLinkFields()->szConnectAddress
                        : NULL;
  // Doubles as an array index: with ucFirstHost 2 it is 1, so ip1 is szHostIp[1] and ip2 is
  // szHostIp[0].
  int second = !tms && stPosParam.ucFirstHost == 2;  // host 2 goes first
  if (tms) {
    request.ip1 = cfg->szHostIp;
    // A download has one host; the second port stays 0 from the memset.
    request.ip2 = "";
    request.port1 = atoi(cfg->szHostPort);
  } else {
    request.ip1 = stPosParam.szHostIp[second];
    request.ip2 = stPosParam.szHostIp[!second];
    request.port1 = atoi(stPosParam.szHostPort[second]);
    request.port2 = atoi(stPosParam.szHostPort[!second]);
  }
  request.switch_digit = PosLinkFields()->cConnectSwitch >= '0' && PosLinkFields()->cConnectSwitch <= '9'
                             ? PosLinkFields()->cConnectSwitch - '0'
                             : 0;
  request.limit_ms = (int32_t)cfg->nConnectLimitMs;
  request.mode = flag ? 1 : 2;
  request.cancel = WcCancelCallback;
  request.status = WcConnectStatusCallback;
  int type = LinkType();
  // Every type other than LAN and Wi-Fi is requested as link 1.
  request.link = type == COMM_TYPE_LAN ? 2 : type == COMM_TYPE_WIFI ? 3 : 1;

  int rc = wc_tcpip_connect(&request);
  if (rc >= 0) {
    // answered counts in the order tried, not by host number. If host 2 went first and the second
    // attempt answered, host 1 did, so it goes first next time. A first-try answer keeps the
    // order, and a download leaves it alone.
    if (!tms && request.answered == 2) stPosParam.ucFirstHost = second ? 1 : 2;
    SaveSysParamLog();
    return rc;
  }
  if (rc == -2) {
    LinkShowFailure("لغو کاربر", NULL);
  } else if (rc == -4) {
    LinkShowFailure("خطای پارامترهای ارتباطی", NULL);
  } else if (!flag) {
    LinkBeep();
    LinkKeyWait(5000);
  }
  return rc;
}

// Returns 0 only when the interface is running and has a usable address.
int WifiLinkReady(void) {
  int flags = 0;
  int rc = netif_get_flags("wlan0", &flags);
  if (rc != 0) return rc;
  uint32_t address = 0;
  rc = netif_get_ipaddr("wlan0", &address);
  if (rc != 0) {
    // Having no address yet is an ordinary waiting state, so it ends in -1 below rather than as a
    // query error.
    if (errno != EADDRNOTAVAIL) return rc;
    address = 0;
  }
  if ((flags & NETIF_FLAG_RUNNING) && address != 0 && address != 0xFFFFFFFFu) return 0;
  return -1;
}

// Returns 0 when connected, 1 when ESC ends the Wi-Fi wait and 22 on failure. With full 0 it does
// nothing: this path has no early connect.
int TcpConnect(int full) {
  if (!full || g_nTcpSocket >= 0) return 0;
  if (LinkType() == COMM_TYPE_WIFI) {
    uint32_t start = sysGetTimerCount();
    // Polls every 100 ms for up to 60 s, as Wi-Fi may still be waiting for its address.
    while (WifiLinkReady() != 0) {
      LinkShowLine(3, "برقراری ارتباط");
      lcdFlip();
      if (kbhit() && kbGetKey() == KEY_ESC) return 1;
      if (Elapsed(start) > 60000) {
        LinkClearBody();
        LinkShowLine(2, "خطا در برقراری ارتباط");
        LinkShowLine(4, "آدرس آی پی دریافت نشد");
        lcdFlip();
        LinkBeep();
        LinkKeyWait(5000);
        return 22;
      }
      sysDelayMs(100);
    }
  }
  int rc = WcTcpConnect(0);
  if (rc < 0) return 22;
  g_nTcpSocket = rc;
  return 0;
}

int TcpConnectEntry(int full) { return TcpConnect(full); }

static void SetWnetParams(const CommCfg* cfg) {
  WcParams params;
  params.extra = cfg->szExtra;
  params.apn = cfg->szApn;
  params.text = stPosParam.szWirelessText;
  params.user = cfg->szUserName;
  params.password = cfg->szPassword;
  params.auth = stPosParam.szPppAuth;
  params.mode = stPosParam.cWirelessMode == '1' ? 2 : 1;
  wc_param_set(&params);
}

// Starts the wireless module; on failure shows failText on line 3 with a beep
// for up to 3 s and returns the module's code.
static int StartWnetOrShow(const char* failText) {
  int rc = wc_start_wnet();
  if (rc != 0) {
    LinkShowLine(3, failText);
    lcdFlip();
    LinkBeep();
    LinkKeyWait(3000);
  }
  return rc;
}

// Starts the module only if it is off, but sets the parameters and requests the link in either
// case. The parameters go first so that the link request finds them in place.
int WnetStartWithParams(const CommCfg* cfg) {
  if (cfg == NULL) return -1;
  if (wc_get_state() == WNET_STATE_OFF) {
    int rc = StartWnetOrShow("start wnet fail");
    if (rc != 0) return rc;
  }
  SetWnetParams(cfg);
  wc_set_state(WNET_SET_LINK);
  sysDelayMs(10);
  return 0;
}

// The limit is checked between attempts, so one slow attempt can overrun it. On giving up it
// detaches and returns the last code; a limit of 0 makes no attempt and returns -4.
int WnetAttachRetry(int limitMs) {
  uint32_t start = sysGetTimerCount();
  int rc = -4;
  while ((int)Elapsed(start) < limitMs) {
    rc = wnet_set_attached(1);
    if (rc == 0) return 0;
    sysDelayMs(500);
  }
  wnet_set_attached(0);
  return rc;
}

// The PPP wait of GprsConnect: 0 when the link is up, else 22 (shown).
static int GprsPppWait(void) {
  for (;;) {
    LinkClearBody();
    LinkShowLine(3, "برقراری ارتباط با مرکز");
    LinkShowLine(5, "لطفا منتظر بمانید");
    lcdFlip();
    // Without this, a failure that reports no status would show the reason of an earlier one.
    g_nLastPppStatus = 0;
    int rc = wc_wait_ppp_ready(PppStatusCallback, WcCancelCallback);
    if (rc == 0) {
      // Keeps the authentication the module reports, which SetWnetParams passes back at the next
      // module start.
      wc_get_pppauth(stPosParam.szPppAuth, sizeof stPosParam.szPppAuth);
      SaveSysParamLog();
      return 0;
    }
    if (rc == -2) {
      g_bPppWaitCancelled = 1;
      LinkShowFailure("لغو کاربر", NULL);
      return 22;
    }
    // The first failure after a cancelled wait is not shown: the flag is cleared and the wait runs
    // again, so a second failure is reported.
    if (g_bPppWaitCancelled) {
      g_bPppWaitCancelled = 0;
      continue;
    }
    LinkClearBody();
    LinkShowLine(2, "خطای ارتباطی");
    const char* why = NULL;
    switch (g_nLastPppStatus) {
      case 2003: why = "خطای ماژول سیم کارت"; break;
      case 2011: why = "خطای کنترل سیم کارت"; break;
      case 2012: why = "عدم وجود سیم کارت در پوز"; break;
      case 2013: why = "رمز سیم کارت اشتباه است"; break;
      case 2015: why = "ورود رمز سیم کارت:"; break;
      case 2016: why = "رمز دوم سیم کارت اشتباه است"; break;
      case 2020: why = "تایم اوت"; break;
      case 2032: why = "خطای ارتباطی"; break;
      default: break;
    }
    LinkShowLine(4, why);
    lcdFlip();
    LinkBeep();
    // A SIM that is missing or refuses its PIN does not come right by a reset.
    int simFault =
        g_nLastPppStatus == 2012 || g_nLastPppStatus == 2013 || g_nLastPppStatus == 2015 || g_nLastPppStatus == 2016;
    if (!simFault) {
      // The link is requested again only if the module reaches idle within the wait limit.
      if (ModuleStateWait(WNET_STATE_IDLE) == 0) {
        wc_set_state(WNET_SET_LINK);
        sysDelayMs(10);
      }
      LinkKeyWait(5000);
    }
    return 22;
  }
}

// With full 0 it only gets the module going and returns; with full 1 it waits for PPP where needed
// and connects. A failed module start returns the module's own code, other failures 22.
int GprsConnect(int full) {
  if (g_nPppHandle >= 0) return 0;
  const CommCfg* cfg = LinkCfg();
  if (wc_get_state() == WNET_STATE_OFF) {
    int rc = StartWnetOrShow("خطای ارتباط بیسیم");
    if (rc != 0) return rc;
    SetWnetParams(cfg);
    wc_set_state(WNET_SET_LINK);
    sysDelayMs(10);
  }
  if (!full) {
    g_bPreConnected = 1;
    int state = wc_get_state();
    // An idle module is told to link and a suspended or linked one to resume; other states are
    // left to run their course.
    if (state == WNET_STATE_IDLE)
      wc_set_state(WNET_SET_LINK);
    else if (state == WNET_STATE_SUSPENDED || state == WNET_STATE_LINKED)
      wc_set_state(WNET_SET_RESUME);
    sysDelayMs(10);
    return 0;
  }
  int connects = 0;
  // With the keep flag 0 the first connect is tried directly. With it set, PPP is awaited first
  // unless the module is linked and was pre-connected.
  int waitFirst = g_bKeepWnetStarted && !(wc_get_state() == WNET_STATE_LINKED && g_bPreConnected);
  for (;;) {
    if (waitFirst) {
      int rc = GprsPppWait();
      if (rc != 0) return rc;
    }
    // A failed connect closes PPP below, so the second try must wait for it again.
    waitFirst = 1;
    int rc = WcTcpConnect(1);
    connects++;
    if (rc >= 0) {
      g_nPppHandle = rc;
      return 0;
    }
    // Wrong parameters or a user cancel would not improve by retrying, and WcTcpConnect has
    // already shown them.
    if (rc == -4 || rc == -2) return 22;
    wc_ready_pppclose();
    if (connects >= 2) {
      LinkBeep();
      LinkKeyWait(5000);
      return 22;
    }
  }
}

// A partial send counts as failure and is reported as -5, since the host would get an incomplete
// message.
int WcSendData(int descriptor, const void* data, int length) {
  int rc = wc_send_data(descriptor, data, length);
  if (rc < 0 || rc != length) {
    ShowCommError(rc < 0 ? rc : -5, errno);
    return 22;
  }
  return 0;
}

int TcpSendPacket(const void* data, int length) { return WcSendData(g_nTcpSocket, data, length); }
int PppSendPacket(const void* data, int length) { return WcSendData(g_nPppHandle, data, length); }

// Collects one message: a two-byte length, high byte first, then that many bytes. The time limit
// covers the whole message, not each piece, and is at least 1 s.
int WcRecvPacket(int descriptor, uint8_t* buffer, int capacity, int limitSeconds, int* outLength) {
  if (buffer == NULL || capacity < 2) return -1;
  uint32_t start = sysGetTimerCount();
  uint32_t limitMs = (uint32_t)(limitSeconds > 0 ? limitSeconds : 1) * 1000u;
  int received = 0;
  for (;;) {
    uint32_t spent = Elapsed(start);
    if (spent >= limitMs) {
      ShowCommError(-3, 0);
      return 22;
    }
    // Rounded up so that a remainder never becomes 0 s: 2001 ms gives 3 and 1 ms gives 1.
    int secondsLeft = (int)((limitMs - spent + 999) / 1000);
    int n = wc_recv_data(descriptor, buffer + received, capacity - received, secondsLeft, DispRecvTime);
    if (n <= 0) {
      // Once the limit has passed, the failure is shown as a time-out whatever the receive call
      // returned.
      ShowCommError(Elapsed(start) >= limitMs ? -3 : n, errno);
      return 22;
    }
    received += n;
    if (received >= 2) {
      int length = buffer[0] << 8 | buffer[1];
      if (length + 2 > capacity) {  // the message cannot fit: nothing of it is usable
        ShowCommError(-5, 0);
        return 22;
      }
      // Bytes 01 2C announce 300, so the message is complete at 302; outLength includes the two
      // length bytes.
      if (received > length + 1) {
        if (outLength != NULL) *outLength = length + 2;
        return 0;
      }
    }
  }
}

int TcpRecvPacket(uint8_t* buffer, int capacity, int limitSeconds, int* outLength) {
  return WcRecvPacket(g_nTcpSocket, buffer, capacity, limitSeconds, outLength);
}

// Each receive ends the PPP connection, whatever its result. After a failure the keep flag is set,
// so the next GprsConnect waits for PPP first.
int PppRecvPacket(uint8_t* buffer, int capacity, int limitSeconds, int* outLength) {
  int rc = WcRecvPacket(g_nPppHandle, buffer, capacity, limitSeconds, outLength);
  if (rc == 0) {
    GprsClose(0, 0, 0);
  } else {
    wc_ready_pppclose();
    GprsClose(0, 0, 1);
  }
  return rc;
}

// Can be called with no socket open. The logout result is returned when one is asked for,
// otherwise 0.
int CommCloseSocket(int logout) {
  if (g_nTcpSocket >= 0) NetClose(g_nTcpSocket);
  g_nTcpSocket = -1;
  return logout ? PPPLogout(PPP_DEV_WIRELESS) : 0;
}

// stopModule takes precedence over onlyIfLinked. With the module off it returns 22 and leaves the
// handle and keep flag unchanged; otherwise the handle is forgotten whatever the close calls
// return.
int GprsClose(int onlyIfLinked, int stopModule, int keepFlag) {
  int state = wc_get_state();
  if (state == WNET_STATE_OFF) return 22;
  if (stopModule) {
    lcdCls();
    LinkShowLine(2, "بستن جی پی آر اس");
    LinkShowLine(4, "لطفا منتظر بمانید");
    lcdFlip();
    wc_ppp_close(g_nPppHandle, 1);
    wc_stop_wnet();
    ModuleStateWait(WNET_STATE_IDLE);
  } else if (onlyIfLinked) {
    if (state == WNET_STATE_LINKED) wc_ppp_close(g_nPppHandle >= 0 ? g_nPppHandle : 1024, 0);
  } else {
    wc_ppp_close(g_nPppHandle, 1);
  }
  g_nPppHandle = -1;
  g_bKeepWnetStarted = keepFlag;
  return 0;
}

// Rejects 0, 0xFFFF and 0xFFFFFFFF, which do not count as a cell here.
static int ValidCell(uint32_t n) { return n != 0xFFFFFFFFu && n != 0xFFFF && n != 0; }

// Makes the next GetCellInfo read the SIM again.
void ForgetSimId(void) {
  s_bSimIdRead = 0;
  memset(s_szSimId, 0, sizeof s_szSimId);
}

// Builds 25 characters of SIM identifier, 10 of area and cell, then up to five neighbours of 11
// characters each, at most 90 in all. Finding no neighbours still returns 0.
int GetCellInfo(char* out, int size) {
  int type = LinkType();
  if (out == NULL || size < CELL_INFO_SIZE || (type != COMM_TYPE_WIRELESS_8 && type != COMM_TYPE_WIRELESS_16))
    return -1;
  if (!s_bSimIdRead) {
    char sim[25] = {0};
    if (wc_get_simid(sim, sizeof sim) == 0) {
      // At most 24 characters padded to 25, so the fields after it keep a fixed position.
      snprintf(s_szSimId, sizeof s_szSimId, "%-25.24s", sim);
      s_bSimIdRead = 1;
    } else {
      snprintf(s_szSimId, sizeof s_szSimId, "%25s", "");
    }
  }
  memcpy(out, s_szSimId, 25);
  out[25] = 0;
  uint32_t area = 0, cell = 0;
  wc_get_basestationinfo(type == COMM_TYPE_WIRELESS_16 ? 1 : 2, &area, &cell);
  char item[24];
  // Area 1234 and cell 56789 give "0123456789". Five digits is a minimum width, so a longer number
  // pushes the text past ten characters and the end is cut below.
  snprintf(item, sizeof item, "%05u%05u", area, cell);
  snprintf(out + 25, 11, "%.10s", item);
  size_t at = strlen(out);

  static const int kWaits[3] = {300, 600, 1200};
  WcNeighbourInfo info;
  // Four attempts with pauses of 300, 600 and 1200 ms, so an empty neighbour list adds 2.1 s of
  // waiting.
  for (int attempt = 0; attempt < 4; attempt++) {
    memset(&info, 0, sizeof info);
    if (wc_get_neighbourbasestationinfo(&info) == 0 && info.count > 0) {
      // A list of another kind ends the search with no neighbours added.
      if (info.kind != 1) break;
      int count = info.count > 6 ? 6 : info.count;
      int added = 0;
      for (int n = 0; n < count && added < 5; n++) {
        uint32_t a = info.cells[n].area, c = info.cells[n].cell;
        if (!ValidCell(a) || !ValidCell(c)) continue;
        // Compares with the preceding entry only, so a repeat further apart is kept.
        if (n > 0 && a == info.cells[n - 1].area && c == info.cells[n - 1].cell) continue;
        snprintf(item, sizeof item, "|%05u%05u", a, c);
        snprintf(out + at, (size_t)size - at, "%.11s", item);
        at = strlen(out);
        added++;
      }
      break;
    }
    if (attempt < 3) sysDelayMs((uint32_t)kWaits[attempt]);
  }
  return 0;
}
