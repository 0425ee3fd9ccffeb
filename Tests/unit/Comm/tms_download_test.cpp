// The platform terminal-management download on the real store, the platform's
// scripted download library ("tms" control verb) and a loopback host: the
// 68-byte request by medium, the link driver's second CommCfg copy and link-state
// word, what each download and update result returns and shows, and the
// connection record of each medium (the dial string of prefix and number).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CommConfig.h"
#include "ConfigAccess.h"
#include "Connection.h"
#include "IdleLoop.h"
#include "QELUIDisplay.h"
#include "Timers.h"
#include "TmsDownload.h"
#include "comms.h"
#include "config.h"
#include "config_store_support.h"
#include "frame_items.h"
#include "loopback.h"
#include "pc_internal.h"
#include "sys.h"
#include "temp_home.h"

namespace {

// The records handed to Comms_Connect.
std::vector<CommTxnParams> g_Connects;

}  // namespace

// The linker's wrap option sends calls of Comms_Connect to the __wrap_ name and keeps the genuine
// function reachable under the __real_ name. Both need C linkage, since the linker matches the
// plain names.
extern "C" int __real_Comms_Connect(int mode, const CommTxnParams* params);
extern "C" int __wrap_Comms_Connect(int mode, const CommTxnParams* params) {
  // Copies the record before the call, so later changes to the caller's structure do not reach the
  // list. A null pointer is passed on without being recorded.
  if (params != nullptr) g_Connects.push_back(*params);
  return __real_Comms_Connect(mode, params);
}

namespace {

// The length is passed explicitly, so an empty string is stored as a value of length 0.
void Put(const char* key, const std::string& value) { PutCfgData(key, value.data(), int(value.size())); }

// Reads a 32-bit little-endian word from a hexadecimal dump. The offset counts bytes, so byte 12
// starts at digit 24. Starting with the highest byte lets each step shift the rest up: "4D000000"
// gives 77. The value is built unsigned and converted at the end, so negative words come out
// right.
int32_t WordAt(const std::string& hex, int offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | uint32_t(std::stoul(hex.substr(2 * (offset + i), 2), nullptr, 16));
  return int32_t(v);
}

// Stops at the first zero byte or after n bytes, whichever comes first, so a field filled to its
// last byte needs no terminator.
std::string TextAt(const std::string& hex, int offset, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) {
    char c = char(std::stoul(hex.substr(2 * (offset + i), 2), nullptr, 16));
    if (c == 0) break;
    s += c;
  }
  return s;
}

size_t Downloads() {
  std::string calls = pc::control_dispatch("tms calls");
  size_t n = 0;
  // The quotes belong to the search text, so a longer name that merely contains tmsDownload is not
  // counted. Moving on by one character keeps the search from finding the same place again.
  for (size_t at = calls.find("\"tmsDownload\""); at != std::string::npos; at = calls.find("\"tmsDownload\"", at + 1))
    ++n;
  return n;
}

class TmsDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs the platform's clock faster for the tests. It is a setting of the whole process, which
    // is why TearDown puts it back to 1.
    pc::set_time_scale(100);
    home_.LinkFonts();
    DispInit();
    ASSERT_EQ(OpenConfigStore(), 0);
    CreateSuspendTimer();
    // Drops the calls and scripted results of the test before, so that Downloads() counts from
    // zero.
    pc::control_dispatch("tms reset");
    g_Connects.clear();
    // The TCP and dial settings differ in both address and port, so the values found in the link
    // configuration show which pair was read.
    Put("TMS.HOST.TCP.IP", "127.0.0.1");
    Put("TMS.HOST.TCP.PORT", "7001");
    Put("TMS.HOST.DIAL.IP", "127.0.0.2");
    Put("TMS.HOST.DIAL.PORT", "7002");
  }
  void TearDown() override {
    Comms_Disconnect();
    DispRelease();
    pc::set_time_scale(1);
  }
  TempHome home_;
};

TEST_F(TmsDownloadTest, request_and_second_link_copy_follow_the_medium) {
  // The media names are spelled in different cases on purpose: "gprs" and "Dial" have to be
  // recognised like "IP". GPRS shares the TCP host with IP, while the dial medium has its own.
  struct Case {
    const char* media;
    int medium, type;
    const char* host;
    const char* port;
  } cases[] = {
      {"IP", 1, 4, "127.0.0.1", "7001"},
      {"gprs", 2, 8, "127.0.0.1", "7001"},
      {"Dial", 3, 64, "127.0.0.2", "7002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.media);
    Put("TMS.SETTING.MEDIA", c.media);
    // Cleared on each pass; otherwise the host left by the IP case would satisfy the GPRS case,
    // which expects the same one.
    std::memset(PosCommCfg(1), 0, sizeof(CommCfg));
    stTemp.nWord0 = 0;
    int backlight = 0;
    sys_backlight_get_time(&backlight);
    EXPECT_EQ(TmsDownloadByMedia(77, "12345678"), 0);
    std::string hex = pc::control_dispatch("tms request");
    // Two digits a byte: 68 bytes make 136 digits. An ASSERT, because the offsets read below need
    // the full length.
    ASSERT_EQ(hex.size(), 136u) << hex;
    EXPECT_EQ(WordAt(hex, 0), 0);
    EXPECT_EQ(WordAt(hex, 4), 0);
    EXPECT_EQ(WordAt(hex, 8), 1);
    EXPECT_EQ(WordAt(hex, 12), c.medium);
    EXPECT_EQ(WordAt(hex, 16), 77);
    EXPECT_EQ(TextAt(hex, 20, 16), "12345678");
    EXPECT_EQ(WordAt(hex, 36), 0);
    const CommCfg* cfg = PosCommCfg(1);
    EXPECT_EQ(cfg->ucType, c.type);
    EXPECT_STREQ(cfg->szHostIp, c.host);
    EXPECT_STREQ(cfg->szHostPort, c.port);
    EXPECT_EQ(cfg->nConnectLimitMs, 20000u);
    EXPECT_EQ(PosCom.nLinkState, 0) << "back to 0 after the download";
    EXPECT_EQ(stTemp.nWord0, 22);
    // Starts at a value other than the 0 given to backlight, so a read that fills in neither
    // variable does not pass as equal.
    int after = -2;
    sys_backlight_get_time(&after);
    EXPECT_EQ(after, backlight) << "the backlight time is given back";
  }
  EXPECT_EQ(Downloads(), 3u);
}

TEST_F(TmsDownloadTest, no_medium_ends_at_once_and_results_map_to_their_low_byte_never_0_for_a_failure) {
  // The word NONE, an empty setting and an unknown name are treated alike: 255, with no call of
  // the download library.
  for (const char* media : {"NONE", "", "X25"}) {
    SCOPED_TRACE(media);
    Put("TMS.SETTING.MEDIA", media);
    EXPECT_EQ(TmsDownloadByMedia(5, "1"), 255);
  }
  EXPECT_EQ(Downloads(), 0u) << "no download without a medium";

  Put("TMS.SETTING.MEDIA", "IP");
  // A failure is reported by its low byte: -5 gives 256 - 5 = 251 and -1 gives 255. For -256 that
  // byte is 0, so 255 is returned instead. The last case downloads well and fails in the update,
  // so it shows the download's success text but still returns 255.
  struct Case {
    const char* download;
    const char* update;
    int result;
    const char* line7;
  } cases[] = {
      {"-256", "0", 255, nullptr},  // its low byte 0 would read as success
      {"-5", "0", 251, nullptr},         {"-1", "0", 255, nullptr},
      {"0", "0", 0, "3 TASK UPDATE OK"}, {"0", "-1", 255, "DOWNLOAD SUCCESS"},
  };
  pc::control_dispatch("tms tasks 3");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.download) + " / " + c.update);
    ASSERT_EQ(pc::control_dispatch(std::string("tms download ") + c.download), "OK");
    ASSERT_EQ(pc::control_dispatch(std::string("tms update ") + c.update), "OK");
    EXPECT_EQ(TmsDownloadByMedia(5, "1"), c.result);
    if (c.line7 != nullptr) {
      Frame frame = CurrentFrame();
      const FrameItem* text = frame.find_text(c.line7);
      ASSERT_NE(text, nullptr) << c.line7;
      EXPECT_EQ(text->y, 7 * 24);
    }
    pc::control_dispatch("tms reset");
    // The reset also clears the scripted task count, and the next case needs it for its "3 TASK
    // UPDATE OK" text.
    pc::control_dispatch("tms tasks 3");
  }
}

TEST_F(TmsDownloadTest, connection_record_of_each_medium_and_the_download_on_its_link) {
  // One listener serves all media: the TCP and the dial settings are both pointed at its port
  // below.
  LoopbackListener host;
  const std::string port = std::to_string(host.port());
  Put("TMS.HOST.TCP.PORT", port);
  Put("TMS.HOST.DIAL.IP", "127.0.0.1");
  Put("TMS.HOST.DIAL.PORT", port);
  Put("TMS.HOST.DIAL.NUMBER", "02155512345");
  Put("ACQS._1.HOST.TID", "87654321");
  // The prefix "NONE" stands for no prefix and is not dialled. The GPRS case sets a prefix of "9"
  // and still expects an empty dial string, so prefix and number are used for the dial medium
  // alone.
  struct Case {
    const char* media;
    const char* prefix;
    int medium;
    const char* dial;
  } cases[] = {
      {"ip", "NONE", COMMS_MEDIA_IP, ""},
      {"GPRS", "9", COMMS_MEDIA_TMS_GPRS, ""},
      {"DIAL", "NONE", COMMS_MEDIA_DIAL, "02155512345"},
      {"DIAL", "9,", COMMS_MEDIA_DIAL, "9,02155512345"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.media) + " " + c.prefix);
    Put("TMS.SETTING.MEDIA", c.media);
    Put("TMS.HOST.DIAL.PREFIX", c.prefix);
    g_Connects.clear();
    // Taken on each pass, since the library's call list keeps growing through the test; one more
    // call is expected per connection.
    size_t before = Downloads();
    EXPECT_EQ(TmsConnectAndDownload(), 1);
    // An ASSERT, because the next line takes a reference to the first record.
    ASSERT_EQ(g_Connects.size(), 1u);
    const CommTxnParams& p = g_Connects[0];
    EXPECT_EQ(p.ucMedia, c.medium);
    EXPECT_EQ(p.nConnectTimeout, 20u);
    EXPECT_EQ(p.nRecvTimeout, 0u);
    EXPECT_STREQ(p.szDialString, c.dial);
    EXPECT_STREQ(p.szHostIp, "127.0.0.1");
    EXPECT_EQ(p.nHostPort, uint32_t(host.port()));
    EXPECT_EQ(p.bSsl, 0);
    EXPECT_EQ(Downloads(), before + 1);
    std::string hex = pc::control_dispatch("tms request");
    // The handle differs from run to run, so it is only checked for not being negative. The
    // request must carry a real one, as the download runs over the link that is already open.
    EXPECT_GE(WordAt(hex, 16), 0) << "the link's handle";
    EXPECT_EQ(TextAt(hex, 20, 16), "87654321");
    EXPECT_EQ(Comms_GetSocketHandle(), -1) << "disconnected afterwards";
    // Takes the finished connection off the listener's queue and closes it, so that connections do
    // not pile up from one case to the next.
    int fd = host.Accept(1000);
    if (fd >= 0) close(fd);
  }
  // No medium, or no host: the connection fails, nothing is downloaded.
  size_t before = Downloads();
  Put("TMS.SETTING.MEDIA", "NONE");
  EXPECT_EQ(TmsConnectAndDownload(), 0);
  // This port turns connections away. The medium is valid this time, so the 0 comes from the
  // failed connection and not from the setting, and the download count must stay as it was.
  RefusingPort away;
  Put("TMS.SETTING.MEDIA", "IP");
  Put("TMS.HOST.TCP.PORT", std::to_string(away.port()));
  EXPECT_EQ(TmsConnectAndDownload(), 0);
  EXPECT_EQ(Downloads(), before);
}

}  // namespace
