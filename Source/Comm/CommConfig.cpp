// The link configuration copies inside stPosParam.
#include "CommConfig.h"

#include <string.h>

static_assert(sizeof(CommCfg) == POS_COMM_CFG_SIZE, "CommCfg is 652 bytes");
static_assert(offsetof(CommCfg, nConnectLimitMs) == 4 && offsetof(CommCfg, szSerialSettings) == 10 &&
                  offsetof(CommCfg, szLanIp) == 80 && offsetof(CommCfg, szLanPort) == 96 &&
                  offsetof(CommCfg, szApn) == 136 && offsetof(CommCfg, szUserName) == 201 &&
                  offsetof(CommCfg, szPassword) == POS_COMM_CFG_PASSWORD_OFFSET &&
                  sizeof(((CommCfg*)0)->szPassword) == POS_COMM_CFG_PASSWORD_SIZE &&
                  offsetof(CommCfg, szExtra) == 283 && offsetof(CommCfg, szHostIp) == 366 &&
                  offsetof(CommCfg, szHostPort) == 387 && offsetof(CommCfg, ucModemMode) == 396 &&
                  offsetof(CommCfg, szPhone) == 397 && offsetof(CommCfg, aucDialParms) == 500 &&
                  offsetof(CommCfg, szWifiIp) == 596 && offsetof(CommCfg, szWifiPort) == 612,
              "CommCfg layout");
static_assert(sizeof(PosParamLinkFields) == sizeof(((PosParam*)0)->r300) && offsetof(PosParam, r300) == 300,
              "the link fields fill bytes 300-511");

CommCfg* PosCommCfg(int copy) { return (CommCfg*)stPosParam.ucCommCfg[copy == 1 ? 1 : 0]; }
PosParamLinkFields* PosLinkFields(void) { return (PosParamLinkFields*)stPosParam.r300; }

void CommConfigDefaults(void) {
  PosCommCfg(0)->ucType = COMM_TYPE_NONE;
  PosCommCfg(1)->ucType = COMM_TYPE_NONE;
  PosLinkFields()->cConnectSwitch = '0';
}
