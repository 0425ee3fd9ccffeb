// Kit screens of the older online library:
//   pinpad-error CODE     ShowPinpadError; RESULT 0
//   tms-download MEDIA    stores TMS.SETTING.MEDIA, waits for a key (script the
//                         "tms" verb first), then TmsDownloadByMedia(3, "12345678"),
//                         then a second key; RESULT its result
#include <stdlib.h>
#include <string.h>

#include "OlderHelpers.h"
#include "TmsDownload.h"
#include "config.h"
#include "keypad.h"
#include "kit_driver.h"
#include "sys.h"

namespace {

KitScreenResult PinpadError(const std::vector<std::string>& a) {
  ShowPinpadError(a.empty() ? 0 : atoi(a[0].c_str()));
  return {0, ""};
}

KitScreenResult TmsDownload(const std::vector<std::string>& a) {
  const char* media = a.empty() ? "" : a[0].c_str();
  PutCfgData("TMS.SETTING.MEDIA", media, (int)strlen(media));
  while (kbGetKey() == KEY_NONE) sysDelayMs(10);
  int result = TmsDownloadByMedia(3, "12345678");
  // The last screen stays until a second key, for the screenshot.
  while (kbGetKey() == KEY_NONE) sysDelayMs(10);
  return {result, ""};
}

}  // namespace

KIT_SCREEN("pinpad-error", PinpadError);
KIT_SCREEN("tms-download", TmsDownload);
