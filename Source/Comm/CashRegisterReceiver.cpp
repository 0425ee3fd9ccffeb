// The serial receiver of the cash register and its two stream parsers. Only the
// receiver thread touches the port and the parser states; the pending amount is
// shared with the sale flow under the amount lock.
#include "CashRegisterReceiver.h"

#include <pthread.h>
#include <string.h>
#include <time.h>

#include "Connection.h"
#include "ListMenus.h"
#include "MessageScreens.h"
#include "TranObj.h"
#include "config.h"
#include "keypad.h"
#include "port.h"

namespace {

const int kPassMs = 100;
// Bytes taken from the port in one pass; the rest waits for the next.
const int kDrainMax = 99;
const unsigned kAmountBeepHz = 2700;
const unsigned kAmountBeepMs = 600;

typedef void (*ExtDevParser)(const unsigned char* data, int length);

struct ExtDevEntry {
  ExtDevParser parser;
  const char* settings;  // NULL: the port is not opened
};

const ExtDevEntry kDevices[EXTDEV_TYPES] = {
    {ExtDevParserNone, NULL},
    {ExtDevParserSimple, "38400,8,n,1"},
    {ExtDevParserTlv, "9600,8,n,1"},
};

// Logical ports by TERMINAL.PCPOSTYPE.
const int kPorts[2] = {0, 6};

pthread_mutex_t g_AmountLock = PTHREAD_MUTEX_INITIALIZER;
int64_t g_PendingAmount = 0;

// Receiver state (receiver thread only, and tests calling ReceiverPass alone).
int g_PortSelection = -1;
int g_DeviceType = 0;
int g_PortOpen = 0;

// Thread control (start and stop are serialised by the stop lock).
pthread_mutex_t g_StopLock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t g_StopCond = PTHREAD_COND_INITIALIZER;
int g_Started = 0;
int g_StopAsked = 0;
pthread_t g_Thread;

void SetPendingAmount(int64_t amount) {
  pthread_mutex_lock(&g_AmountLock);
  g_PendingAmount = amount;
  pthread_mutex_unlock(&g_AmountLock);
}

void ResetParser(int type) {
  if (type >= 0 && type < EXTDEV_TYPES) kDevices[type].parser(NULL, -1);
}

// First character of a setting as a digit (-48 when absent, as read).
int SettingDigit(const char* key) {
  char text[4];
  memset(text, 0, sizeof text);
  GetCfgData(key, text, sizeof text);
  return text[0] - '0';
}

// Simple stream state.
struct SimpleState {
  int state;
  int type;
  unsigned count;
  int64_t amount;
};
SimpleState g_Simple = {0, 0, 0, 0};

// One byte of the simple stream; 1 when the byte must be looked at again from
// state 0 (a byte that broke a record may begin the next message).
int SimpleByte(unsigned char b, int* beep) {
  SimpleState& s = g_Simple;
  switch (s.state) {
    case 0: s.state = b == 0x00 ? 1 : 0; return 0;
    case 1: s.state = b == 0x17 ? 2 : b == 0x00 ? 1 : 0; return 0;
    case 2:
      s.type = b;
      s.state = 3;
      return 0;
    case 3:
      s.count = b;
      s.amount = 0;
      if (s.type == 6 && (s.count < 1 || s.count > EXTDEV_AMOUNT_DIGITS)) {
        s.state = 0;  // an amount that cannot be one drops the message
        return 0;
      }
      s.state = 4;
      return 0;
    default: break;
  }
  // State 4: the record's digits. A count of 0 consumes one byte unexamined.
  if (s.count > 0) {
    if (b < '0' || b > '9') {
      s.state = 0;
      return 1;
    }
    if (s.type == 6) s.amount = s.amount * 10 + (b - '0');
    --s.count;
    if (s.count > 0) return 0;
  }
  if (s.type == 6) {
    if (s.amount != 0) {
      SetPendingAmount(s.amount);
      *beep = 1;
    }
    s.amount = 0;
    s.state = 2;
  } else {
    s.state = s.type == 13 ? 0 : 2;
  }
  return 0;
}

// TLV stream state.
struct TlvState {
  int state;  // 0 idle, 1 length bytes, 2 the 0x01 byte, 3 payload
  int lengthBytes;
  unsigned length;
  unsigned have;
  unsigned char payload[EXTDEV_TLV_MAX_PAYLOAD];
};
TlvState g_Tlv;

// One byte of the TLV stream; 1 when it must be looked at again from idle.
int TlvByte(unsigned char b) {
  TlvState& s = g_Tlv;
  switch (s.state) {
    case 0:
      if (b == 0x02) {
        s.state = 1;
        s.lengthBytes = 4;
        s.length = 0;
        s.have = 0;
      }
      return 0;
    case 1:
      s.length = s.length * 256 + b;
      if (--s.lengthBytes == 0) s.state = s.length >= 1 && s.length <= EXTDEV_TLV_MAX_PAYLOAD ? 2 : 0;
      // A length byte above the bound already rules the frame out.
      if (s.state == 1 && s.length > EXTDEV_TLV_MAX_PAYLOAD) s.state = 0;
      return 0;
    case 2:
      if (b != 0x01) {
        s.state = 0;
        return 1;
      }
      s.state = 3;
      return 0;
    default:
      s.payload[s.have++] = b;
      if (s.have == s.length) {
        s.state = 0;
        ParseTlvAmount(s.payload, (int)s.length, "");
      }
      return 0;
  }
}

// Digits of an amount: its value, or 0 when the text is not 1-12 digits.
int64_t AmountDigits(const unsigned char* p, int n) {
  if (n < 1 || n > EXTDEV_AMOUNT_DIGITS) return 0;
  int64_t v = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return 0;
    v = v * 10 + (p[i] - '0');
  }
  return v;
}

int WaitStop(int ms) {
  struct timespec until;
  clock_gettime(CLOCK_REALTIME, &until);
  until.tv_nsec += (long)ms * 1000000L;
  until.tv_sec += until.tv_nsec / 1000000000L;
  until.tv_nsec %= 1000000000L;
  pthread_mutex_lock(&g_StopLock);
  while (!g_StopAsked) {
    if (pthread_cond_timedwait(&g_StopCond, &g_StopLock, &until) != 0) break;
  }
  int stop = g_StopAsked;
  pthread_mutex_unlock(&g_StopLock);
  return stop;
}

}  // namespace

void ExtDevParserNone(const unsigned char* data, int length) {
  (void)data;
  (void)length;
}

void ExtDevParserSimple(const unsigned char* data, int length) {
  if (data == NULL || length < 0) {
    memset(&g_Simple, 0, sizeof g_Simple);
    return;
  }
  int beep = 0;
  for (int i = 0; i < length; ++i)
    if (SimpleByte(data[i], &beep)) SimpleByte(data[i], &beep);
  // The beep comes after the amount lock is released, so the sale flow never
  // waits for the buzzer.
  if (beep) ::beep(kAmountBeepHz, kAmountBeepMs);
}

void ExtDevParserTlv(const unsigned char* data, int length) {
  if (data == NULL || length < 0) {
    g_Tlv.state = 0;
    g_Tlv.have = 0;
    return;
  }
  for (int i = 0; i < length; ++i)
    if (TlvByte(data[i])) TlvByte(data[i]);
}

int ParseTlvAmount(const unsigned char* data, int length, const char* parentPath) {
  if (data == NULL || length <= 0) return 0;
  if (parentPath == NULL) parentPath = "";
  size_t parentLen = strnlen(parentPath, 49);
  // Path buffer of 50 bytes: 24 tags of two characters and the terminator.
  if (parentLen > 46) return 0;
  int p = 0;
  while (p < length) {
    int at = p;
    unsigned char t = data[p++];
    if (t == 0x72) {
      if (p >= length) return at;
      ++p;
    }
    if (p >= length) return at;
    int len = data[p++];
    if (len > length - p) return at;
    char path[50];
    memcpy(path, parentPath, parentLen);
    static const char kHex[] = "0123456789ABCDEF";
    path[parentLen] = kHex[t >> 4];
    path[parentLen + 1] = kHex[t & 15];
    path[parentLen + 2] = 0;
    if ((t & 0xF0) == 0x80) {
      if (strcmp(path, "72B181") == 0) {
        int64_t amount = AmountDigits(data + p, len);
        if (amount != 0) SetPendingAmount(amount);
      }
    } else {
      ParseTlvAmount(data + p, len, path);
    }
    p += len;
  }
  return p;
}

int64_t TakeExternalAmount(void) {
  pthread_mutex_lock(&g_AmountLock);
  int64_t amount = g_PendingAmount;
  g_PendingAmount = 0;
  pthread_mutex_unlock(&g_AmountLock);
  return amount;
}

void ReceiverPass(void) {
  char pcpos[3];
  memset(pcpos, 0, sizeof pcpos);
  GetCfgData("TRANSACTION.PCPOS", pcpos, sizeof pcpos);
  if (pcpos[0] != 0 && pcpos[0] != '0') return;  // PC-POS mode pauses the receiver

  // Only a known port changes the selection: a bad value leaves the ports alone.
  int t = SettingDigit("TERMINAL.PCPOSTYPE");
  if ((t == 0 || t == 1) && t != g_PortSelection) {
    portClose(kPorts[0]);
    portClose(kPorts[1]);
    ResetParser(g_DeviceType);
    g_PortSelection = t;
    g_PortOpen = 0;
  }

  int d = SettingDigit("TERMINAL.ExternalDeviceTYPE");
  if (d <= EXTDEV_NONE || d >= EXTDEV_TYPES || g_PortSelection < 0) {
    ResetParser(g_DeviceType);
    return;
  }
  int port = kPorts[g_PortSelection];
  if (d != g_DeviceType || !g_PortOpen) {
    g_DeviceType = d;
    portClose(port);
    portOpen(port, kDevices[d].settings);
    g_PortOpen = 1;
    ResetParser(d);
  }

  unsigned char buf[kDrainMax + 1];
  int n = 0;
  while (n < kDrainMax) {
    int waiting = portCheckRecvBuf(port);
    if (waiting <= 0 || waiting == 255) break;
    if (portRecv(port, &buf[n], 1) != 0) break;
    ++n;
  }
  if (n > 0) {
    buf[n] = 0;
    kDevices[d].parser(buf, n);
  }
}

void* receiver(void* arg) {
  (void)arg;
  while (!WaitStop(kPassMs)) ReceiverPass();
  return NULL;
}

void StartReceiver(void) {
  pthread_mutex_lock(&g_StopLock);
  if (!g_Started) {
    g_StopAsked = 0;
    if (pthread_create(&g_Thread, NULL, receiver, NULL) == 0) g_Started = 1;
  }
  pthread_mutex_unlock(&g_StopLock);
}

void StopReceiver(void) {
  pthread_mutex_lock(&g_StopLock);
  if (!g_Started) {
    pthread_mutex_unlock(&g_StopLock);
    return;
  }
  g_StopAsked = 1;
  g_Started = 0;
  pthread_cond_broadcast(&g_StopCond);
  pthread_t t = g_Thread;
  pthread_mutex_unlock(&g_StopLock);
  pthread_join(t, NULL);
}

void ExternalDeviceMenu(void) {
  static const char* const kItems[2] = {"فعال", "غیر فعال"};
  char type[4];
  memset(type, 0, sizeof type);
  GetCfgData("TERMINAL.ExternalDeviceTYPE", type, sizeof type);
  int start = strcmp(type, "3") == 0 ? 1 : 2;
  int chosen = ListSelectMenu("ماشین حساب", NULL, kItems, 2, start, 1, 1);
  if (chosen == 2) {
    PutCfgData("TERMINAL.ExternalDeviceTYPE", "0", 1);
  } else if (chosen == 1) {
    if (GetCfgInt("TRANSACTION.PCPOS") == 1) {
      PutCfgData("TERMINAL.ExternalDeviceTYPE", "0", 1);
      // The titled screen: the timed one would cover the title with the picture.
      UiShowMessage(MSG_ERROR, "ارتباط با ماشین حساب", "امکان  همزمان پی سی پوز نیست", NULL, 1000);
    } else {
      PutCfgData("TERMINAL.ExternalDeviceTYPE", "3", 1);
      PutCfgData("TRANSACTION.PCPOSSWIPE", "1", 1);
      UiShowMessageTimed(MSG_WARNING, NULL, "ماشین حساب فعال شد", NULL, 5000);
    }
  }
}

int RunPcPosLoop(void) {
  int mode = GetCfgInt("TRANSACTION.PCPOS");
  if (mode != 1) return mode;
  int result = 0;
  for (;;) {
    int value = GetCfgInt("TRANSACTION.PCPOS");
    ClearTranObjects();
    result = CloseConnection(0);
    if (value == 0) break;
    if (kbGetKeyMs(kPassMs) == KEY_ESC) break;
  }
  return result;
}
