// The external PIN pad. Each command reopens port 0 (115200,8,n,1), sends its
// 300-byte buffer and, where it reads a reply, waits for the first byte (Esc
// cancels) and then takes bytes until 80 ms pass without one. Track 2 goes to
// the pad in the clear, as the pad expects: the pad link is not authenticated.
#include "ExternalPinpad.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "CardIntake.h"
#include "FieldExtract.h"
#include "HexBcd.h"
#include "QELUIDisplay.h"
#include "TranObj.h"
#include "Workers.h"
#include "config.h"
#include "keypad.h"
#include "lcd.h"
#include "port.h"
#include "sys.h"

const char kPinpadEchoAck[5] = "ECOK";

namespace {

const int kPadPort = 0;
const char kPadSettings[] = "115200,8,n,1";
const int kByteWaitMs = 80;
const int kLogonWaitMs = 5000;
// A pass of the wait for the first byte sleeps this long.
const int kWaitPassMs = 5;
// The card data of the reply as read (field 0): at most this many characters.
const int kCardDataMax = 38;
// Track 2 is 2 to 37 characters.
const int kTrackMin = 2;
const int kTrackMax = 37;

enum Prepare { REOPEN, OPEN_ONLY };

struct PadReply {
  char text[PINPAD_REPLY_MAX + 1];
  int length;
};
PadReply g_Reply;

int PortError(int code) { return code + PINPAD_PORT_ERROR; }

// Prepares port 0 and sends length bytes of the command; 0 or the port error.
int SendCommand(const char* command, int length, Prepare prepare) {
  if (prepare == REOPEN) portClose(kPadPort);
  int r = portOpen(kPadPort, kPadSettings);
  if (r != 0) return PortError(r);
  r = portSends(kPadPort, command, length);
  return r == 0 ? 0 : PortError(r);
}

// Waits for the reply into g_Reply. escResult: the result of Esc; logonLimit:
// give up with -4 when no byte came within 5 s of sendTick. 0 when a reply
// came, else the result.
int ReceiveReply(int escResult, int logonLimit, uint32_t sendTick) {
  memset(&g_Reply, 0, sizeof g_Reply);
  for (;;) {
    lcdLight(2);
    if (kbhit() && kbGetKey() == KEY_ESC) return escResult;
    int r = portCheckRecvBuf(kPadPort);
    if (r == 1) break;
    if (r != 0) return PortError(r);
    if (logonLimit && sysGetTimerCount() - sendTick > (uint32_t)(kLogonWaitMs - 1)) return -4;
    sysDelayMs(kWaitPassMs);
  }
  while (g_Reply.length < PINPAD_REPLY_MAX) {
    unsigned char b = 0;
    int r = portRecv(kPadPort, &b, kByteWaitMs);
    if (r == 255) break;
    if (r != 0) return PortError(r);
    g_Reply.text[g_Reply.length++] = (char)b;
  }
  return g_Reply.length > 0 ? 0 : -4;
}

// The card commands' text: "<NAME>*3*mode*amount*track2*length of track2".
int CardCommand(const char* name, int mode, char* command) {
  memset(command, 0, PINPAD_COMMAND_SIZE);
  return snprintf(command, PINPAD_COMMAND_SIZE, "%s*3*%d*%s*%s*%d", name, mode, g_TranObj.IsoFields.szAmount,
                  g_TranObj.IsoFields.szTrack2,
                  (int)strnlen(g_TranObj.IsoFields.szTrack2, sizeof g_TranObj.IsoFields.szTrack2));
}

// Sends a card or PIN command and waits for its reply: 0 or the result.
int Exchange(const char* name, int mode, Prepare prepare, useconds_t pauseUs) {
  ShowPinpadScreen();
  char command[PINPAD_COMMAND_SIZE];
  CardCommand(name, mode, command);
  int r = SendCommand(command, PINPAD_COMMAND_SIZE, prepare);
  memset(command, 0, sizeof command);
  if (r != 0) return r;
  uint32_t sent = sysGetTimerCount();
  usleep(pauseUs);
  InitPinpadTimeout();
  return ReceiveReply(32, 0, sent);
}

// A command without the card fields: sent, then its reply unless noReply.
int Simple(const char* text, int length, Prepare prepare, useconds_t pauseUs, int escResult, int logonLimit,
           int noReply) {
  ShowPinpadScreen();
  char command[PINPAD_COMMAND_SIZE];
  memset(command, 0, sizeof command);
  snprintf(command, sizeof command, "%s", text);
  int r = SendCommand(command, length, prepare);
  if (r != 0) return r;
  uint32_t sent = sysGetTimerCount();
  if (pauseUs >= 1000000)
    sysDelayMs(pauseUs / 1000);
  else if (pauseUs > 0)
    usleep(pauseUs);
  if (noReply) return 0;
  return ReceiveReply(escResult, logonLimit, sent);
}

// Whether the configured identifier under key (read into size bytes) is not
// empty and its first n characters equal those of id.
int SlotMatches(const char* key, int size, const char* id, size_t n) {
  char slot[16];
  memset(slot, 0, sizeof slot);
  if (GetCfgData(key, slot, size) <= 0 || slot[0] == 0) return 0;
  return strncmp(slot, id, n) == 0;
}

}  // namespace

int PadReplyPinBlock(const char* reply, unsigned char* pinBlock) {
  char field[32];
  memset(field, 0, sizeof field);
  int ok = GetStarField(reply, 1, field, 30) != NULL && strlen(field) == 16;
  for (int i = 0; ok && i < 16; ++i) ok = HexNibble(field[i], HEX_EITHER_CASE) >= 0;
  if (ok) {
    memset(pinBlock, 0, 10);
    for (int i = 0; i < 8; ++i)
      pinBlock[i] =
          (unsigned char)(HexNibble(field[2 * i], HEX_EITHER_CASE) << 4 | HexNibble(field[2 * i + 1], HEX_EITHER_CASE));
  }
  memset(field, 0, sizeof field);
  return ok;
}

int PadReplyCardData(const char* reply, char* track2, char* pan) {
  char card[kCardDataMax + 1];
  char len[8];
  memset(card, 0, sizeof card);
  memset(len, 0, sizeof len);
  int ok = GetStarField(reply, 0, card, sizeof card) != NULL && GetStarField(reply, 2, len, 5) != NULL && len[0] != 0;
  int n = 0;
  for (int i = 0; ok && len[i]; ++i) {
    ok = len[i] >= '0' && len[i] <= '9';
    n = n * 10 + (len[i] - '0');
  }
  ok = ok && n >= kTrackMin && n <= kTrackMax && n <= (int)strlen(card);
  int digits = 0;
  while (ok && card[digits] >= '0' && card[digits] <= '9') ++digits;
  ok = ok && card[digits] == '=' && digits >= 13 && digits <= 19;
  if (ok) {
    memset(track2, 0, 39);
    memcpy(track2, card, (size_t)n);
    memset(pan, 0, 21);
    memcpy(pan, card, (size_t)digits);
  }
  memset(card, 0, sizeof card);
  return ok;
}

void InitPinpadTimeout(void) { TimeoutStart(&m_timeoutPinpad, PINPAD_BUSY_MS); }

void ShowPinpadScreen(void) {
  DispCls();
  DispPicture(0, 0, 320, 216, "../images/pinpad.png");
  DispFlip();
}

int PinpadReadTrackPin(int mode) {
  int r = Exchange("QELTRACKPIN", mode, REOPEN, 200);
  if (r == 0 && !PadReplyPinBlock(g_Reply.text, g_TranObj.IsoFields.ucPinBlock)) r = 22;
  if (r == 0 && !PadReplyCardData(g_Reply.text, g_TranObj.IsoFields.szTrack2, g_TranObj.IsoFields.szPan)) r = 22;
  memset(&g_Reply, 0, sizeof g_Reply);
  if (r != 0) return r;
  r = ResolveCardIssuer(g_TranObj.IsoFields.szPan);
  if (r != 0) return r;
  StartPreDial();
  TimeoutClear(&m_timeoutPinpad);
  return 1;
}

int PinpadReadTrack(int mode) {
  int r = Exchange("TRACK", mode, OPEN_ONLY, 200);
  char track2[sizeof g_TranObj.IsoFields.szTrack2];
  if (r == 0 && !PadReplyCardData(g_Reply.text, track2, g_TranObj.IsoFields.szPan)) r = 22;
  memset(&g_Reply, 0, sizeof g_Reply);
  if (r == 0) {
    // Track 2 is taken once the card's issuer is known.
    memset(g_TranObj.IsoFields.szTrack2, 0, sizeof g_TranObj.IsoFields.szTrack2);
    r = ResolveCardIssuer(g_TranObj.IsoFields.szPan);
    if (r == 0) memcpy(g_TranObj.IsoFields.szTrack2, track2, sizeof track2);
  }
  memset(track2, 0, sizeof track2);
  if (r != 0) return r;
  TimeoutClear(&m_timeoutPinpad);
  return 1;
}

int PinpadReadPin(int mode) {
  int r = Exchange("PINPAD", mode, REOPEN, 400);
  if (r == 0 && !PadReplyPinBlock(g_Reply.text, g_TranObj.IsoFields.ucPinBlock)) r = 22;
  memset(&g_Reply, 0, sizeof g_Reply);
  if (r != 0) return r;
  TimeoutClear(&m_timeoutPinpad);
  return 1;
}

int PinpadEcho(void) {
  int r = Simple("ECHOKESTU", PINPAD_COMMAND_SIZE, OPEN_ONLY, 20, 32, 0, 0);
  if (r != 0) return r;
  TimeoutClear(&m_timeoutPinpad);
  char field[40];
  memset(field, 0, sizeof field);
  GetStarField(g_Reply.text, 0, field, sizeof field);
  return strncmp(field, kPinpadEchoAck, 4) == 0 ? 100 : 99;
}

int PinpadLogon(void) {
  char text[32];
  snprintf(text, sizeof text, "QELLOGON*%s", "1");
  int r = Simple(text, PINPAD_COMMAND_SIZE, REOPEN, 400, 22, 1, 0);
  if (r != 0) return r;
  TimeoutClear(&m_timeoutPinpad);
  return 1;
}

int PinpadSendResCode(void) {
  char text[64];
  // The result code is two characters without a terminator.
  int n = snprintf(text, sizeof text, "RESCODE*%.2s*%.12s", g_TranObj.szResultCode, g_TranObj.szHostDateTime);
  int r = Simple(text, n, REOPEN, 0, 32, 0, 1);
  return r != 0 ? r : 1;
}

int PinpadSendBalance(void) {
  char text[64];
  snprintf(text, sizeof text, "BALANCE*%.13s", g_TranObj.IsoFields.szAmount);
  int r = Simple(text, PINPAD_COMMAND_SIZE, REOPEN, 1000000, 32, 0, 1);
  return r != 0 ? r : 1;
}

int IsKnownMerchantMid(const char* mid) {
  if (mid == NULL || mid[0] == 0) return 0;
  if (SlotMatches("ACQS._1.HOST.MID", 16, mid, 15)) return 1;
  for (int n = 2; n <= 8; ++n)
    if (SlotMatches(ConfigPath("MUlTIMERCHANT._%d.MID", n), 16, mid, 15)) return 1;
  return 0;
}

int SelectMerchantByTid(const char* tid) {
  if (tid == NULL || tid[0] == 0) return 0;
  for (int n = 1; n <= 8; ++n) {
    const char* key = n == 1 ? "ACQS._1.HOST.TID" : ConfigPath("MUlTIMERCHANT._%d.TID", n);
    if (!SlotMatches(key, 10, tid, 8)) continue;
    g_TranObj.nMultiMerchantIndexCopy = n;
    if (n >= 2) g_TranObj.bExtPinPad = 1;
    return 1;
  }
  return 0;
}
