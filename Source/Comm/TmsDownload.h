// The download of new software and parameters through the platform's own
// terminal-management library: connect to the TMS host named by the TMS.* keys,
// hand the connection to tmsDownload, let tmsUpdate apply what arrived.
#pragma once

#include <stdint.h>

// The scratch record of the older library: its first word holds the link state
// (POS_LINK_TMS_DOWNLOAD) while a download runs, and is left so.
typedef struct ScratchRecord {
  int32_t nWord0;
  char szText[16];
} ScratchRecord;
extern ScratchRecord stTemp;

// TmsDownloadByMedia's results besides 0: no medium configured, or the update failed.
#define TMS_NO_MEDIUM_OR_UPDATE_FAILED 255

// Connects to the TMS host of TMS.SETTING.MEDIA ("IP", "DIAL", "GPRS", any case;
// "NONE" or anything else is no medium, which the connect refuses) with a 20 s
// connect time-out, downloads on that link and disconnects. 1 after a download
// attempt (whatever its result), 0 when the connection failed.
int TmsConnectAndDownload(void);
// The download on the connected link of handle for the terminal identifier tid
// (up to 16 bytes): 0 success; 255 no medium, a failed update, or a failure whose
// low byte is 0 (-256 would read as success); else the low byte of the failure.
// While tmsDownload runs, the link-state word of PosCom and stTemp's first word
// hold POS_LINK_TMS_DOWNLOAD, so the link driver takes host, port, time limit and
// type from the second CommCfg copy; PosCom's word is 0 again afterwards.
int TmsDownloadByMedia(int handle, const char* tid);
