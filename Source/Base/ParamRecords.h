// Records of the older terminal modules: the terminal's capabilities read from
// the platform, and the raw dumps of the parameter record (stPosParam,
// PosParam.h) and the transaction control record to their log files.
#pragma once

#include <stdint.h>

#define TRANS_CTRL_SIZE 4044

// Capability flags of PosCapability.ucFlags.
#define CAP_BASE 0x01
#define CAP_MODEM 0x43
#define CAP_LAN 0x04
#define CAP_WIRELESS_CDMA 0x08
#define CAP_WIRELESS_GPRS 0x10
#define CAP_WIFI 0x20

typedef struct PosCapability {
  uint8_t ucModel;
  uint8_t bColour;       // 1 unless the display is 128 x 64
  uint8_t ucModuleKind;  // 6 for models 4 and 5
  uint8_t ucFlags;       // CAP_*
  int32_t nModemSpeed;   // bits per second, 0 unknown
  int32_t nLineSpeed;    // bits per second, 0 unknown
} PosCapability;

// The transaction control record (kept as bytes; nothing here reads its fields).
typedef struct TransCtrl {
  uint8_t bytes[TRANS_CTRL_SIZE];
} TransCtrl;

extern PosCapability gstPosCapability;
extern TransCtrl stTransCtrl;

// Writes the whole parameter record at offset 0 of "SysParam.log" (created when
// missing, mode 0600) with every password zeroed: 0, else ShowFileError and 13.
int SaveSysParamLog(void);
// The same for "ctrl.log" and stTransCtrl.
int SaveCtrlLog(void);
// Fills gstPosCapability from sysReadConfig; returns that call's result (a
// result below 1 is returned with the record untouched).
int ReadPosCapability(void);
