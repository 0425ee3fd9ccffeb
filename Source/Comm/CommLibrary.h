// The older communication library: one link chosen by its type (serial port,
// dial-up modem, TCP on the LAN or Wi-Fi, TCP over the wireless module, TCP over
// PPP on the modem) opened, dialled, sent on, received from and closed through one
// interface, with its own configuration record (CommCfg), error codes and texts,
// and three settings screens over the copies of CommCfg in stPosParam.
//
// Results: 0 success; -1 invalid parameter; -2 invalid communication type; 1
// cancelled by Esc; 22 failure already shown. Other failures are a family bit
// or'ed with a non-zero detail (its low 20 bits); a detail of 0 counts as success.
#pragma once

#include <stdint.h>

#include "CommConfig.h"

#define COMM_FAMILY_MASK 0x0FF00000
#define COMM_DETAIL_MASK 0x000FFFFF
#define COMM_ERR_LIBRARY 0
#define COMM_ERR_PORT 0x100000
#define COMM_ERR_MODEM 0x200000
#define COMM_ERR_TCPIP 0x400000
#define COMM_ERR_WIRELESS 0x800000
#define COMM_ERR_PPP 0x2000000
// Detail of a connect limit that ran out.
#define COMM_DETAIL_LIMIT 1000
// Longest wait for a modem that makes no progress (writing, hanging up).
#define COMM_MODEM_STUCK_MS 30000
// Room of CommErrToText's out: the text goes from out + 17 (a table text at most 16
// characters, a code line at most 18).
#define COMM_ERR_TEXT_SIZE 40

// The link configuration the caller shares (CommCheckError reads its type).
extern CommCfg gstCurCommCfg;
// -1 whenever a link is closed.
extern int32_t InitCommTid;

int CommSetConfig(const CommCfg* cfg, int detect);
int CommInitModule(const CommCfg* cfg);
int CommDial(int full);
int CommSend(const uint8_t* data, int length, int modemTimeout);
int CommRecv(uint8_t* buffer, int capacity, int limitSeconds, int* outLength);
int CommOnHook(int closeFlag);
int CommClose(int type);
int CommCheckError(int code);
// The English text of code at out + 17 (nothing when out is NULL; out holds at
// least COMM_ERR_TEXT_SIZE bytes).
void CommErrToText(int code, char* out);

int CommGetHandle(void);
void CommSetDialNotice(int on);
int CommGetDialNotice(void);
int CommPppClose(int logout);
int CommModemHangup(int close);
// The same on the second modem handle (nothing opens it), always closing.
int CommModemHangupSecond(void);
int CommModemOpen(void);
int CommModemWaitStatus(uint32_t* status);
// Hooks with nothing to do: the error hook of CommCheckError, and one of two values.
void CommErrorHook(int code, int detail);
void CommAuxHook(int first, int second);

// The working configuration's type (COMM_TYPE_NONE before one is set) and serial port.
int CommWorkingType(void);
int CommSerialPort(void);
// Last results kept by the module.
int CommLastPppLogin(void);
int CommLastInitResult(void);
// Forgets the working configuration and closes nothing (tests start from here).
void CommLibraryReset(void);
// The host IP text with leading zeros of each dotted part removed ("010.000.001.020"
// becomes "10.0.1.20") into out (size bytes).
void NormaliseDottedIp(const char* ip, char* out, int size);

// Settings screens on the first CommCfg copy of stPosParam.
int CommModemDefaults(void);
int CommPhoneNumbersScreen(void);
int SerialSettings(void);
