// The two byte streams of a cash register: the simple stream (00 17 and
// records of digits) and the TLV stream (STX, 4-byte length, 0x01, payload),
// each fed whole and split at every point, with malformed records that must
// yield no amount and leave the next message whole; and the TLV walk.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CashRegisterReceiver.h"
#include "pc_internal.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A simple-stream message: 00 17, an amount record (type 6) with these digits
// (the count byte as given), then the closing record 0D 01 30.
Bytes SimpleMsg(const std::string& digits, int count = -1) {
  Bytes m;
  m.push_back(0x00);
  m.push_back(0x17);
  m.push_back(0x06);
  // A negative count stands for the true number of digits. Any other value is sent as its low
  // byte, so a case can announce 0x85 digits and still send only three.
  m.push_back((unsigned char)(count < 0 ? digits.size() : size_t(count)));
  for (char d : digits) m.push_back((unsigned char)d);
  for (unsigned char b : {0x0D, 0x01, 0x30}) m.push_back(b);
  return m;
}

// The length counts the payload alone, not the 0x01 before it, and goes high byte first: the 11
// bytes of kTlvAmount5000 are preceded by 02 00 00 00 0B 01.
Bytes TlvFrame(const Bytes& payload) {
  size_t n = payload.size();
  Bytes f = {0x02, (unsigned char)(n >> 24), (unsigned char)(n >> 16), (unsigned char)(n >> 8), (unsigned char)n, 0x01};
  f.insert(f.end(), payload.begin(), payload.end());
  return f;
}

// Tag 72 00 with length 8 holds tag B1 with length 6, which holds tag 81 with length 4 and the
// digits. Each length covers the inner tag byte, its length byte and its value: 2 + 4 = 6, then 2
// + 6 = 8. The whole is 3 + 8 = 11 bytes, the count the walk test expects back.
const Bytes kTlvAmount5000 = {0x72, 0x00, 0x08, 0xB1, 0x06, 0x81, 0x04, '5', '0', '0', '0'};

void Feed(void (*parser)(const unsigned char*, int), const Bytes& b) { parser(b.data(), int(b.size())); }

// Other recorded tones are ignored. The count runs over everything since the last clear_tones, so
// a test has to clear before it feeds the bytes it measures.
int AmountBeeps() {
  int n = 0;
  for (const pc::Tone& t : pc::tones()) n += t.frequency == 2700 && t.ms == 600;
  return n;
}

// The parsers remember a half-read message between calls, and a parsed amount waits outside them
// until it is taken. Both outlive a test, so SetUp puts them back before the tones are cleared.
class CashRegisterStreams : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::set_time_scale(1000);  // the 600 ms beep is recorded, not waited out
    ExtDevParserSimple(nullptr, -1);
    ExtDevParserTlv(nullptr, -1);
    // Taking an amount also removes it, so this drops one that an earlier test left behind.
    TakeExternalAmount();
    pc::clear_tones();
  }
  // The time scale is shared by the whole process, so tests of other suites would run with it too
  // if it stayed at 1000.
  void TearDown() override { pc::set_time_scale(1); }
};

TEST_F(CashRegisterStreams, a_simple_message_gives_its_amount_once_with_one_beep_however_it_is_split) {
  const Bytes msg = {0x00, 0x17, 0x06, 0x03, 0x31, 0x32, 0x35, 0x0D, 0x01, 0x30};
  // Both ends are included: cut 0 feeds 0 + 10 bytes and cut 10 feeds 10 + 0. A piece of length 0
  // must therefore change nothing, unlike the length -1 used for the reset.
  for (size_t cut = 0; cut <= msg.size(); ++cut) {
    ExtDevParserSimple(nullptr, -1);
    pc::clear_tones();
    ExtDevParserSimple(msg.data(), int(cut));
    ExtDevParserSimple(msg.data() + cut, int(msg.size() - cut));
    EXPECT_EQ(AmountBeeps(), 1) << "cut at " << cut;
    EXPECT_EQ(TakeExternalAmount(), 125) << "cut at " << cut;
    // The second take gives 0, so one message cannot be counted twice.
    EXPECT_EQ(TakeExternalAmount(), 0);
  }
  // Byte by byte, too.
  ExtDevParserSimple(nullptr, -1);
  // The pointer is to the loop's own copy of one byte, so the parser has to keep what it needs by
  // value.
  for (unsigned char b : msg) ExtDevParserSimple(&b, 1);
  EXPECT_EQ(TakeExternalAmount(), 125);
}

TEST_F(CashRegisterStreams, a_malformed_simple_message_gives_nothing_and_the_next_is_taken_whole) {
  // A case ends in one of two ways, and both must stay silent: the record is refused at once, or
  // the parser is still waiting for digits when the next message begins.
  struct Case {
    const char* what;
    Bytes bad;
  } cases[] = {
      {"a letter among the digits", SimpleMsg("1X5")},
      {"13 digits: more than an amount holds", SimpleMsg("1234567890123")},
      {"count byte 0x85 of an amount", SimpleMsg("125", 0x85)},
      {"count byte 0x85 of another record (waits for digits; the next 00 ends it)",
       Bytes{0x00, 0x17, 0x07, 0x85, '1', '2'}},
      {"count 0 of an amount", SimpleMsg("", 0)},
      {"amount of zeros", SimpleMsg("000")},
      {"a record type without its 00 17", Bytes{0x17, 0x06, 0x01, '9'}},
  };
  for (const Case& c : cases) {
    ExtDevParserSimple(nullptr, -1);
    pc::clear_tones();
    Feed(ExtDevParserSimple, c.bad);
    EXPECT_EQ(TakeExternalAmount(), 0) << c.what;
    EXPECT_EQ(AmountBeeps(), 0) << c.what;
    // There is no reset between the two messages. The parser has to find the 00 17 of the good one
    // by itself, from whatever state the bad one left it in.
    Feed(ExtDevParserSimple, SimpleMsg("4321"));
    EXPECT_EQ(TakeExternalAmount(), 4321) << c.what;
  }
}

TEST_F(CashRegisterStreams, amounts_take_up_to_twelve_digits_exactly) {
  // This is beyond the range of 32 bits, so the amount has to be held in 64 bits all the way from
  // the digits to TakeExternalAmount.
  Feed(ExtDevParserSimple, SimpleMsg("999999999999"));
  EXPECT_EQ(TakeExternalAmount(), INT64_C(999999999999));
  // Other records of digits are skipped; the last amount of a message counts.
  Feed(ExtDevParserSimple, Cat({{0x00, 0x17, 0x02, 0x02, '4', '2'}, {0x06, 0x02, '1', '5'}, {0x0D, 0x01, '0'}}));
  EXPECT_EQ(TakeExternalAmount(), 15);
}

TEST_F(CashRegisterStreams, a_tlv_frame_gives_its_amount_however_it_is_split) {
  const Bytes frame = TlvFrame(kTlvAmount5000);
  // The cuts also fall inside the six header bytes: cut 3 splits the length into 00 00 and 00 0B.
  for (size_t cut = 0; cut <= frame.size(); ++cut) {
    ExtDevParserTlv(nullptr, -1);
    ExtDevParserTlv(frame.data(), int(cut));
    ExtDevParserTlv(frame.data() + cut, int(frame.size() - cut));
    EXPECT_EQ(TakeExternalAmount(), 5000) << "cut at " << cut;
  }
}

TEST_F(CashRegisterStreams, a_malformed_tlv_frame_gives_nothing_and_the_next_is_taken) {
  // One byte over the limit: 1025 is 0x401, so TlvFrame writes the length 00 00 04 01.
  Bytes big(1025, 0x00);
  struct Case {
    const char* what;
    Bytes bad;
  } cases[] = {
      {"no 0x01 after the length", Bytes{0x02, 0, 0, 0, 11, 0x05}},
      {"length 0", Bytes{0x02, 0, 0, 0, 0, 0x01}},
      {"length past 1024", TlvFrame(big)},
      {"length 4 GiB - 1", Bytes{0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x72}},
      {"garbage before STX", Bytes{0x41, 0x01, 0x72, 0x00}},
  };
  for (const Case& c : cases) {
    ExtDevParserTlv(nullptr, -1);
    Feed(ExtDevParserTlv, c.bad);
    EXPECT_EQ(TakeExternalAmount(), 0) << c.what;
    // The parser is not reset here. After its own STX no bad frame holds another 0x02, so the next
    // one the parser meets is the start of this good frame.
    Feed(ExtDevParserTlv, TlvFrame(kTlvAmount5000));
    EXPECT_EQ(TakeExternalAmount(), 5000) << c.what;
  }
}

TEST_F(CashRegisterStreams, the_tlv_walk_takes_the_amount_only_at_its_path_and_stays_within_the_data) {
  // The bytes consumed and the amount are judged apart. A bad digit still gives 11 consumed with
  // no amount, while an outer length that does not fit the data gives 0 consumed.
  struct Case {
    const char* what;
    Bytes data;
    int consumed;
    int64_t amount;
  } cases[] = {
      {"amount at 72 B1 81", kTlvAmount5000, 11, 5000},
      {"tag 81 under another path", Bytes{0x72, 0x00, 0x08, 0xB2, 0x06, 0x81, 0x04, '5', '0', '0', '0'}, 11, 0},
      {"tag 81 at the top", Bytes{0x81, 0x02, '1', '2'}, 4, 0},
      {"exactly L digits: the next tag's bytes are not read",
       Bytes{0x72, 0x00, 0x07, 0xB1, 0x05, 0x81, 0x03, '7', '0', '0', 0x83, 0x01, '9'}, 13, 700},
      {"a non-digit in the amount", Bytes{0x72, 0x00, 0x08, 0xB1, 0x06, 0x81, 0x04, '5', '0', 'x', '0'}, 11, 0},
      {"13 digits",
       Bytes{0x72, 0x00, 0x11, 0xB1, 0x0F, 0x81, 0x0D, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '1', '2', '3'},
       20, 0},
      {"outer length past the data", Bytes{0x72, 0x00, 0x40, 0xB1, 0x06, 0x81, 0x04, '5', '0', '0', '0'}, 0, 0},
      {"inner length past its parent", Bytes{0x72, 0x00, 0x08, 0xB1, 0x06, 0x81, 0x09, '5', '0', '0', '0'}, 11, 0},
      {"tag 72 without its second byte", Bytes{0x72}, 0, 0},
      {"tag without a length", Bytes{0x81}, 0, 0},
  };
  for (const Case& c : cases) {
    // An amount left over from the case before would otherwise be taken for this one's.
    TakeExternalAmount();
    EXPECT_EQ(ParseTlvAmount(c.data.data(), int(c.data.size()), ""), c.consumed) << c.what;
    EXPECT_EQ(TakeExternalAmount(), c.amount) << c.what;
  }

  // Nesting deeper than 24 tags is not followed: 30 nested B1s cost no stack.
  Bytes deep;
  // Each tag's length is exactly the bytes of the tags after it: 58 for the first of the 60 bytes,
  // 0 for the last. Every level is well formed, so only the depth limit can end the descent, and
  // the outer length still accounts for all the bytes.
  for (int i = 0; i < 30; ++i) deep.insert(deep.end(), {0xB1, (unsigned char)(2 * (29 - i))});
  EXPECT_EQ(ParseTlvAmount(deep.data(), int(deep.size()), ""), int(deep.size()));
}

}  // namespace
