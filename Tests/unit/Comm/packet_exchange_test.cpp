// Packet exchange: framing and MAC of requests, the reply check (only a reply
// that answers this request, with a MAC that verifies, reaches the record), and
// the bookkeeping around the send for every send status: reversal queue, trace
// number and the count of link failures, whose sixth ends the program.
//
// Comms_Send, Comms_Recv and Comms_GetSocketHandle are wrapped at link time: while
// a script is set they return its status and reply and the link counts as open,
// otherwise the real platform link is used.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>

#include <openssl/des.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Connection.h"
#include "Des.h"
#include "IsoCodec.h"
#include "MasterKeys.h"
#include "PacketExchange.h"
#include "RecordFiles.h"
#include "ReleaseName.h"
#include "RequestBuilders.h"
#include "StoreForward.h"
#include "TranObj.h"
#include "comms.h"
#include "config.h"
#include "loopback.h"
#include "responder_host.h"
#include "screen_keys.h"

namespace {

struct Script {
  bool on = false;
  unsigned char status = 0;  // what Comms_Send returns
  std::string code = "00";   // field 39 of the automatic answer
  bool useReply = false;     // return reply (or recvResult) instead of an answer
  std::string reply;
  int recvResult = 0;  // with useReply and an empty reply
  std::vector<std::string> sent;
};
// The wrappers keep the signatures of the functions they replace and take no extra argument, so
// they find the script through this global.
Script g_script;

}  // namespace

extern "C" {
unsigned char __real_Comms_Send(const void* data, int length);
int __real_Comms_Recv(void* buf, int size);
int __real_Comms_GetSocketHandle(void);

// The scripted link is open: the exchange does not connect on its own.
int __wrap_Comms_GetSocketHandle(void) { return g_script.on ? 1000 : __real_Comms_GetSocketHandle(); }

unsigned char __wrap_Comms_Send(const void* data, int length) {
  if (!g_script.on) return __real_Comms_Send(data, length);
  // The packet is recorded before the status is returned, so a send that reports failure counts as
  // an attempt too.
  g_script.sent.emplace_back(static_cast<const char*>(data), size_t(length));
  return g_script.status;
}

int __wrap_Comms_Recv(void* buf, int size) {
  if (!g_script.on) return __real_Comms_Recv(buf, size);
  std::string reply = g_script.reply;
  if (!g_script.useReply) {
    // Answers the last request sent: "00" (or the script's code), no MAC.
    const std::string& s = g_script.sent.back();
    // Outside dial-up a packet starts with a two-byte length, which has to be skipped to reach the
    // TPDU.
    size_t skip = g_TranObj.nCommType == COMMS_MEDIA_DIAL ? 0 : 2;
    IsoFieldBuffers req;
    memset(&req, 0, sizeof req);
    // The message lies between the 5 bytes of TPDU and the 8 of MAC, so its length is the packet
    // less the prefix and 13.
    IsoUnpack(g_IsoFieldDefinition, reinterpret_cast<const unsigned char*>(s.data()) + skip + 5,
              int(s.size() - skip - 5 - 8), &req);
    // The answer reuses the request's own TPDU and fields, which is what lets it pass the reply
    // check.
    reply = s.substr(skip, 5) + AnswerRequest(req, g_script.code.c_str());
    if (skip) reply = Prefixed(reply);
  } else if (reply.empty()) {
    // The buffer stays untouched here. 0 stands for nothing received and a negative number for a
    // link error.
    return g_script.recvResult;
  }
  // No more than the caller's buffer size is copied, and the return value is the number actually
  // copied.
  int n = std::min(int(reply.size()), size);
  memcpy(buf, reply.data(), size_t(n));
  return n;
}
}

namespace {

// SetUp stores this as TERMINAL.SEC_M, the key behind the MAC of financial requests. It must
// differ from MasterKey, or the tests could not tell which one was used.
const uint8_t kSecM[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                           0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

// ISO/IEC 9797-1 algorithm 3, padding 1, from OpenSSL's DES.
std::string OpenSslRetailMac(const std::string& data, const uint8_t* key) {
  DES_cblock k1, k2;
  memcpy(k1, key, 8);
  memcpy(k2, key + 8, 8);
  DES_key_schedule s1, s2;
  // The unchecked variant accepts any key bytes, without tests for parity or weak keys.
  DES_set_key_unchecked(&k1, &s1);
  DES_set_key_unchecked(&k2, &s2);
  // Zero bytes are added only up to the next multiple of 8: 17 bytes become 24, while 16 stay 16.
  std::string padded = data;
  while (padded.size() % 8) padded.push_back('\0');
  DES_cblock chain = {0};
  for (size_t i = 0; i < padded.size(); i += 8) {
    DES_cblock block;
    // Each block is combined with the previous cipher block, so the last one depends on the whole
    // message.
    for (int j = 0; j < 8; j++) block[j] = uint8_t(padded[i + j]) ^ chain[j];
    DES_ecb_encrypt(&block, &chain, &s1, DES_ENCRYPT);
  }
  DES_cblock t, out;
  // Only the final block meets the second half of the key: it is decrypted with that half and
  // encrypted again with the first.
  DES_ecb_encrypt(&chain, &t, &s2, DES_DECRYPT);
  DES_ecb_encrypt(&t, &out, &s1, DES_ENCRYPT);
  return std::string(reinterpret_cast<char*>(out), 8);
}

std::string Hex(const std::string& s) {
  static const char* d = "0123456789ABCDEF";
  std::string h;
  for (unsigned char c : s) {
    h.push_back(d[c >> 4]);
    h.push_back(d[c & 15]);
  }
  return h;
}

enum Kind { kPurchase, kBalance, kResent0420, kAdvice, kKeyInjection, kParamDownload };
const char* KindName(Kind k) {
  static const char* names[] = {"purchase", "balance", "resent 0420", "advice", "996", "995"};
  return names[k];
}

// A request of the kind built by the request builders into g_TranObj.
void BuildRequest(Kind kind) {
  memset(&g_TranObj, 0, sizeof g_TranObj);
  g_TranObj.AcqNo = 1;
  IsoFieldBuffers& f = g_TranObj.IsoFields;
  strcpy(f.szPan, "5894631234567890");
  strcpy(f.szTrack2, "5894631234567890=2512101");
  strcpy(f.szAmount, "000000050000");
  g_TranObj.TransType = kind == kBalance         ? TRANS_BALANCE
                        : kind == kKeyInjection  ? TRANS_KEY_INJECTION
                        : kind == kParamDownload ? TRANS_GET_PARAM
                        : kind == kResent0420    ? TRANS_VOUCHER
                                                 : TRANS_PURCHASE;
  if (kind == kResent0420) strcpy(g_TranObj.szProductId, "0000000000919");
  ASSERT_EQ(SetCommReqField_5390(), REQ_BUILT) << KindName(kind);
  if (kind == kResent0420) {
    strcpy(f.szTraceNo, "000321");
    ASSERT_EQ(PrepReversalPacket(), REQ_BUILT);
    ASSERT_STREQ(f.szMsgCode, "0420");
  }
  if (kind == kAdvice) {
    strcpy(f.szTraceNo, "000322");
    strcpy(f.szMsgCode, "0210");
    strcpy(f.szRrn, "612345678901");
    strcpy(f.szRespCode, "00");
    ASSERT_EQ(PrepAdvicePacket(), REQ_BUILT);
    ASSERT_STREQ(f.szMsgCode, "0220");
  }
  g_TranObj.nCommType = COMMS_MEDIA_IP;
}

class Exchange : public testing::Test {
 protected:
  void SetUp() override {
    Journal_Init();
    ASSERT_EQ(PutCfgData("TERMINAL.SEC_M", kSecM, 16), 0);
    SetCfgInt("TRANSACTION.STAN", 100);
    g_script = Script();
    g_script.on = true;
    // The failure counter lives as long as the process and ends it at six, so failures must not
    // add up across tests.
    m_Count_E_Connect = 0;
  }
  void TearDown() override {
    g_script.on = false;
    Comms_Disconnect();
    // Every record file is emptied, so a reversal left queued here cannot reach another test.
    for (int n = 0; n < JOURNAL_FILE_COUNT; n++) Journal_Clear(n);
  }
  ScreenHome screen_;
};

TEST_F(Exchange, request_is_framed_with_tpdu_message_and_mac_under_the_types_key) {
  // The published retail MAC vector, through the key choice of a financial request.
  unsigned char bytes[17];
  for (int i = 0; i < 17; i++) bytes[i] = uint8_t(i);
  unsigned char key[17];
  GetRequestMacKey(TRANS_PURCHASE, key);
  unsigned char mac[8];
  ASSERT_EQ(CalcRetailMac(mac, bytes, 17, key), 0);
  EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(mac), 8)), "EC3394E91EE8126E");

  // The master key MACs key injection in both releases and the parameter
  // download in the earlier one; a reply is checked under the same key.
  const bool legacy = strcmp(ReleaseName(), "QELPOS-legacy") == 0;
  for (Kind kind : {kPurchase, kKeyInjection, kParamDownload}) {
    BuildRequest(kind);
    ASSERT_EQ(MakeReqPacket(), 0);
    std::string packet(reinterpret_cast<char*>(sSendPacketBuff), usSendPacketLen);
    ASSERT_GT(packet.size(), 5u + 10 + 8);
    EXPECT_EQ(packet.substr(0, 5), std::string(reinterpret_cast<char*>(g_TranObj.ucTPDU), 5));
    std::string message = packet.substr(5, packet.size() - 13);
    const bool master = kind == kKeyInjection || (kind == kParamDownload && legacy);
    const uint8_t* macKey = master ? MasterKey : kSecM;
    EXPECT_EQ(Hex(packet.substr(packet.size() - 8)), Hex(OpenSslRetailMac(message, macKey))) << KindName(kind);
    EXPECT_EQ(memcmp(g_TranObj.IsoFields.ucMac, packet.data() + packet.size() - 8, 8), 0);
    EXPECT_STREQ(g_TranObj.IsoFields.szTraceNo, "000100") << "field 11 from TRANSACTION.STAN";

    const TranObj request = g_TranObj;
    IsoFieldBuffers f = request.IsoFields;
    strcpy(f.szRespCode, "00");
    std::string reply = PackReplyBody(kind == kPurchase ? "0210" : "0810", f, {3, 11, 24, 39, 41});
    ASSERT_FALSE(reply.empty()) << KindName(kind);
    reply[2 + 7] = char(reply[2 + 7] | 0x01);  // bit 64
    for (const uint8_t* replyKey : std::vector<const uint8_t*>{MasterKey, kSecM}) {
      g_TranObj = request;
      std::string in =
          std::string(reinterpret_cast<const char*>(request.ucTPDU), 5) + reply + OpenSslRetailMac(reply, replyKey);
      memcpy(sRecvPacketBuff, in.data(), in.size());
      usRecvPacketLen = uint32_t(in.size());
      EXPECT_EQ(ProcRspPacket(), replyKey == macKey ? 0 : -1)
          << KindName(kind) << " reply MACed under " << (replyKey == MasterKey ? "MasterKey" : "SEC_M");
    }
  }
  EXPECT_NE(memcmp(MasterKey, kSecM, 16), 0) << "the two keys must differ for the choice to show";
}

TEST_F(Exchange, unpackable_request_sends_nothing_and_queues_nothing) {
  BuildRequest(kPurchase);
  // A request without a message type cannot be packed, so the call ends before the send and before
  // the reversal is saved.
  g_TranObj.IsoFields.szMsgCode[0] = '\0';
  EXPECT_EQ(SendRecvPacket(1, 1), COMM_NOT_BUILT);
  EXPECT_TRUE(g_script.sent.empty());
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 0);
  EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), 101) << "a host request still uses up its trace number";
}

// Every send status for every kind of exchange: result, reversal queue, trace
// number and the count of link failures. Columns per kind in the order purchase,
// balance, resent 0420, advice, key injection. Every kind is a host request, so
// each send that may have reached the host uses up a trace number, but for the
// advice: it carries the number of the approval it confirms and takes no new one
// (an approval costs one number, its advice included); a link status
// (243 to 255 but 246 and 251) queues the type-1 requests (purchase and its
// advice) because the host may hold them; a clean send queues them too: the
// "0230" that answers the advice empties the queue again, while the purchase's
// "00" leaves its copy for the online procedure to remove once the approval is
// journalled and advised.
TEST_F(Exchange, send_status_table) {
  struct Row {
    unsigned char status;
    int result;
    int queued[5];  // records added to the reversal queue
    int traced[5];  // advance of TRANSACTION.STAN
    int counted;    // advance of the link-failure count
  };
  const Row rows[] = {
      {0, 0, {1, 0, 0, 0, 0}, {1, 1, 0, 0, 1}, 0},    // the resent reversal keeps its number
      {246, 5, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0},  // nothing left the terminal
      {251, 5, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0}, {243, 5, {1, 0, 0, 1, 0}, {1, 1, 1, 0, 1}, 1},
      {250, 5, {1, 0, 0, 1, 0}, {1, 1, 1, 0, 1}, 1}, {255, 5, {1, 0, 0, 1, 0}, {1, 1, 1, 0, 1}, 1},
      {1, 6, {0, 0, 0, 0, 0}, {1, 1, 1, 0, 1}, 0},   {242, 6, {0, 0, 0, 0, 0}, {1, 1, 1, 0, 1}, 0},
  };
  for (const Row& row : rows) {
    for (Kind kind : {kPurchase, kBalance, kResent0420, kAdvice, kKeyInjection}) {
      SCOPED_TRACE(std::string(KindName(kind)) + " status " + std::to_string(row.status));
      Journal_Clear(JOURNAL_REVERSAL);
      BuildRequest(kind);
      int bSave = kind == kResent0420 ? 0 : 1;
      if (kind == kResent0420) SaveReversalTranData();  // the queued record being resent
      int queuedBefore = Journal_GetCount(JOURNAL_REVERSAL);
      int stanBefore = GetCfgInt("TRANSACTION.STAN");
      m_Count_E_Connect = 0;
      g_script.status = row.status;
      g_script.sent.clear();

      EXPECT_EQ(SendRecvPacket(bSave, 1), row.result);
      ASSERT_EQ(g_script.sent.size(), 1u);
      EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL) - queuedBefore, row.queued[kind]);
      EXPECT_EQ(GetCfgInt("TRANSACTION.STAN") - stanBefore, row.traced[kind]);
      EXPECT_EQ(m_Count_E_Connect, row.counted);
    }
  }
}

TEST_F(Exchange, sixth_link_failure_since_start_up_reboots) {
  // In this style the child process runs the test program afresh up to this statement, so the
  // counter starts from SetUp's zero.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        g_script.status = 250;
        for (int i = 0; i < 6; i++) {
          // Balance requests queue no reversal, so only the failure counter builds up over the six
          // rounds.
          BuildRequest(kBalance);
          if (SendRecvPacket(1, 1) != COMM_LINK_FAILED) exit(1);
          // The first five calls must return with the counter at 1 to 5. The sixth must not return
          // at all: the process has to end inside it with code 3, which none of the exits written
          // here uses.
          if (i < 5 && m_Count_E_Connect != i + 1) exit(2);
        }
        exit(0);
      },
      testing::ExitedWithCode(3), "");
}

TEST_F(Exchange, reply_code_91_keeps_the_reversal_a_decline_clears_it_an_approval_leaves_once_recorded) {
  testing::internal::CaptureStdout();
  for (const char* code : {"00", "51", "91"}) {
    for (int f : {JOURNAL_REVERSAL, JOURNAL_TRANSACTION, JOURNAL_CONF_ADVICE}) Journal_Clear(f);
    BuildRequest(kPurchase);
    g_script.code = code;
    EXPECT_EQ(SendRecvPacket(1, 1), COMM_DONE) << code;
    EXPECT_STREQ(g_TranObj.IsoFields.szRespCode, code);
    EXPECT_EQ(g_TranObj.bRespRecv, 1);
    bool approved = strcmp(code, "00") == 0;
    EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), strcmp(code, "91") == 0 || approved ? 1 : 0) << code;
    if (approved) {
      memcpy(g_TranObj.szResultCode, "00", 2);
      EXPECT_EQ(RecordApprovedTransaction(), 0);
      EXPECT_EQ(Journal_GetCount(JOURNAL_CONF_ADVICE), 1);
      EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), 1);
      EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 0);
    }
  }
  // The diagnostics name type, trace and counts, never the card or the key.
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("trace 000"), std::string::npos) << out;
  for (const std::string& secret : {std::string("5894631234567890"), std::string("=2512101"),
                                    Hex(std::string(reinterpret_cast<const char*>(kSecM), 16))}) {
    EXPECT_EQ(out.find(secret), std::string::npos) << secret;
  }
}

// Received counts and prefixes that carry no usable reply: 23 on prefixed media, 7 on dial-up.
TEST_F(Exchange, no_reply_results_by_medium) {
  BuildRequest(kPurchase);
  std::string good = std::string(reinterpret_cast<char*>(g_TranObj.ucTPDU), 5);
  struct Case {
    const char* name;
    int medium;
    std::string reply;
    int recvResult;
    int result;
  } cases[] = {
      {"GPRS prefix 0", COMMS_MEDIA_GPRS, std::string("\0\0", 2), 0, 23},
      {"GPRS link error", COMMS_MEDIA_GPRS, "", -5, 23},
      {"IP nothing within the time-out", COMMS_MEDIA_IP, "", 0, 23},
      {"IP prefix past the bytes received", COMMS_MEDIA_IP, std::string("\x00\x40", 2) + good + "0123", 0, 23},
      {"IP one byte", COMMS_MEDIA_IP, std::string("\x00", 1), 0, 23},
      {"dial-up 8 bytes", COMMS_MEDIA_DIAL, good + "\x02\x10\x20", 0, 7},
      {"dial-up link error", COMMS_MEDIA_DIAL, "", -1, 7},
  };
  for (const Case& c : cases) {
    Journal_Clear(JOURNAL_REVERSAL);
    BuildRequest(kPurchase);
    g_TranObj.nCommType = c.medium;
    g_script.useReply = true;
    g_script.reply = c.reply;
    g_script.recvResult = c.recvResult;
    TranObj before = g_TranObj;
    EXPECT_EQ(SendRecvPacket(1, 1), c.result) << c.name;
    EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 1) << c.name << ": the request stays queued";
    EXPECT_STREQ(g_TranObj.IsoFields.szRespCode, before.IsoFields.szRespCode) << c.name;
    EXPECT_EQ(g_TranObj.bRespRecv, 0) << c.name;
  }
  // A well-formed dial-up reply goes through bare.
  BuildRequest(kBalance);
  g_TranObj.nCommType = COMMS_MEDIA_DIAL;
  g_script.useReply = false;
  EXPECT_EQ(SendRecvPacket(1, 1), COMM_DONE);
  EXPECT_EQ(g_script.sent.back().substr(0, 5), std::string(reinterpret_cast<char*>(g_TranObj.ucTPDU), 5))
      << "no length in front on dial-up";
}

// The reply check: only a reply to this request, whose MAC (when it has one)
// verifies, is unpacked into the record; anything else leaves the record as it was.
TEST_F(Exchange, only_a_reply_that_answers_the_request_reaches_the_record) {
  BuildRequest(kPurchase);
  ASSERT_EQ(MakeReqPacket(), 0);
  const TranObj request = g_TranObj;
  IsoFieldBuffers f = request.IsoFields;
  strcpy(f.szRespCode, "00");
  strcpy(f.szRrn, "612345678901");
  const std::vector<int> base = {3, 4, 11, 24, 37, 39, 41};
  auto with = [](std::vector<int> bits, int b) {
    bits.push_back(b);
    return bits;
  };
  auto without = [](std::vector<int> bits, int b) {
    bits.erase(std::remove(bits.begin(), bits.end(), b), bits.end());
    return bits;
  };
  auto macced = [&](std::string body, const uint8_t* key) {
    body[2 + 7] = char(body[2 + 7] | 0x01);  // bit 64
    return body + OpenSslRetailMac(body, key);
  };
  IsoFieldBuffers otherTrace = f;
  strcpy(otherTrace.szTraceNo, "000999");
  IsoFieldBuffers otherTid = f;
  strcpy(otherTid.szTermId, "87654321");
  IsoFieldBuffers otherProc = f;
  strcpy(otherProc.szProcCode, "310000");
  std::string plain = PackReplyBody("0210", f, base);
  ASSERT_FALSE(plain.empty());
  std::string secondary = plain;
  secondary[2] = char(secondary[2] | 0x80);

  struct Case {
    const char* name;
    std::string body;
    bool usable;
  } cases[] = {
      {"approval without MAC", plain, true},
      {"approval with a MAC that verifies", macced(plain, kSecM), true},
      {"MAC under another key", macced(plain, MasterKey), false},
      {"MAC bytes altered", macced(plain, kSecM).substr(0, plain.size() + 7) + "\x55", false},
      {"no field 39", PackReplyBody("0210", f, without(base, 39)), false},
      {"message type of another request", PackReplyBody("0430", f, base), false},
      {"request type echoed", PackReplyBody("0200", f, base), false},
      {"field 11 of another request", PackReplyBody("0210", otherTrace, base), false},
      {"no field 11", PackReplyBody("0210", f, without(base, 11)), false},
      {"field 41 of another terminal", PackReplyBody("0210", otherTid, base), false},
      {"field 41 absent", PackReplyBody("0210", f, without(base, 41)), true},
      {"field 3 of another kind of request", PackReplyBody("0210", otherProc, base), false},
      {"field 3 absent", PackReplyBody("0210", f, without(base, 3)), true},
      {"secondary bitmap", secondary, false},
      {"trailing bytes", plain + "zz", false},
      {"cut short", plain.substr(0, plain.size() - 3), false},
      {"message type and bitmap only", plain.substr(0, 4), false},
      {"field 44 too", PackReplyBody("0210", f, with(base, 44)), true},
  };
  for (const Case& c : cases) {
    g_TranObj = request;
    std::string packet = std::string(reinterpret_cast<const char*>(request.ucTPDU), 5) + c.body;
    memcpy(sRecvPacketBuff, packet.data(), packet.size());
    usRecvPacketLen = uint32_t(packet.size());
    EXPECT_EQ(ProcRspPacket(), c.usable ? 0 : -1) << c.name;
    if (c.usable) {
      EXPECT_STREQ(g_TranObj.IsoFields.szRespCode, "00") << c.name;
      EXPECT_STREQ(g_TranObj.IsoFields.szProcCode, request.IsoFields.szProcCode) << c.name;
    } else {
      EXPECT_EQ(memcmp(&g_TranObj, &request, sizeof request), 0) << c.name << ": the record changed";
    }
  }
}

// The same through the real link: a host on loopback answers, the purchase is
// queued while it is out and leaves the queue once its approval is recorded.
TEST_F(Exchange, purchase_and_key_injection_over_loopback) {
  g_script.on = false;
  ResponderHost host([](const IsoFieldBuffers& request) { return AnswerRequest(request, "00"); });
  host.Configure();
  BuildRequest(kPurchase);
  ASSERT_EQ(ConnectToHost(0), 0);
  EXPECT_EQ(SendRecvPacket(1, 1), COMM_DONE);
  EXPECT_STREQ(g_TranObj.IsoFields.szRespCode, "00");
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 1) << "queued until the approval is recorded";
  memcpy(g_TranObj.szResultCode, "00", 2);
  EXPECT_EQ(RecordApprovedTransaction(), 0);
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 0);

  // The terminal management exchange connects by itself and advances nothing.
  Comms_Disconnect();
  int stan = GetCfgInt("TRANSACTION.STAN");
  BuildRequest(kKeyInjection);
  EXPECT_EQ(SendRecvPacketPlain(0), COMM_DONE);
  EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), stan);
  std::vector<IsoFieldBuffers> got = host.requests();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_STREQ(got[0].szMsgCode, "0200");
  EXPECT_STREQ(got[1].szMsgCode, "0800");

  // With no link open the exchange connects by itself.
  Comms_Disconnect();
  BuildRequest(kBalance);
  EXPECT_EQ(SendRecvPacket(1, 1), COMM_DONE);
  EXPECT_STREQ(g_TranObj.IsoFields.szRespCode, "00");
  EXPECT_EQ(host.requests().size(), 3u);

  // Nobody listening: both exchanges report a link failure; nothing is queued and
  // the trace number stays, as nothing left the terminal.
  RefusingPort refusing;
  std::string p = std::to_string(refusing.port());
  PutCfgData("TMS_ZORVA.HOST.TCP.PORT", p.c_str(), int(p.size()));
  Comms_Disconnect();
  BuildRequest(kKeyInjection);
  EXPECT_EQ(SendRecvPacketPlain(0), COMM_LINK_FAILED);
  stan = GetCfgInt("TRANSACTION.STAN");
  BuildRequest(kPurchase);
  EXPECT_EQ(SendRecvPacket(1, 1), COMM_LINK_FAILED);
  EXPECT_EQ(Journal_GetCount(JOURNAL_REVERSAL), 0);
  EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), stan);
  EXPECT_EQ(host.requests().size(), 3u);
}

// The line written after a reply arrives never carries card data: QELPOS writes
// the byte count only; QELPOS-legacy dumps replies in hexadecimal with the card
// number, track 2 and PIN block bytes as "**", and an unparseable reply by its
// byte count.
TEST_F(Exchange, received_bytes_are_written_without_card_data) {
  const bool legacy = std::string(ReleaseName()) == "QELPOS-legacy";
  IsoFieldBuffers f;
  memset(&f, 0, sizeof f);
  strcpy(f.szPan, "5894631234567890");
  strcpy(f.szProcCode, "310000");
  strcpy(f.szTraceNo, "000123");
  strcpy(f.szTrack2, "5894631234567890=2512101");
  strcpy(f.szRespCode, "00");
  const unsigned char pinBlock[8] = {0x9A, 0x3C, 0x55, 0xE1, 0x07, 0xB2, 0x4D, 0xF8};
  memcpy(f.ucPinBlock, pinBlock, 8);
  // Card data as it appears in a hexadecimal dump (two digits per byte), and a
  // field that is dumped as it is (the trace number).
  const std::vector<std::string> secrets = {"5894631234567890", "2512101", Hex(std::string((const char*)pinBlock, 8))};
  const std::string trace = "000123";
  const std::string tpdu("\x60\x00\x00\x00\x01", 5);
  struct Case {
    const char* what;
    const char* mti;
    int type;
    int medium;
    size_t cut;   // bytes left out at the end
    bool dumped;  // QELPOS-legacy writes the bytes
  } cases[] = {
      {"0110 over IP", "0110", TRANS_BALANCE, COMMS_MEDIA_IP, 0, true},
      {"0430 by modem", "0430", TRANS_PURCHASE_REVERSAL, COMMS_MEDIA_DIAL, 0, true},
      {"cut inside field 52", "0110", TRANS_BALANCE, COMMS_MEDIA_DIAL, 3, false},
      {"type not dumped", "0110", TRANS_PURCHASE, COMMS_MEDIA_IP, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string body = PackReplyBody(c.mti, f, {2, 3, 11, 35, 39, 52});
    ASSERT_FALSE(body.empty());
    std::string reply = tpdu + body.substr(0, body.size() - c.cut);
    if (c.medium != COMMS_MEDIA_DIAL) reply = Prefixed(reply);
    TranObj rec;
    memset(&rec, 0, sizeof rec);
    rec.TransType = c.type;
    rec.nCommType = c.medium;
    testing::internal::CaptureStdout();
    RecvPacketDump(&rec, reinterpret_cast<const unsigned char*>(reply.data()), int(reply.size()));
    std::string out = testing::internal::GetCapturedStdout();
    std::string digits;
    for (char ch : out)
      if (ch != ' ' && ch != '\n') digits += ch;
    for (const std::string& secret : secrets) EXPECT_EQ(digits.find(secret), std::string::npos) << out;
    if (!legacy) continue;
    EXPECT_EQ(out.rfind("trans1 :" + std::to_string(c.type) + "\n", 0), 0u) << out;
    EXPECT_EQ(digits.find(trace) != std::string::npos, c.dumped) << out;
    // Fields 2 (8 bytes), 35 (12 bytes) and 52 (8 bytes) are hidden byte by byte.
    size_t hidden = 0;
    for (size_t at = out.find("**"); at != std::string::npos; at = out.find("**", at + 2)) ++hidden;
    EXPECT_EQ(hidden, c.dumped ? 28u : 0u) << out;
    if (c.cut) {
      EXPECT_NE(out.find(std::to_string(reply.size()) + " bytes"), std::string::npos) << out;
    }
  }
}

}  // namespace
