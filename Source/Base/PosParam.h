// The terminal parameter record of the older terminal modules: 1920 bytes of
// settings kept in memory and written raw to "SysParam.log" (the written copy has
// its passwords zeroed). Its offsets are part of that file, so each is fixed and
// checked at compile time.
#pragma once

#include <stdint.h>

#define POS_PARAM_SIZE 1920
#define POS_COMM_CFG_SIZE 652
// Inside each link configuration copy: the password (17 bytes at 266).
#define POS_COMM_CFG_PASSWORD_OFFSET 266
#define POS_COMM_CFG_PASSWORD_SIZE 17
// The default when no input time-out is set (or it is below 1).
#define POS_INPUT_TIMEOUT_DEFAULT 60
// The language flag of a Farsi terminal (what start-up sets).
#define POS_LANGUAGE_FARSI 1

#pragma pack(push, 1)
typedef struct PosParam {
  uint8_t ucLanguage;  // 0, POS_LANGUAGE_FARSI: Farsi texts, else Latin
  uint8_t r1[3];
  int32_t nInputTimeout;    // 4, seconds of a key wait
  char szTelNo[21];         // 8, the host's telephone number
  char szTpdu[11];          // 29, ten hexadecimal digits
  int32_t nModemSpeed;      // 40, bits per second
  uint8_t ucDialMode;       // 44, 0 tone
  uint8_t ucDialTimes;      // 45, dial attempts
  uint8_t ucDialWaitSec;    // 46, wait for the carrier
  uint8_t ucModemSync;      // 47, 0 asynchronous
  char szHostIp[2][16];     // 48, the two hosts' addresses
  char szHostPort[2][6];    // 80, their ports
  uint8_t ucFirstHost;      // 92, 1 or 2: the host tried first
  char szSimPassword[17];   // 93, the SIM card's password
  char szPppAuth[17];       // 110, the PPP authentication value of the wireless module
  char szWirelessText[32];  // 127
  char cWirelessMode;       // 159, '1': mode 2
  uint8_t r160[13];
  char cPinKeyFlag;        // 173, '1': the PIN device's MAC key is key 3
  char szPppIp[16];        // 174
  char szPppPort[7];       // 190
  char szPppApn[31];       // 197
  char szPppUser[41];      // 228
  char szPppPassword[31];  // 269
  uint8_t r300[212];
  uint8_t ucCommCfg[2][POS_COMM_CFG_SIZE];  // 512, the two link configuration copies
  uint8_t r1816[104];
} PosParam;
#pragma pack(pop)

extern PosParam stPosParam;

// The input time-out in seconds (POS_INPUT_TIMEOUT_DEFAULT when below 1).
int PosParamInputTimeout(void);
// The copy of src that goes to a file: every password zeroed.
void PosParamWrittenCopy(const PosParam* src, PosParam* dst);
