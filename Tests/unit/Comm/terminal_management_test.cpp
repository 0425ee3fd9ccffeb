// Terminal management against a loopback host: working keys, parameters and
// the Sheba list are stored only from an approved reply of the operation's own
// exchange, the identifiers the host sends back are confirmed, TERMINAL.NEEDTMS
// becomes "1" only once working keys are stored, every operation advances the
// trace number (in the earlier release only SetSheba: its manager menu advances
// it for the others), a successful parameter download beeps only in this
// release, and with terminal management off nothing is sent or counted.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/des.h>

#include <cstring>
#include <string>
#include <vector>

#include "MasterKeys.h"
#include "MessageScreens.h"
#include "RecordFiles.h"
#include "ReleaseName.h"
#include "TerminalManagement.h"
#include "TranObj.h"
#include "comms.h"
#include "config.h"
#include "pc_internal.h"
#include "responder_host.h"
#include "screen_keys.h"

namespace {

// ReleaseName() is compared by its text, so one source serves both releases. The two constants
// below are computed from this one when the program starts, and that happens in the order written,
// so it has to stay above them.
const bool kLegacy = strcmp(ReleaseName(), "QELPOS-legacy") == 0;
// What KeyInjection, GetParam and GetSheba add to the trace number themselves.
const int kOwnAdvance = kLegacy ? 0 : 1;
// The approval melody (its 140-ms tones) a successful download plays.
const std::vector<uint32_t> kSuccessMelody =
    kLegacy ? std::vector<uint32_t>{} : std::vector<uint32_t>{4000, 3000, 4000, 3000};

// The second half is the first in reverse byte order. A key unwrapped with its halves swapped, or
// with one half used twice, would therefore not compare equal to what the test expects in
// TERMINAL.SEC_M.
const uint8_t kMacKey[16] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                             0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
// Travels under MasterKey_Pin, while the other two keys travel under MasterKey (see KeyTags);
// unwrapping it with the wrong master gives other bytes than these.
const uint8_t kPinKey[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                             0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
// The three keys differ from one another, so a key stored under the wrong name shows up in the
// comparisons.
const uint8_t kDataKey[16] = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0x07, 0x18,
                              0x29, 0x3A, 0x4B, 0x5C, 0x6D, 0x7E, 0x8F, 0x90};

// Gives two upper-case digits a byte, so 16 bytes become 32 characters. The buffer holds the two
// digits and the terminator.
std::string Hex(const uint8_t* b, size_t n) {
  std::string s;
  char two[3];
  for (size_t i = 0; i < n; i++) {
    snprintf(two, sizeof two, "%02X", b[i]);
    s += two;
  }
  return s;
}

// A working key as the host sends it: two-key triple DES (ECB) under a master key.
std::string Wrapped(const uint8_t* key, const uint8_t* master) {
  // The 16-byte master key is split into a left and a right DES key. The unchecked setter takes
  // them as they are; the checking one would refuse halves with wrong parity bits.
  DES_key_schedule k1, k2;
  DES_set_key_unchecked((const_DES_cblock*)master, &k1);
  DES_set_key_unchecked((const_DES_cblock*)(master + 8), &k2);
  uint8_t out[16];
  // ECB has no chaining, so the two 8-byte halves are encrypted independently and simply joined.
  for (int half = 0; half < 2; half++) {
    DES_cblock in, o;
    memcpy(in, key + 8 * half, 8);
    // Passing k1 as both the first and the third schedule is what makes this the two-key form:
    // encrypt with k1, decrypt with k2, encrypt with k1.
    DES_ecb3_encrypt(&in, &o, &k1, &k2, &k1, DES_ENCRYPT);
    memcpy(out + 8 * half, o, 8);
  }
  return Hex(out, 16);
}

// Builds tag, length and value, the length being two hexadecimal digits that count characters. A
// wrapped key of 32 digits under tag 45 starts "4520", and two Sheba records of 41 start "3352".
// The value must stay within 255 characters, because a third length digit would be cut off.
std::string Tag(const char* tag, const std::string& value) {
  char len[3];
  snprintf(len, sizeof len, "%02X", unsigned(value.size()));
  return std::string(tag) + len + value;
}

// A smaller pinKeyDigits shortens the PIN key before Tag counts it, so the length agrees with the
// value: 30 digits are announced as "1E". The field still parses, and the key's size is the one
// thing wrong with it.
std::string KeyTags(size_t pinKeyDigits = 32) {
  return Tag("45", Wrapped(kMacKey, MasterKey)) + Tag("46", Wrapped(kPinKey, MasterKey_Pin).substr(0, pinKeyDigits)) +
         Tag("47", Wrapped(kDataKey, MasterKey));
}

// The string is built from the returned length and not up to a terminator, so binary keys compare
// whole even if they hold a zero byte. A negative result becomes "<absent>", which keeps a missing
// key apart from one stored empty.
std::string Stored(const char* key) {
  char buf[128] = {0};
  int n = GetCfgData(key, buf, sizeof buf);
  return n < 0 ? "<absent>" : std::string(buf, size_t(n));
}

// One flag character, then the identifier, then spaces up to 41. With the 26-character identifiers
// used here that leaves 14 spaces; an identifier over 40 characters would be cut.
std::string ShebaRecord(char flag, const char* id) {
  std::string r(1, flag);
  r += id;
  r.resize(41, ' ');
  return r;
}

bool ShowsMessage(int kind) {
  for (const std::string& p : FramePictures(FrameJson()))
    if (p == MsgPicture(kind)) return true;
  return false;
}

class TerminalManagement : public testing::Test {
 protected:
  TerminalManagement() : screen_(50) {}
  // An ASSERT that fails here keeps the test body from running. The master keys must be loaded
  // before a test builds a reply, because KeyTags encrypts under MasterKey and MasterKey_Pin.
  void SetUp() override {
    Journal_Init();
    ASSERT_EQ(LoadMasterKeys(), 0);
    // Turns terminal management on; the last test sets this to "0" to turn it off.
    PutCfgData("TRANSACTION.ZORVATMS", "1", 1);
    PutCfgData("TRANSACTION.PREDIAL", "N", 1);
    // Starts at "0" so that a "1" read later can only have been written by the operation under
    // test.
    PutCfgData("TERMINAL.NEEDTMS", "0", 1);
    PutCfgData("TERMINAL.FACTORYMODE", "0", 1);
    // The base of the trace number checks: one operation that advances it leaves 101.
    SetCfgInt("TRANSACTION.STAN", 100);
    ClearTranObjects();
  }
  void TearDown() override { Comms_Disconnect(); }
  ScreenHome screen_;
};

TEST_F(TerminalManagement, key_injection_stores_the_keys_confirms_the_identifiers_and_a_failed_download_keeps_them) {
  // An empty string makes the host stay silent. One host thus serves both halves of the test: it
  // answers the key injection and leaves the parameter download waiting.
  ResponderHost host([](const IsoFieldBuffers& r) -> std::string {
    if (strcmp(r.szProcCode, "990000") != 0) return "";
    // The text of field 62 starts after two length bytes. A request with "996" in it is the key
    // injection and gets the keys; the request of GetParam falls through to the silent case.
    if (strstr((const char*)r.ucField62 + 2, "996"))
      return AnswerRequest(r, "00", nullptr, "000000000099999", KeyTags());
    return "";  // the parameter download gets no reply
  });
  host.Configure();
  // Read beforehand because the reply is built with nullptr for the terminal identifier: the
  // stored one has to survive, while the merchant number is replaced.
  const std::string tid = Stored("ACQS._1.HOST.TID");
  EXPECT_EQ(KeyInjection(), 1);
  EXPECT_EQ(Stored("TERMINAL.SEC_M"), std::string((const char*)kMacKey, 16));
  EXPECT_EQ(Stored("TERMINAL.SEC_P"), std::string((const char*)kPinKey, 16));
  EXPECT_EQ(Stored("TERMINAL.SEC_D"), std::string((const char*)kDataKey, 16));
  EXPECT_EQ(Stored("TERMINAL.NEEDTMS"), "1");
  EXPECT_EQ(Stored("ACQS._1.HOST.MID"), "000000000099999");
  EXPECT_EQ(Stored("ACQS._1.HOST.TID"), tid);
  // 101 in this release, still 100 in the earlier one.
  EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), 100 + kOwnAdvance);
  // An ASSERT, since the next lines index the first request and would read past the end of an
  // empty list.
  ASSERT_EQ(host.requests().size(), 1u);
  EXPECT_STREQ(host.requests()[0].szMsgCode, "0800");
  EXPECT_STREQ(host.requests()[0].szTermId, tid.c_str());

  // Taken after the key injection and before the failing download, so the comparison below covers
  // the download alone.
  const std::string name = Stored("TERMINAL.NAME");
  EXPECT_EQ(GetParam(), 0);
  EXPECT_TRUE(ShowsMessage(MSG_ERROR_CONNECT));
  EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), 100 + 2 * kOwnAdvance) << "a failed operation advances it the same";
  EXPECT_EQ(Stored("TERMINAL.SEC_M"), std::string((const char*)kMacKey, 16));
  EXPECT_EQ(Stored("TERMINAL.SEC_P"), std::string((const char*)kPinKey, 16));
  EXPECT_EQ(Stored("TERMINAL.NAME"), name);
  EXPECT_EQ(Stored("ACQS._1.HOST.MID"), "000000000099999");
}

TEST_F(TerminalManagement, keys_that_are_not_three_whole_keys_store_nothing_and_confirm_nothing) {
  // Each reply is otherwise a good approval with a new merchant number, so the refusal comes from
  // field 48. The first two still carry a usable MAC key under tag 45, which shows that one good
  // key is not stored ahead of the others. The third has the right length but characters that are
  // no hexadecimal digits.
  const std::string cases[] = {
      KeyTags(30),                                                                          // tag 46 of 30 digits
      Tag("45", Wrapped(kMacKey, MasterKey)) + Tag("46", Wrapped(kPinKey, MasterKey_Pin)),  // no tag 47
      Tag("45", std::string(32, 'G')) + Tag("46", Wrapped(kPinKey, MasterKey_Pin)) +
          Tag("47", Wrapped(kDataKey, MasterKey)),  // not hexadecimal
  };
  for (const std::string& field48 : cases) {
    ResponderHost host(
        [&](const IsoFieldBuffers& r) { return AnswerRequest(r, "00", nullptr, "000000000099999", field48); });
    host.Configure();
    // Read again on each pass, because the trace number runs on from the pass before: in this
    // release the passes start at 100, 101 and 102.
    const std::string mid = Stored("ACQS._1.HOST.MID");
    int stan = GetCfgInt("TRANSACTION.STAN");
    EXPECT_EQ(KeyInjection(), 0) << field48;
    EXPECT_EQ(Stored("TERMINAL.SEC_M"), "<absent>") << field48;
    EXPECT_EQ(Stored("TERMINAL.SEC_P"), "<absent>") << field48;
    EXPECT_EQ(Stored("TERMINAL.SEC_D"), "<absent>") << field48;
    EXPECT_EQ(Stored("TERMINAL.NEEDTMS"), "0") << field48;
    EXPECT_EQ(Stored("ACQS._1.HOST.MID"), mid) << field48;
    EXPECT_TRUE(ShowsMessage(MSG_ERROR_CONNECT)) << field48;
    EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), stan + kOwnAdvance);
    // The host goes out of scope at the end of the pass. Dropping the link first lets the next
    // pass connect to its own host and not reuse this one's connection.
    Comms_Disconnect();
  }
}

TEST_F(TerminalManagement, sheba_list_is_stored_only_from_a_usable_approval_and_needs_keys_for_needtms) {
  const std::string list =
      Tag("33", ShebaRecord('0', "IR120170000000123456789001") + ShebaRecord('1', "IR550120000000987654321002"));
  // The order matters: the two refused replies come first, while the old values are still stored,
  // and the approval comes last, so that the checks after the loop see its result.
  struct Case {
    const char* name;
    const char* code;
    bool badMac;
    int result;
  } cases[] = {{"bad MAC", "00", true, 0}, {"declined", "55", false, 0}, {"approved", "00", false, 1}};
  PutCfgData("SHEBA._1.ID", "0", 1);
  // Cleared once before the loop and not per case, so a melody played for a refused reply would
  // also make the final comparison fail.
  pc::clear_tones();
  for (const Case& c : cases) {
    ResponderHost host([&](const IsoFieldBuffers& r) {
      std::string body = AnswerRequest(r, c.code, nullptr, "000000000077777", list);
      if (c.badMac) {
        // Two bytes precede the bitmap, so index 2 + 7 is its eighth byte, and the lowest bit of
        // that byte stands for field 64. The eight bytes appended next become that field, the MAC
        // the terminal has to reject.
        body[2 + 7] = char(body[2 + 7] | 0x01);  // bit 64
        body += std::string(8, '\x5A');
      }
      return body;
    });
    host.Configure();
    int stan = GetCfgInt("TRANSACTION.STAN");
    EXPECT_EQ(GetSheba(), c.result) << c.name;
    EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), stan + kOwnAdvance) << c.name;
    ASSERT_EQ(host.requests().size(), 1u) << c.name;
    if (c.result == 0) {
      EXPECT_EQ(Stored("SHEBA._1.ID"), "0") << c.name;
      EXPECT_EQ(Stored("ACQS._1.HOST.MID"), "000000000012345") << c.name;
    }
    Comms_Disconnect();
  }
  EXPECT_EQ(Stored("SHEBA._1.ID"), "IR120170000000123456789001");
  EXPECT_EQ(Stored("SHEBA._2.ID"), "IR550120000000987654321002");
  EXPECT_EQ(Stored("ACQS._1.HOST.MID"), "000000000077777");
  // The approval alone does not set it: none of the three TERMINAL.SEC_ keys exists in this test.
  // The parameter download test stores them first and then expects "1".
  EXPECT_EQ(Stored("TERMINAL.NEEDTMS"), "0") << "no working keys are stored yet";
  EXPECT_EQ(Stored("TERMINAL.FACTORYMODE"), "0");
  EXPECT_TRUE(ShowsMessage(kLegacy ? MSG_TRANS_OK2 : MSG_TRANS_OK));
  // The approval's melody belongs to this release's message only.
  std::vector<uint32_t> melody;
  // Tones of other lengths are skipped, so key clicks or error sounds of another duration do not
  // disturb the comparison.
  for (const pc::Tone& t : pc::tones())
    if (t.ms == 140) melody.push_back(t.frequency);
  EXPECT_EQ(melody, kSuccessMelody);
}

TEST_F(TerminalManagement, parameter_download_beeps_asks_to_print_and_takes_the_identifiers_of_the_reply) {
  // Working keys have to be present for TERMINAL.NEEDTMS to become "1". Their presence is what
  // counts here, so the same 16 bytes do for all three.
  for (const char* key : {"TERMINAL.SEC_M", "TERMINAL.SEC_P", "TERMINAL.SEC_D"}) PutCfgData(key, kMacKey, 16);
  // Unlike the key injection reply, this one names both a terminal and a merchant, and both are
  // expected in the store afterwards.
  ResponderHost host([](const IsoFieldBuffers& r) {
    return AnswerRequest(r, "00", "87654321", "000000000077777", Tag("59", "LINE2"));
  });
  host.Configure();
  pc::clear_tones();
  EXPECT_EQ(GetParam(), 1);  // the print question times out: nothing printed
  EXPECT_EQ(Stored("ACQS._1.HOST.TID"), "87654321");
  EXPECT_EQ(Stored("ACQS._1.HOST.MID"), "000000000077777");
  EXPECT_EQ(Stored("TERMINAL.NEEDTMS"), "1");
  EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), 100 + kOwnAdvance);
  std::vector<uint32_t> heard;
  for (const pc::Tone& t : pc::tones())
    if (t.ms == 140) heard.push_back(t.frequency);
  EXPECT_EQ(heard, kSuccessMelody);
  bool asked = false;
  // Collects over the whole frame, since the question's picture may be one of several on it.
  for (const std::string& p : FramePictures(FrameJson())) asked |= p == "../images/Config_ok.png";
  EXPECT_TRUE(asked) << FrameJson();
}

TEST_F(TerminalManagement, set_sheba_activates_the_account_and_always_advances_the_trace_number) {
  PutCfgData("SHEBA._3.ID", "IR120170000000123456789003", 26);
  PutCfgData("SHEBA.ACTIVE", "1", 1);
  // The host's function captures this by reference, so setting it to true below turns the silent
  // host into an answering one without a new connection setup.
  bool answer = false;
  ResponderHost host([&](const IsoFieldBuffers& r) { return answer ? AnswerRequest(r, "00") : std::string(); });
  host.Configure();
  SetSheba(3);
  EXPECT_EQ(Stored("SHEBA.ACTIVE"), "1") << "no reply: the active account stays";
  // A plain 101 without kOwnAdvance: SetSheba advances the number itself in both releases, and it
  // does so although no reply came.
  EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), 101);
  answer = true;
  SetSheba(3);
  EXPECT_EQ(Stored("SHEBA.ACTIVE"), "3");
  EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), 102);
  // The unanswered request is recorded too, so the answered one is at index 1.
  ASSERT_EQ(host.requests().size(), 2u);
  // The first two bytes of the field are its length, high byte first; the text follows them.
  std::string field48((const char*)host.requests()[1].ucField48 + 2,
                      size_t(host.requests()[1].ucField48[0] << 8 | host.requests()[1].ucField48[1]));
  // Tag 33, then length 1A, which is 26, the size of the identifier, and then the identifier
  // stored in slot 3.
  EXPECT_NE(field48.find("331AIR120170000000123456789003"), std::string::npos) << field48;
}

TEST_F(TerminalManagement, with_terminal_management_off_nothing_is_sent_shown_or_counted) {
  // This host would hand out good keys if it were asked, so the absent key at the end shows that
  // no exchange took place.
  ResponderHost host([](const IsoFieldBuffers& r) { return AnswerRequest(r, "00", nullptr, nullptr, KeyTags()); });
  host.Configure();
  PutCfgData("TRANSACTION.ZORVATMS", "0", 1);
  // The frame counter is noted before the four calls; an equal value afterwards means that none of
  // them published a screen.
  unsigned long frame = FrameSeq();
  EXPECT_EQ(KeyInjection(), 0);
  EXPECT_EQ(GetParam(), 0);
  EXPECT_EQ(GetSheba(), 0);
  SetSheba(1);
  EXPECT_EQ(host.connections(), 0);
  EXPECT_EQ(GetCfgInt("TRANSACTION.STAN"), 100);
  EXPECT_EQ(FrameSeq(), frame);
  EXPECT_EQ(Stored("TERMINAL.SEC_M"), "<absent>");
}

}  // namespace
