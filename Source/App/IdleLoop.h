// The idle loop of the terminal: start-up, the idle pass and the idle dispatch
// (each a release twin in Source/App/current), the steps both releases share,
// the terminal-management downloads of key '2' and the pending-work icon.
#pragma once

#include <stdint.h>

// Timers of the idle loop, in milliseconds.
#define IDLE_QUEUE_FIRST_MS 60000u   // first idle send of the queues after start-up
#define IDLE_QUEUE_RETRY_MS 150000u  // next idle send after one that failed
#define IDLE_REBOOT_MS 86400000u     // uptime after which the next pass reboots
#define IDLE_ADS_MS 2000u            // rotation of the idle pictures
#define IDLE_PICTURE_COUNT 4
// Status-bar icon that is on while a queue holds a record.
#define PENDING_ICON 5

// The stored 4-digit access code of the terminal-management downloads.
#define TMS_ACCESS_CODE_KEY "TERMINAL.PASSWORDS.TMS"

// Date (20YYMMDD) and time (hhmmss) of the last idle dispatch, and the link-state
// word of the older communication library (POS_LINK_TMS_DOWNLOAD while a platform
// terminal-management download runs, else 0).
#define POS_LINK_TMS_DOWNLOAD 22
typedef struct PosComRecord {
  char szDate[9];
  char szTime[7];
  int32_t nLinkState;
} PosComRecord;
extern PosComRecord PosCom;

// Foreground colour (0xRRGGBBAA) set before every transaction of the idle loop.
extern int COLOR_BLACK;
// Index of the idle picture shown (0 to IDLE_PICTURE_COUNT - 1).
extern int m_nIdlePicture;

// Brings the terminal up; exits with status 0 when another copy runs.
// Release twin: see Source/Legacy
void AppStartUp(int* argc, char*** argv);
// One pass of the idle loop: idle screen, queues when due, one input, at most one
// transaction. Reboots (exit status 3) once the terminal has been up 24 h.
// Release twin: see Source/Legacy
void IdleLoopPass(void);
// Waits for the first action on the idle screen and opens what it stands for:
// 0 when a transaction type was chosen (the pass runs DoTransaction), else 22 or
// the result of the menu that was opened.
// Release twin: see Source/Legacy
int IdleKeyDispatch(void);

// 1 when the reversal or the advice queue holds a record, else 0; switches the
// pending icon to that value.
int UpdatePendingIcon(void);

// Start-up steps both releases share, in the order the current release runs them.
// The print position, the unlisted-card count and the text lock.
void StartUpTextLock(void);
// The master keys; the count of link failures.
void StartUpMasterKeys(void);
// The loading picture; the store opened and the provisioning imported once; a
// trace number kept by a configuration restore stored.
void StartUpConfig(void);
// Communication layer, record files (with the repair of a reversal whose approval
// was already made durable), print canvas, touch panel, card reader.
void StartUpDevices(void);
// The three idle timers, started now: StartUpQueueTimers, then StartUpAdsTimer.
void StartUpTimers(void);
// The queue resend (60 s) and the uptime reboot (24 h) timers.
void StartUpQueueTimers(void);
// The idle picture rotation (2 s).
void StartUpAdsTimer(void);
// Trace number, the first screen, and the advice queue emptied while terminal
// management has never run.
void StartUpFinish(void);

// Idle-pass steps both releases share.
// Touch screen, backlight, the transaction records cleared, the idle screen.
void IdlePassBegin(void);
// Empties the reversal queue when its first record's approval is already durable.
void IdleDropDuplicateReversal(void);
// Reboot when due; the queues (on schedule, and after an exchange that ended
// without an approval); the dispatch and its transaction; the link closed.
void IdlePassRest(void);
// The idle wait of the dispatch, with the date and time of the dispatch noted:
// what IdleWaitInput returned.
int IdleDispatchWait(void);
// What an input of the idle wait opens, for every input whose handling both
// releases share (the twins take keys '2' and '4' first): as IdleKeyDispatch.
int IdleDispatchShared(int input);
// The end of every pass: the connection worker joined, then the link closed and
// the touch screen's framebuffer released.
void IdlePassEnd(void);

// Asks the terminal-management access code on the manager password screen: 0
// when it matches the stored code (compared in constant time), 1 when it does
// not (after message kind 25 for 3 s), the screen's result on cancel or time-out.
int CheckTmsAccessCode(void);
// Confirmation picture 8, then key injection, parameter download and the Sheba
// list; with stopAtFailure the first that fails ends the sequence. The number of
// operations that succeeded, or -1 when the confirmation was not given.
int RunTmsDownloads(int stopAtFailure);
// RunTmsDownloads with afterEach (when not NULL) called after every operation
// that ran, whatever its result.
int RunTmsDownloadsThen(int stopAtFailure, void (*afterEach)(void));

// The manager menu (host settings, the three terminal management operations,
// the second page, the way back); afterDownload (when not NULL) runs after each
// operation and the link close that follows it. The menu's result as
// ManagerMenu gives it.
int ManagerMenuLoop(void (*afterDownload)(void));
