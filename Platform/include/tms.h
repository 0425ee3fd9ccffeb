/* The platform's terminal-management (TMS) download library: it takes a connected
 * link and a download request, fetches new software and parameters over its own
 * protocol, and applies what arrived. What it fetches and how it applies it are
 * the library's own. On the PC the calls are scripted stand-ins (Platform/pc/tms.cpp;
 * control verb "tms"): results come from the script, each call is recorded, and the
 * last download request is kept whole. */
#ifndef QEL_PLATFORM_TMS_H
#define QEL_PLATFORM_TMS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Size of the download request handed to tmsDownload. */
#define TMS_REQUEST_SIZE 68

/* The language of the library's own screens (0 the default). 0. */
int tmsSetDispLang(int lang);
/* The dial prefix the library puts before numbers it dials itself. 0. */
int tmsSetModemHead(const char* head);
/* Runs a download with the request (TMS_REQUEST_SIZE bytes; words 0, 4, 8 and 36,
 * the medium at 12, the connection handle at 16, the terminal identifier text at
 * 20). 0 (or more) when the download succeeded, negative on failure. */
int tmsDownload(const void* request);
/* Applies what the last download fetched: 0 (or more) on success, with the number
 * of tasks applied in *tasks and the library's other count in *other; negative on
 * failure. */
int tmsUpdate(int flag, int* tasks, int* other);

#ifdef __cplusplus
}
#endif
#endif
