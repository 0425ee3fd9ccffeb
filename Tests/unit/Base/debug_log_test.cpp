// The serial debug log: the record layout on the log port (prefix, cut file
// names, data never taken as a format), the hex rows, the port table and its
// direct device access, the port-6 trace and the card-swipe report.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "ConfigAccess.h"
#include "DebugLog.h"
#include "TranObj.h"
#include "config.h"
#include "pc_internal.h"
#include "port.h"
#include "temp_home.h"

namespace {

// The records sent to a port since the last call, each without its LF CR.
class PortLog {
 public:
  PortLog(const TempHome& home, int port) : path_(home.path("serial/port" + std::to_string(port))) {}
  // Returns only the bytes added since the previous call and moves seen_ to the end of the file.
  // This relies on the file growing only: if it became shorter than seen_, substr would throw.
  std::string Raw() {
    std::string all = ReadFileBytes(path_);
    std::string fresh = all.substr(seen_);
    seen_ = all.size();
    return fresh;
  }
  std::vector<std::string> Records() {
    std::string raw = Raw();
    std::vector<std::string> out;
    size_t at = 0;
    // Each search starts two bytes after the last terminator. For "a\n\rbb\n\r" the ends are 1 and
    // 5, and at finishes at 7, the full size. Bytes after the last terminator are not returned but
    // fail the check below the loop.
    for (size_t end; (end = raw.find("\n\r", at)) != std::string::npos; at = end + 2)
      out.push_back(raw.substr(at, end - at));
    EXPECT_EQ(at, raw.size()) << "every record ends with LF CR";
    return out;
  }

 private:
  std::string path_;
  size_t seen_ = 0;
};

TEST(DebugLog, records_carry_name_file_and_line_and_take_data_only_as_arguments) {
  TempHome home;
  PortLog log(home, 0);
  // Before LogInit the log is on, on port 0, under the name NOAPPNAME.
  LogMessage("d/x.c", 42, "abc");
  // The directory is dropped from the file name and the line number is padded to five digits.
  EXPECT_EQ(log.Raw(), "NOAPPNAME:F:x.c|L:00042|abc\n\r");

  LogInit(NULL, 5);  // changes nothing
  LogInit("QELPOS", 0);
  // Used as a format, this text would read arguments that do not exist, and %n would write through
  // one. As an argument it must come out unchanged.
  const std::string hostile = "A%n%s%x";
  LogMessage("x.c", 7, "issuer %s", hostile.c_str());
  LogMessage("/a/b/c.cpp", 123456, "no percent, sent as it is");
  LogMessage("x.c", 1, "%s", "");  // an empty message sends nothing
  // Only the enter and leave records carry the T: field, which reads 0001 and then 0002 here.
  EnterMethod("x.c", 3, "in %d", 5);
  LeaveMethod("x.c", 4, "out");
  EXPECT_EQ(log.Records(),
            (std::vector<std::string>{"QELPOS:F:x.c|L:00007|issuer A%n%s%x",
                                      "QELPOS:F:c.cpp|L:123456|no percent, sent as it is",
                                      "QELPOS:F:x.c|L:00003|T:0001|in 5", "QELPOS:F:x.c|L:00004|T:0002|out"}));

  // A long message is cut so that prefix and message fit 1152 bytes.
  std::string big(3000, 'm');
  LogMessage("x.c", 9, "%s", big.c_str());
  std::vector<std::string> r = log.Records();
  ASSERT_EQ(r.size(), 1u);
  // 1151 characters and a terminating zero make 1152. The prefix takes 21 of them, which leaves
  // 1130 of the 3000 letters.
  EXPECT_EQ(r[0].size(), 1151u);
  EXPECT_EQ(r[0].rfind("QELPOS:F:x.c|L:00009|mmm", 0), 0u);

  // The name keeps at most 31 characters; a 60-character file name is cut so the
  // 64-byte prefix still holds the line (under ASan an overrun would show).
  const std::string name31(31, 'N');
  LogInit((name31 + "XYZ").c_str(), 0);
  const std::string file60 = "dir/" + std::string(56, 'f') + ".cpp";
  LogMessage(file60.c_str(), 42, "msg");
  EnterMethod(file60.c_str(), 42, "msg");
  r = log.Records();
  ASSERT_EQ(r.size(), 2u);
  // 31 for the name, 3 for ":F:", 20 for the file and 9 for the line field make 63, plus the
  // terminating zero.
  EXPECT_EQ(r[0], name31 + ":F:" + std::string(20, 'f') + "|L:00042|msg");
  // The T: field takes 7 more characters, so the file name gives up 7 and the prefix is again 63
  // long. The field is back at 0001 after the LogInit above.
  EXPECT_EQ(r[1], name31 + ":F:" + std::string(13, 'f') + "|L:00042|T:0001|msg");

  // A negative port switches the log off.
  LogInit("QELPOS", -1);
  LogMessage("x.c", 1, "lost");
  vLogMessage("lost", 4);
  EXPECT_EQ(log.Raw(), "");
  LogInit("QELPOS", 0);
  // This call sends the given number of bytes without a prefix, but still ends them with LF CR.
  vLogMessage("raw text", 8);
  EXPECT_EQ(log.Raw(), "raw text\n\r");
}

TEST(DebugLog, hex_rows_and_buffers) {
  TempHome home;
  PortLog log(home, 0);
  LogInit("T", 0);
  unsigned char data[30];
  for (int i = 0; i < 30; i++) data[i] = (unsigned char)('A' + i);
  // A percent sign and a control byte replace two letters. Both show as dots in the text column,
  // while their hex values stay exact.
  data[1] = '%';
  data[2] = 0x07;

  // The last argument selects the limit. With 1 a row of 17 bytes is refused; with 0 a row of 23
  // is printed and one of 24 is refused. A refusal sends an error record in place of the row.
  LogHEXData("h.c", 1, data, 0, 17, 1);
  LogHEXData("h.c", 1, data, 0, 24, 0);
  LogHEXData("h.c", 1, data, 4, 23, 0);
  // Buffers are split into rows of 16 bytes with the offset in hex, so 20 bytes give rows 0000 and
  // 0010. An empty title drops the title record, as the next call shows.
  LogHEXBuffer("h.c", 2, data, 20, "Buf");
  LogHEXBuffer("h.c", 2, data, 3, "");
  std::vector<std::string> r = log.Records();
  std::string row23 = "T:F:h.c|L:00001|0004 ";
  for (int i = 4; i < 27; i++) {
    char hex[4];
    snprintf(hex, sizeof hex, "%02X ", data[i]);
    row23 += hex;
  }
  EXPECT_EQ(r, (std::vector<std::string>{
                   "T:F:h.c|L:00001|LOG_HEX_Data ERR - num_bytes=17 > 15",
                   "T:F:h.c|L:00001|LOG_HEX_Data ERR - num_bytes=24 > 20",
                   row23,
                   "T:F:h.c|L:00002|Buf (20):",
                   "T:F:h.c|L:00002|0000 41 25 07 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 - A..DEFGHIJKLMNOP",
                   "T:F:h.c|L:00002|0010 51 52 53 54 - QRST",
                   "T:F:h.c|L:00002|0000 41 25 07 - A..",
               }));
}

// The first stamp of the process: no other test here stamps.
TEST(DebugLog, first_time_stamp_reports_no_difference) {
  TempHome home;
  PortLog log(home, 0);
  LogInit("T", 0);
  // Ticks are milliseconds: 5000 reads as 5.000000 s, and the step to 7500 as a difference of
  // 2.500000 s.
  pc::hold_tick(5000);
  LogTimeStamp("t.c", 1);
  pc::hold_tick(7500);
  LogTimeStamp("t.c", 2);
  // Released before any check, because a failing ASSERT returns at once and would leave the clock
  // held for later tests.
  pc::release_tick();
  std::vector<std::string> r = log.Records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NE(r[0].find("diff=0.000000 s, now=5.000000 s"), std::string::npos) << r[0];
  EXPECT_NE(r[1].find("diff=2.500000 s, now=7.500000 s"), std::string::npos) << r[1];
}

// The results used below are 2 for a port outside the table, 3 for a port that is not open, 5 for
// an open or device change that is refused, and 254 for settings that the device does not take.
TEST(DebugLog, port_table_and_direct_device_access) {
  EXPECT_EQ(GetPortFd(2), -1) << "no device";
  EXPECT_EQ(GetPortFd(10), -1) << "not in the table";
  EXPECT_EQ(UartOpen(10, "115200,8,n,1"), 2);
  EXPECT_EQ(UartOpen(2, "115200,8,n,1"), 5) << "no device to open";
  for (int port : {10, -1}) {
    EXPECT_EQ(UartClose(port), 2);
    EXPECT_EQ(UartSends(port, "x", 1), 2);
    EXPECT_EQ(UartCheckRecv(port), 2);
  }
  char buf[16];
  EXPECT_EQ(UartClose(7), 3);
  EXPECT_EQ(UartSends(7, "x", 1), 3);
  EXPECT_EQ(UartRecv(7, buf, sizeof buf, 1), 3);
  EXPECT_EQ(UartFlush(7), 3);
  EXPECT_EQ(UartWaitSent(7), 3);
  EXPECT_EQ(LogModulePrintf(7, "%d", 1), 3);

  // Settings that cannot be applied (not a terminal) close ports 0, 3 and 5 again.
  ASSERT_EQ(UartSetDevice(0, "/dev/null"), 0);
  // /dev/null can be opened but has no line settings, so the failure comes after the open and the
  // descriptor has to be given back.
  EXPECT_EQ(UartOpen(0, "115200,8,n,1"), 254);
  EXPECT_EQ(GetPortFd(0), -1);
  EXPECT_EQ(UartClose(0), 3);
  ASSERT_EQ(UartSetDevice(8, "/dev/null"), 0);
  EXPECT_EQ(UartOpen(8, "115200,8,n,1"), 0) << "other ports keep the device";
  EXPECT_EQ(UartClose(8), 0);

  // A pseudo-terminal as port 7's device: one open of the device for any number of openers.
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::string slavePath = ttyname(slave);
  // Only the path is needed, since UartOpen opens the terminal side again by name. The master
  // stays open as the far end of the line.
  close(slave);
  ASSERT_EQ(UartSetDevice(7, slavePath.c_str()), 0);
  EXPECT_EQ(UartOpen(7, "9600,8,e,1"), 0);
  // Despite the result 5 this call counts as an opener, which is why two closes are needed further
  // down.
  EXPECT_EQ(UartOpen(7, "9600,8,e,1"), 5) << "a later opener";
  EXPECT_EQ(UartSetDevice(7, "/dev/null"), 5) << "not while open";
  int fd = GetPortFd(7);
  EXPECT_GE(fd, 0);

  std::string big(5000, 'z');
  EXPECT_EQ(UartCheckRecv(7), 0);
  EXPECT_EQ(UartRecv(7, buf, sizeof buf, 20), 0) << "time-out";
  ASSERT_EQ(write(master, "hello", 5), 5);
  EXPECT_EQ(UartCheckRecv(7), 1);
  // Returns the number of bytes that arrived, 5, without waiting for the 16-byte buffer to fill.
  EXPECT_EQ(UartRecv(7, buf, sizeof buf, 1000), 5);
  EXPECT_EQ(std::string(buf, 5), "hello");
  EXPECT_EQ(UartSends(7, "ping", 4), 0);
  EXPECT_EQ(LogModulePrintf(7, "n=%d %s", 42, "%s"), 0);
  EXPECT_EQ(UartWaitSent(7), 0);
  char got[64] = {0};
  ssize_t n = 0, want = 4 + 9;
  while (n < want) {
    // The bytes may arrive in several pieces, so they are collected in a loop. Two seconds without
    // data end it, so a lost byte fails the comparison instead of hanging the test.
    pollfd pfd = {master, POLLIN, 0};
    if (poll(&pfd, 1, 2000) != 1) break;
    ssize_t k = read(master, got + n, sizeof got - 1 - size_t(n));
    if (k <= 0) break;
    n += k;
  }
  EXPECT_EQ(std::string(got, size_t(n)), "pingn=42 %s");
  EXPECT_EQ(UartFlush(7), 0);

  EXPECT_EQ(UartClose(7), 0);
  EXPECT_EQ(GetPortFd(7), fd) << "still open for the first opener";
  EXPECT_EQ(UartClose(7), 0);
  EXPECT_EQ(GetPortFd(7), -1);
  EXPECT_EQ(UartClose(7), 3);
  // Checked before anything else is opened, because the system hands out the lowest free
  // descriptor number again.
  EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the descriptor is closed";
  close(master);
  // The port table is shared by the whole process, so these ports must not keep pointing at the
  // pseudo-terminal that has just gone or at /dev/null.
  UartSetDevice(7, "/dev/ttyUSB0");
  UartSetDevice(0, "/dev/ttyS3");
  UartSetDevice(8, "/dev/ttyACM0");
}

TEST(DebugLog, port6_trace_writes_only_while_both_flags_are_set) {
  TempHome home;
  PortLog trace(home, 6);
  ASSERT_EQ(_DebugOnRS232, 0);
  ASSERT_EQ(COM1_Active, 0);
  DebugRS232Open();
  // Opening does nothing until _DebugOnRS232 is set, so every call after this one must stay
  // silent.
  EXPECT_EQ(COM1_Active, 0) << "the trace is not wanted";
  DebugRS232Int(5, 1);
  DebugRS232String("text", 1);
  unsigned char b[3] = {1, 2, 3};
  DebugRS232Hex(b, 3, 1);
  DebugRS232Char('c', 0);
  DebugRS232Double(2.0, 0);
  EXPECT_EQ(trace.Raw(), "");

  _DebugOnRS232 = 1;
  DebugRS232Open();
  ASSERT_EQ(COM1_Active, 1);
  // Values and lengths past the trace's old fixed buffers.
  DebugRS232Int(INT_MIN, 1);
  DebugRS232String("", 1);
  DebugRS232String(std::string(1500, 's').c_str(), 0);
  std::vector<unsigned char> bytes(1000);
  for (size_t i = 0; i < bytes.size(); i++) bytes[i] = (unsigned char)i;
  DebugRS232Hex(bytes.data(), int(bytes.size()), 1);
  DebugRS232Hex(nullptr, 0, 0);
  DebugRS232Char('c', 1);
  DebugRS232Double(1e300, 0);
  std::string hex;
  for (unsigned char c : bytes) {
    char h[4];
    snprintf(h, sizeof h, "%02X ", c);
    hex += h;
  }
  // 1e300 without decimals has 301 digits, so 400 bytes hold it.
  char dbl[400];
  snprintf(dbl, sizeof dbl, "%.0f", 1e300);
  // A second argument of 1 adds a line feed and 0 adds nothing, which is why "No Bytes" runs
  // straight into the character that follows.
  EXPECT_EQ(trace.Raw(), "-2147483648\nString Is Empty.\n" + std::string(1500, 's') + hex + "\nNo Bytesc\n" + dbl);
  portClose(6);
  _DebugOnRS232 = 0;
  COM1_Active = 0;
}

TEST(DebugLog, swipe_report_sends_100_bytes_with_the_card_masked) {
  TempHome home;  // SERIAL=300000001234
  ASSERT_EQ(OpenConfigStore(), 0);
  ASSERT_EQ(PutCfgData("ACQS._1.HOST.TID", "12345678", 8), 0);
  ASSERT_EQ(PutCfgData("ACQS._1.HOST.MID", "000000000012345", 15), 0);
  pc::set_time_scale(1000);
  PortLog port6(home, 6);
  // The number is set right-aligned in 19 places with zeros in front. The first six digits stay,
  // up to six after them become stars, and the rest shows. So 16 digits get three leading zeros,
  // and 7 digits get twelve zeros and a single star.
  struct Case {
    const char* pan;
    const char* shown;
  } cases[] = {
      {"6037991234567890", "000603799******7890"},
      {"5894631234567890123", "589463******7890123"},
      {"6037991", "000000000000603799*"},
  };
  for (const Case& c : cases) {
    memset(&g_TranObj, 0, sizeof g_TranObj);
    strcpy(g_TranObj.IsoFields.szPan, c.pan);
    // The report clears this flag itself, so each case has to set it again.
    g_TranObj.bSwipeReportArmed = 1;
    ASSERT_EQ(portOpen(6, "115200,8,n,1"), 0);
    ReportSwipeToPort6();
    EXPECT_EQ(g_TranObj.bSwipeReportArmed, 0);
    std::string sent = port6.Raw();
    std::string text = std::string("300000001234|15|000000000012345|12345678|") + c.shown;
    // The text is 60 characters long here, so 40 zero bytes fill the block to 100.
    EXPECT_EQ(sent, text + std::string(100 - text.size(), '\0')) << c.pan;
    // The test opened the port and the report closed it, so one more close finds it not open and
    // returns 3.
    EXPECT_EQ(portClose(6), 3) << "closed after the report";
  }
  pc::set_time_scale(1);
}

}  // namespace
