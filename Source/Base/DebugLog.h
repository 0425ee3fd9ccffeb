// The serial debug log the platform's libraries write to, the table of logical
// serial ports with their devices, the byte trace on serial port 6 and the
// card-swipe report on port 6.
//
// Every log record is one line: the application name, the source file and line,
// and the message, followed by LF CR. The log port is opened for each record and
// closed after it, so that it is free between records for anything else.
#pragma once

#include <pthread.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Logical port of the log (0 at start); negative switches the log off.
extern int32_t g_LogPort;
// Serialises the records and the time stamp's arithmetic.
extern pthread_mutex_t g_LogMutex;

// Sets the application name (at most 31 characters; NULL changes nothing) and the log port.
void LogInit(const char* appName, int port);
// Sends length bytes of text as one record, unchanged.
void vLogMessage(const char* text, int length);
// One record "NAME:F:file|L:nnnnn|message"; file is cut after its last '/'. Outside
// data goes in as an argument, never as the format.
void LogMessage(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The same, marked as a method entry (T:0001) or exit (T:0002).
void EnterMethod(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
void LeaveMethod(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
// One hex row of count bytes from data + offset: at most 16 with the bytes as text
// too (withText 1), else at most 23.
void LogHEXData(const char* file, int line, const unsigned char* data, int offset, int count, int withText);
// A title line "title (length):" (when the title is not empty) and rows of 16 bytes.
void LogHEXBuffer(const char* file, int line, const unsigned char* data, int length, const char* title);
// The seconds since the last stamp (0 for the first) and the tick in seconds.
void LogTimeStamp(const char* file, int line);

// Descriptor of the logical port's device, -1 when closed or not in the table.
int GetPortFd(int port);

// Direct access to the serial devices of the port table. Results: 0 done, 2 port
// not in the table, 3 port not open, 5 opened already (or the device cannot be
// opened), 254 the settings do not apply (ports 0, 3 and 5).
int UartOpen(int port, const char* settings);
int UartClose(int port);
int UartSends(int port, const void* data, int length);
// Writes all of data, again after a signal; what was written, or the error when nothing was.
int UartWriteAll(int fd, const void* data, int length);
// Up to length bytes within timeoutMs: the bytes read, or select's result (0 time-out).
int UartRecv(int port, void* buffer, int length, int timeoutMs);
// 1 when received data is waiting, else 0.
int UartCheckRecv(int port);
int UartFlush(int port);
int UartWaitSent(int port);
int LogModulePrintf(int port, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Points a port table entry at another device (NULL: none), for a port that is not
// open; 0, or 2/5 as UartOpen. Tests use it to reach a pseudo-terminal.
int UartSetDevice(int port, const char* path);

// The byte trace on serial port 6: writes only while both flags are set.
extern uint8_t _DebugOnRS232;  // NOLINT(bugprone-reserved-identifier): the name the trace is known by
extern uint8_t COM1_Active;
void DebugRS232Open(void);
void DebugRS232Int(int value, int newline);
void DebugRS232String(const char* text, int newline);
void DebugRS232Hex(const unsigned char* bytes, int count, int newline);
void DebugRS232Char(char c, int newline);
void DebugRS232Double(double value, int newline);

#ifdef __cplusplus
}
#endif

// The card-swipe report on port 6: "serial|mid length|mid|tid|card" in 100 bytes,
// the card number masked as the receipt shows it. Disarms g_TranObj.bSwipeReportArmed.
void ReportSwipeToPort6(void);
