// The terminal parameter record, its defaults and the copy that goes to a file.
#include "PosParam.h"

#include <stddef.h>
#include <string.h>

#define CHECK_OFFSET(member, off) static_assert(offsetof(PosParam, member) == (off), #member)
static_assert(sizeof(PosParam) == POS_PARAM_SIZE, "PosParam is 1920 bytes");
CHECK_OFFSET(nInputTimeout, 4);
CHECK_OFFSET(szTelNo, 8);
CHECK_OFFSET(szTpdu, 29);
CHECK_OFFSET(nModemSpeed, 40);
CHECK_OFFSET(szHostIp, 48);
CHECK_OFFSET(szHostPort, 80);
CHECK_OFFSET(ucFirstHost, 92);
CHECK_OFFSET(szSimPassword, 93);
CHECK_OFFSET(szPppAuth, 110);
CHECK_OFFSET(szWirelessText, 127);
CHECK_OFFSET(cWirelessMode, 159);
CHECK_OFFSET(cPinKeyFlag, 173);
CHECK_OFFSET(szPppIp, 174);
CHECK_OFFSET(szPppPassword, 269);
CHECK_OFFSET(ucCommCfg, 512);
static_assert(POS_COMM_CFG_PASSWORD_OFFSET + POS_COMM_CFG_PASSWORD_SIZE <= POS_COMM_CFG_SIZE, "password inside");

static PosParam MakeDefaultPosParam(void) {
  PosParam p;
  memset(&p, 0, sizeof p);
  p.ucLanguage = POS_LANGUAGE_FARSI;
  p.nInputTimeout = POS_INPUT_TIMEOUT_DEFAULT;
  p.ucFirstHost = 1;
  return p;
}

PosParam stPosParam = MakeDefaultPosParam();

int PosParamInputTimeout(void) {
  return stPosParam.nInputTimeout < 1 ? POS_INPUT_TIMEOUT_DEFAULT : stPosParam.nInputTimeout;
}

void PosParamWrittenCopy(const PosParam* src, PosParam* dst) {
  memcpy(dst, src, sizeof *dst);
  explicit_bzero(dst->szSimPassword, sizeof dst->szSimPassword);
  explicit_bzero(dst->szPppPassword, sizeof dst->szPppPassword);
  for (int i = 0; i < 2; i++)
    explicit_bzero(dst->ucCommCfg[i] + POS_COMM_CFG_PASSWORD_OFFSET, POS_COMM_CFG_PASSWORD_SIZE);
}
