// The capability record, the transaction-control record and the whole-record
// writes of the parameter records to their files, readable by the terminal's
// user only.
#include "ParamRecords.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PosParam.h"

PosCapability gstPosCapability;
TransCtrl stTransCtrl;

static_assert(sizeof(TransCtrl) == TRANS_CTRL_SIZE, "the control record is 4044 bytes");

// Writes size bytes at offset 0 of file: 0, or 13.
static int SaveRecord(const char* file, const void* data, size_t size) {
  int fd = open(file, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return 13;
  int error = fchmod(fd, 0600) != 0 ? errno : 0;  // a file made before keeps no wider mode
  const uint8_t* p = (const uint8_t*)data;
  size_t done = 0;
  while (error == 0 && done < size) {
    ssize_t n = pwrite(fd, p + done, size - done, (off_t)done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      error = n < 0 ? errno : EIO;
    else
      done += (size_t)n;
  }
  if (close(fd) != 0 && error == 0) error = errno;
  return error == 0 ? 0 : 13;
}

int SaveSysParamLog(void) {
  // Nothing reads the file back: it records the settings, so no password goes there.
  PosParam copy;
  PosParamWrittenCopy(&stPosParam, &copy);
  int r = SaveRecord("SysParam.log", &copy, sizeof copy);
  explicit_bzero(&copy, sizeof copy);
  return r;
}

int SaveCtrlLog(void) { return SaveRecord("ctrl.log", &stTransCtrl, sizeof stTransCtrl); }
