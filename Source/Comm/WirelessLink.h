// The wireless and IP link driver under the older communication library: TCP on
// the LAN or Wi-Fi, TCP over the PPP link of the wireless module, connection to one
// of two hosts, messages with a 2-byte big-endian length, the link's screens, and
// the SIM and cell information.
#pragma once

#include <stdint.h>

#include "CommConfig.h"

// Room GetCellInfo needs: 25 SIM characters, 10 of the serving cell, 5 neighbours
// of 11, and the terminator.
#define CELL_INFO_SIZE 91
// Longest wait for the wireless module to reach a state.
#define WNET_STATE_WAIT_MS 30000

extern int g_nTcpSocket;        // TCP socket of the LAN/Wi-Fi link, -1 none
extern int g_nPppHandle;        // connection over the wireless module's PPP link, -1 none
extern int g_bKeepWnetStarted;  // the module stays started after a close
extern int g_bPreConnected;     // a quiet pre-connection was made
extern int g_nLastPppStatus;    // last failure code of the PPP wait (0 none)
extern int g_bPppWaitCancelled;

// 0 when the terminal has Wi-Fi, else -2 (IsWifiPresent says the same).
int IsWifiCapable(void);
int IsWifiPresent(void);
int GetTcpSocket(void);
int GetPppHandle(void);
// A hook of the driver with nothing to do.
void LinkDriverHook(int first, int second);
// The kind of the wireless module (8 or 16, recorded in the capability flags), 0
// when the terminal has none or the module does not say.
int DetectWirelessType(void);

int PppStatusCallback(int code);
int WcCancelCallback(void);
void WcConnectStatusCallback(int status);

// Connects to host 1 or 2 (flag 1: the wireless module's mode 1, quiet on failure
// only without the flag): the socket, or the connect's failure.
int WcTcpConnect(int flag);
// LAN or Wi-Fi connect: 0 connected (or nothing to do), 1 Esc, 22 failure shown.
int TcpConnect(int full);
int TcpConnectEntry(int full);
// Wireless PPP link and TCP connect: 0, 22 failure shown, or the module's failure.
int GprsConnect(int full);
// Starts the module when it is off and hands it the parameters of cfg.
int WnetStartWithParams(const CommCfg* cfg);
// wnet_set_attached(1) every 500 ms until it succeeds, at most limitMs.
int WnetAttachRetry(int limitMs);
// wc_send_data of all bytes: 0, or 22 after ShowCommError.
int WcSendData(int descriptor, const void* data, int length);
int TcpSendPacket(const void* data, int length);
int PppSendPacket(const void* data, int length);
// One message with a 2-byte big-endian length: 0 and *outLength (the length bytes
// included), or 22 after ShowCommError (a message longer than capacity included).
int WcRecvPacket(int descriptor, uint8_t* buffer, int capacity, int limitSeconds, int* outLength);
int TcpRecvPacket(uint8_t* buffer, int capacity, int limitSeconds, int* outLength);
int PppRecvPacket(uint8_t* buffer, int capacity, int limitSeconds, int* outLength);
// Closes the TCP socket; with logout the result of PPPLogout(2).
int CommCloseSocket(int logout);
int GprsClose(int onlyIfLinked, int stopModule, int keepFlag);
// 0 when wlan0 runs with an address; -1 when it has none; else the failure.
int WifiLinkReady(void);
// SIM identifier, serving cell and neighbour cells into out (size >= CELL_INFO_SIZE)
// on a wireless link type: 0, or -1 (nothing written) otherwise.
int GetCellInfo(char* out, int size);
// Forgets the cached SIM identifier (a new SIM card).
void ForgetSimId(void);
