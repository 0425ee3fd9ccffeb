// The link configuration copies inside stPosParam and the files they go to.
#include "CommConfig.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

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
static_assert(sizeof(TransCtrl) == TRANSCTRL_SIZE, "TransCtrl is 4044 bytes");

PosCapability gstPosCapability;
TransCtrl stTransCtrl;

CommCfg* PosCommCfg(int copy) { return (CommCfg*)stPosParam.ucCommCfg[copy == 1 ? 1 : 0]; }
PosParamLinkFields* PosLinkFields(void) { return (PosParamLinkFields*)stPosParam.r300; }

void CommConfigDefaults(void) {
  PosCommCfg(0)->ucType = COMM_TYPE_NONE;
  PosCommCfg(1)->ucType = COMM_TYPE_NONE;
  PosLinkFields()->cConnectSwitch = '0';
}

// Writes length bytes at offset 0 of name, readable by the owner only.
static int WriteRecordFile(const char* name, const void* data, size_t length) {
  int fd = open(name, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  int rc = 0;
  if (fchmod(fd, 0600) != 0) rc = errno;
  size_t done = 0;
  while (rc == 0 && done < length) {
    ssize_t n = pwrite(fd, (const char*)data + done, length - done, (off_t)done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      rc = n < 0 ? errno : EIO;
    else
      done += (size_t)n;
  }
  if (close(fd) != 0 && rc == 0) rc = errno;
  return rc;
}

int WriteSysParamLog(void) {
  // Nothing reads the file back: it records the settings, so no secret goes there.
  PosParam copy;
  PosParamWrittenCopy(&stPosParam, &copy);
  int rc = WriteRecordFile("SysParam.log", &copy, sizeof copy);
  explicit_bzero(&copy, sizeof copy);
  return rc;
}

int WriteCtrlLog(void) { return WriteRecordFile("ctrl.log", &stTransCtrl, sizeof stTransCtrl); }
