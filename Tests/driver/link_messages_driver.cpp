// Kit screens of the older communication library and its link driver. Each waits
// for a first key (so that a test can script the stand-ins over the control
// channel first), runs, then holds its last screen until a key.
//   comm-error CODE ERRNO          ShowCommError
//   connect-status N               WcConnectStatusCallback
//   link-status LINE1 [LINE2]      ShowLinkStatus
//   serial-frame PORT SECONDS      one framed receive on PORT (bytes fed with "serial PORT HEX")
//   gprs-connect                   GprsConnect(1) on a started module (script the PPP wait with "wnet ...")
//   wifi-connect                   TcpConnect(1) on Wi-Fi (script wlan0 with "netif ...")
//   serial-settings                SerialSettings; RESULT the framing and settings text
//   phone-numbers                  CommPhoneNumbersScreen; RESULT prefix and the three numbers
#include <stdlib.h>
#include <string.h>

#include <string>

#include "CommConfig.h"
#include "CommLibrary.h"
#include "LinkMessages.h"
#include "WirelessLink.h"
#include "keypad.h"
#include "kit_driver.h"

namespace {

const char* Arg(const std::vector<std::string>& a, size_t i) { return i < a.size() ? a[i].c_str() : ""; }
int IntArg(const std::vector<std::string>& a, size_t i, int fallback) {
  return i < a.size() ? atoi(a[i].c_str()) : fallback;
}

void Go() { kbGetKeyMs(20000); }
void Hold() { kbGetKeyMs(60000); }

KitScreenResult CommError(const std::vector<std::string>& a) {
  Go();
  ShowCommError(IntArg(a, 0, -3), IntArg(a, 1, 0));
  Hold();
  return {0, ""};
}

KitScreenResult ConnectStatus(const std::vector<std::string>& a) {
  Go();
  WcConnectStatusCallback(IntArg(a, 0, 1));
  Hold();
  return {0, ""};
}

KitScreenResult LinkStatus(const std::vector<std::string>& a) {
  Go();
  ShowLinkStatus(0, Arg(a, 0), Arg(a, 1));
  Hold();
  return {0, ""};
}

KitScreenResult SerialFrame(const std::vector<std::string>& a) {
  CommCfg cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.ucType = COMM_TYPE_SERIAL;
  cfg.ucSerialPort = uint8_t(IntArg(a, 0, 3));
  cfg.ucSerialFraming = 1;
  strcpy(cfg.szSerialSettings, "115200,8,n,1");
  CommSetConfig(&cfg, 0);
  CommDial(1);
  Go();
  uint8_t buffer[1024];
  int length = 0;
  int rc = CommRecv(buffer, sizeof buffer, IntArg(a, 1, 5), &length);
  Hold();
  return {rc, rc == 0 ? std::string(reinterpret_cast<char*>(buffer), size_t(length)) : ""};
}

KitScreenResult Gprs(const std::vector<std::string>&) {
  gstPosCapability.ucFlags = COMM_CAP_WIRELESS_8;
  PosCommCfg(0)->ucType = COMM_TYPE_WIRELESS_8;
  PosCommCfg(0)->nConnectLimitMs = 3000;
  strcpy(stPosParam.szHostIp[0], "127.0.0.1");
  strcpy(stPosParam.szHostPort[0], "1");
  g_bKeepWnetStarted = 1;
  Go();
  int rc = GprsConnect(1);
  Hold();
  return {rc, ""};
}

KitScreenResult Wifi(const std::vector<std::string>&) {
  gstPosCapability.ucFlags = COMM_CAP_WIFI;
  PosCommCfg(0)->ucType = COMM_TYPE_WIFI;
  Go();
  int rc = TcpConnect(1);
  Hold();
  return {rc, ""};
}

KitScreenResult Serial(const std::vector<std::string>&) {
  CommConfigDefaults();
  strcpy(PosCommCfg(0)->szSerialSettings, "9600,8,n,1");
  int rc = SerialSettings();
  return {rc, std::to_string(PosCommCfg(0)->ucSerialFraming) + " " + PosCommCfg(0)->szSerialSettings};
}

KitScreenResult Phones(const std::vector<std::string>&) {
  int rc = CommPhoneNumbersScreen();
  PosParamLinkFields* f = PosLinkFields();
  return {rc, std::string(f->szDialPrefix) + "|" + f->szPhoneNumbers[0] + "|" + f->szPhoneNumbers[1] + "|" +
                  f->szPhoneNumbers[2]};
}

}  // namespace

KIT_SCREEN("comm-error", CommError);
KIT_SCREEN("connect-status", ConnectStatus);
KIT_SCREEN("link-status", LinkStatus);
KIT_SCREEN("serial-frame", SerialFrame);
KIT_SCREEN("gprs-connect", Gprs);
KIT_SCREEN("wifi-connect", Wifi);
KIT_SCREEN("serial-settings", Serial);
KIT_SCREEN("phone-numbers", Phones);
