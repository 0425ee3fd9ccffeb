// The link configuration record of the older communication library (CommCfg, 652
// bytes; two copies inside stPosParam), the fields of stPosParam's reserved bytes
// 300-511 that the library and its link driver use, and the capability bits it
// asks of gstPosCapability (ParamRecords.h).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "ParamRecords.h"
#include "PosParam.h"

// Link types of CommCfg.ucType.
#define COMM_TYPE_SERIAL 1
#define COMM_TYPE_MODEM 2
#define COMM_TYPE_LAN 4
#define COMM_TYPE_WIRELESS_8 8    // TCP over the wireless module of kind 8 (GPRS)
#define COMM_TYPE_WIRELESS_16 16  // TCP over the wireless module of kind 16
#define COMM_TYPE_WIFI 32
#define COMM_TYPE_MODEM_PPP 64
#define COMM_TYPE_NONE 0xFF

#pragma pack(push, 1)
typedef struct CommCfg {
  uint8_t ucType;             // 0: COMM_TYPE_*
  uint8_t ucPad1[3];          // 1
  uint32_t nConnectLimitMs;   // 4: milliseconds allowed to dial or bring PPP up
  uint8_t ucSerialPort;       // 8: logical serial port
  uint8_t ucSerialFraming;    // 9: 0 raw bytes, 1 STX frame
  char szSerialSettings[70];  // 10: "115200,8,n,1" (10 to 20 characters)
  char szLanIp[16];           // 80
  char szLanPort[40];         // 96
  char szApn[65];             // 136: access point or PPP dial text
  char szUserName[65];        // 201
  char szPassword[17];        // 266: PPP password
  char szExtra[83];           // 283: module-specific settings text
  char szHostIp[21];          // 366: types 8, 16 and 64
  char szHostPort[9];         // 387: type 64
  uint8_t ucModemMode;        // 396: 0 messages with a BCD length, 1 byte stream
  char szPhone[103];          // 397: number to dial
  uint8_t aucDialParms[48];   // 500: handed to the modem as they are
  uint8_t ucReserved[48];     // 548
  char szWifiIp[16];          // 596
  char szWifiPort[40];        // 612
} CommCfg;

// stPosParam bytes 300-511 (its reserved r300).
typedef struct PosParamLinkFields {
  char szDialPrefix[10];       // 300: up to 9 characters
  char szPhoneNumbers[3][15];  // 310: first to third number, up to 14 digits
  char cConnectSwitch;         // 355: not '0': the connect address text is used
  char szConnectAddress[40];   // 356: optional address text of the connect request
  uint8_t ucReserved[116];     // 396
} PosParamLinkFields;
#pragma pack(pop)

// Capability bits of gstPosCapability.ucFlags that the library asks for.
#define COMM_CAP_MODEM 0x02
#define COMM_CAP_LAN 0x04
#define COMM_CAP_WIRELESS_8 0x08
#define COMM_CAP_WIRELESS_16 0x10
#define COMM_CAP_WIFI 0x20
#define COMM_CAP_MODEM_PPP 0x40

// Copy 0 (the terminal's link) or 1 (the management download's) of stPosParam.
CommCfg* PosCommCfg(int copy);
PosParamLinkFields* PosLinkFields(void);
// Both CommCfg copies of no type, the connect switch '0'.
void CommConfigDefaults(void);
