// The platform's terminal-management download (see TmsDownload.h).
#include "TmsDownload.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

#include "CommConfig.h"
#include "Connection.h"
#include "IdleLoop.h"
#include "LinkMessages.h"
#include "Timers.h"
#include "comms.h"
#include "config.h"
#include "keypad.h"
#include "lcd.h"
#include "sys.h"
#include "tms.h"

// Opens a link to the download host, passes its handle to the platform's download library and
// applies what arrived. TmsConnectAndDownload owns the link: it connects, runs TmsDownloadByMedia
// on the handle and disconnects. TmsDownloadByMedia reads the medium again, because the connect,
// the request and the link driver each number media differently. It fills the second CommCfg copy
// before setting the link state to POS_LINK_TMS_DOWNLOAD, since that state makes the link driver
// read this copy.
ScratchRecord stTemp;

namespace {

const char kDownloadFont[] = "/usr/share/fonts/arial.ttf";
const int kDownloadFontSize = 20;
const int kConnectTimeoutS = 20;
// The same limit in two units: the connect parameters take 20 s, the CommCfg copy takes 20000 ms.
const int kConnectLimitMs = kConnectTimeoutS * 1000;
const int kKeepAliveS = 30;
const int kResultLine = 7;
const int kResultColumn = 2;

// The download request as tmsDownload takes it (68 bytes, 32-bit words).
#pragma pack(push, 1)
typedef struct TmsRequest {
  int32_t nWord0;   // 0
  int32_t nWord4;   // 4
  int32_t nWord8;   // 8: 1
  int32_t nMedium;  // 12: TMS_MEDIUM_*
  int32_t nHandle;  // 16: the connected link
  char szTid[16];   // 20: terminal identifier, NUL-terminated
  int32_t nWord36;  // 36
  uint8_t r40[28];
} TmsRequest;
#pragma pack(pop)
// The library receives this struct by bare address, so the build must stop if its layout moves.
// Packed, it adds up as 36 bytes before nWord36, 4 for it and 28 for r40.
static_assert(sizeof(TmsRequest) == TMS_REQUEST_SIZE, "the download request is 68 bytes");
static_assert(offsetof(TmsRequest, nMedium) == 12 && offsetof(TmsRequest, nHandle) == 16 &&
                  offsetof(TmsRequest, szTid) == 20 && offsetof(TmsRequest, nWord36) == 36,
              "download request offsets");

// Media of the request.
const int kRequestMediumIp = 1;
const int kRequestMediumGprs = 2;
const int kRequestMediumModemPpp = 3;

// A TMS key as text: "NONE" counts as empty. Cut to size - 1 characters.
void ReadTmsKey(const char* key, char* out, int size) {
  // Clearing first makes a key that GetCfgData leaves unwritten read as empty text.
  memset(out, 0, size);
  GetCfgData(key, out, size);
  out[size - 1] = '\0';
  if (strcmp(out, "NONE") == 0) memset(out, 0, size);
}

void ReadMedia(char* out, int size) { ReadTmsKey("TMS.SETTING.MEDIA", out, size); }

// The host of the download: TCP address and port, or those of the dial-up entry.
void ReadHost(int dial, char* ip, int ipSize, char* port, int portSize) {
  ReadTmsKey(dial ? "TMS.HOST.DIAL.IP" : "TMS.HOST.TCP.IP", ip, ipSize);
  ReadTmsKey(dial ? "TMS.HOST.DIAL.PORT" : "TMS.HOST.TCP.PORT", port, portSize);
}

void ShowResultLine(const char* text) {
  lcdClrLine(kResultLine, kResultLine);
  lcdDisplay(kResultColumn, kResultLine, LCD_MODE_ROW, "%s", text);
  lcdFlip();
}

}  // namespace

int TmsConnectAndDownload(void) {
  char tid[10], media[8];
  ReadTmsKey("ACQS._1.HOST.TID", tid, sizeof tid);
  ReadMedia(media, sizeof media);
  int medium = 0;
  // Any other text leaves medium at 0, and the connect is still attempted with it.
  if (strcasecmp(media, "IP") == 0) medium = COMMS_MEDIA_IP;
  if (strcasecmp(media, "DIAL") == 0) medium = COMMS_MEDIA_DIAL;
  if (strcasecmp(media, "GPRS") == 0) medium = COMMS_MEDIA_TMS_GPRS;
  int dial = medium == COMMS_MEDIA_DIAL;

  CommTxnParams link;
  memset(&link, 0, sizeof link);
  link.ucMedia = (uint8_t)medium;
  link.nConnectTimeout = kConnectTimeoutS;
  link.nRecvTimeout = 0;
  if (dial) {
    // The prefix (up to 63 characters here) straight before the number.
    char prefix[64], number[64];
    ReadTmsKey("TMS.HOST.DIAL.PREFIX", prefix, sizeof prefix);
    ReadTmsKey("TMS.HOST.DIAL.NUMBER", number, sizeof number);
    // At most 64 characters: what does not fit is cut.
    size_t room = sizeof link.szDialString - 1;
    // Neither memcpy writes a terminator; the memset of link supplies it. Prefix "9" and number
    // "123" give "9123", while a 63-character prefix leaves room for one digit.
    size_t n = strnlen(prefix, room);
    memcpy(link.szDialString, prefix, n);
    size_t m = strnlen(number, room - n);
    memcpy(link.szDialString + n, number, m);
  }
  char ip[16], port[6];
  ReadHost(dial, ip, sizeof ip, port, sizeof port);
  snprintf(link.szHostIp, sizeof link.szHostIp, "%s", ip);
  // An empty port text becomes 0.
  link.nHostPort = (uint32_t)atoi(port);
  link.bSsl = 0;
  int rc = Comms_Connect(1, &link);
  printf("TmsConnectAndDownload: medium %d, connect %d\n", medium, rc);
  if (rc != 0) return 0;
  TmsDownloadByMedia(Comms_GetSocketHandle(), tid);
  Comms_Disconnect();
  g_CommTxnParams.ucMedia = COMMS_MEDIA_NONE;
  return 1;
}

int TmsDownloadByMedia(int handle, const char* tid) {
  lcdSetFont(kDownloadFont, "UTF-8", 0, kDownloadFontSize, 0);
  lcdCls();
  TmsRequest request;
  memset(&request, 0, sizeof request);
  request.nWord8 = 1;
  // The last byte stays 0 from the memset, so a longer identifier is cut to 15 characters and
  // still terminated.
  if (tid != NULL) strncpy(request.szTid, tid, sizeof request.szTid - 1);
  tmsSetDispLang(0);

  char media[8];
  ReadMedia(media, sizeof media);
  CommCfg* cfg = PosCommCfg(1);
  if (strcasecmp(media, "IP") == 0) {
    cfg->ucType = COMM_TYPE_LAN;
    request.nMedium = kRequestMediumIp;
  } else if (strcasecmp(media, "DIAL") == 0) {
    cfg->ucType = COMM_TYPE_MODEM_PPP;
    request.nMedium = kRequestMediumModemPpp;
  } else if (strcasecmp(media, "GPRS") == 0) {
    cfg->ucType = COMM_TYPE_WIRELESS_8;
    request.nMedium = kRequestMediumGprs;
  } else {
    // Without a medium the function leaves before the CommCfg copy, the link state or the
    // backlight has been touched, so nothing needs restoring.
    LinkClearBody();
    lcdFlip();
    LinkBeep();
    LinkKeyWait(3000);
    return TMS_NO_MEDIUM_OR_UPDATE_FAILED;
  }
  // The link driver's host while the download runs.
  char ip[16], port[6];
  // Only the dial-up type reads the TMS.HOST.DIAL keys; LAN and wireless share the TCP ones.
  ReadHost(cfg->ucType == COMM_TYPE_MODEM_PPP, ip, sizeof ip, port, sizeof port);
  snprintf(cfg->szHostIp, sizeof cfg->szHostIp, "%s", ip);
  snprintf(cfg->szHostPort, sizeof cfg->szHostPort, "%s", port);
  cfg->nConnectLimitMs = kConnectLimitMs;

  request.nHandle = handle;
  // Set only once the copy is complete: from here the driver takes its settings from it.
  PosCom.nLinkState = POS_LINK_TMS_DOWNLOAD;
  stTemp.nWord0 = POS_LINK_TMS_DOWNLOAD;

  // The backlight stays on and the terminal awake while the download runs.
  int backlight = 0;
  sys_backlight_get_time(&backlight);
  sys_backlight_set_time(-1);
  StartSuspendTimer(kKeepAliveS, 0);
  int rc = tmsDownload(&request);
  // The timer, backlight and link state are put back before rc is looked at, so a failed download
  // restores them too.
  StopSuspendTimer();
  sys_backlight_set_time(backlight);
  PosCom.nLinkState = 0;
  printf("TmsDownloadByMedia: medium %d, download %d\n", (int)request.nMedium, rc);

  if (rc < 0) {
    LinkClearBody();
    lcdFlip();
    LinkKeyWait(5000);
    // A failure whose low byte is 0 would read as success.
    int low = rc & 0xFF;
    // For example -3 returns 253, and -1 returns 255, the same value as a missing medium or a
    // failed update.
    return low != 0 ? low : TMS_NO_MEDIUM_OR_UPDATE_FAILED;
  }
  ShowResultLine("DOWNLOAD SUCCESS");
  sysDelayMs(1000);
  int tasks = 0, other = 0;
  // Stays a failure unless tmsUpdate returns 0 or more: a finished download alone does not count
  // as success.
  int result = TMS_NO_MEDIUM_OR_UPDATE_FAILED;
  if (tmsUpdate(0, &tasks, &other) >= 0) {
    char line[40];
    snprintf(line, sizeof line, "%d TASK UPDATE OK", tasks);
    ShowResultLine(line);
    result = 0;
  }
  sysDelayMs(1000);
  return result;
}
