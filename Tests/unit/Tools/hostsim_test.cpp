// The host simulator: its codec against hand-computed bytes and against the
// golden messages of Tests/golden (which the terminal's codec test reads too),
// its cryptography against published vectors, and the real program over
// loopback with a small client of this test's own (its MAC and key checks on
// OpenSSL's DES), its control socket's bounds included.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FarsiShape.h"
#include "golden.h"
#include "host.h"
#include "host_crypto.h"
#include "iran_system.h"
#include "iso_codec.h"
#include "openssl_des.h"
#include "temp_home.h"

namespace {

using hostsim::Message;
using hostsim::ParseError;

std::string Bytes(std::initializer_list<int> b) {
  // Built byte by byte because the lists hold zeros, at which a string made from a plain literal
  // would end.
  std::string s;
  for (int v : b) s.push_back(char(v));
  return s;
}

// Turns hex digits into bytes, and dereferences the result without a check, so the argument must
// be valid hex.
std::string Hex(const std::string& h) { return *hostsim::FromHex(h); }

// A list of text fields: a two-character tag, a length in two hex digits, then the value. 010200
// is tag 01 with the 2 characters "00", and 4308VEK1.1.6 is tag 43 with 8 characters. Its 70
// characters enter the golden purchase's size, and one test below cuts off the first 6 to replace
// tag 01.
const char kTemplate[] = "010200400124308VEK1.1.66D010350E192.168.100.106C010440F0024tel mar5390";

// --- The test's own DES (OpenSSL EVP, openssl_des.h), independent of the simulator's code ---

std::string ClientPinBlock(const std::string& pin, const std::string& pan, const std::string& key) {
  // ISO format 0: a zero, the PIN length, the PIN and F up to 16 digits, XORed with four zeros and
  // the last 12 card digits before the check digit. PIN 1234 gives 041234FFFFFFFFFF, card
  // 5894631234567890 gives 0000463123456789, and their XOR is 041272CEDCBA9876. The card number
  // needs at least 13 digits, or substr throws, and the PIN length must be a single digit.
  std::string clear = "0" + std::to_string(pin.size()) + pin;
  clear.append(16 - clear.size(), 'F');
  std::string panf = "0000" + pan.substr(pan.size() - 13, 12);
  std::string a = Hex(clear), b = Hex(panf);
  for (int i = 0; i < 8; ++i) a[i] = char(a[i] ^ b[i]);
  return OpenSslTripleDes(key, a, true);
}

// --- Codec against hand-computed bytes ---

Message GoldenPurchase() {
  Message m;
  m.mti = "0200";
  m.fields[2] = "5894631234567890";
  m.fields[3] = "000000";
  m.fields[4] = "000000050000";
  m.fields[11] = "000123";
  m.fields[12] = "101112";
  m.fields[13] = "1221";
  m.fields[22] = "021";
  m.fields[24] = Bytes({0x00, 0x03});
  m.fields[25] = "10";
  m.fields[35] = "5894631234567890=2512101";
  m.fields[41] = "1234";
  m.fields[48] = "010200";
  m.fields[49] = "364";
  m.fields[52] = Bytes({1, 2, 3, 4, 5, 6, 7, 8});
  m.fields[62] = "14200000097531864";
  return m;
}

std::string GoldenPurchaseBytes() {
  // The message type in BCD, then the bitmap, where the highest bit of the first byte is field 1.
  // 70 sets fields 2, 3 and 4, and the final 05 sets 62 and 64. Field 64 is announced although its
  // 8 bytes are not part of this string.
  return Bytes({0x02, 0x00, 0x70, 0x38, 0x05, 0x80, 0x20, 0x81, 0x90, 0x05}) +
         Bytes({0x16, 0x58, 0x94, 0x63, 0x12, 0x34, 0x56, 0x78, 0x90}) +  // 2
         Bytes({0x00, 0x00, 0x00}) +                                      // 3
         Bytes({0x00, 0x00, 0x00, 0x05, 0x00, 0x00}) +                    // 4
         Bytes({0x00, 0x01, 0x23}) +                                      // 11
         Bytes({0x10, 0x11, 0x12}) + Bytes({0x12, 0x21}) +                // 12, 13
         Bytes({0x00, 0x21}) + Bytes({0x00, 0x03}) + Bytes({0x10}) +      // 22, 24, 25
         Bytes({0x24, 0x58, 0x94, 0x63, 0x12, 0x34, 0x56, 0x78, 0x90, 0xD2, 0x51, 0x21, 0x01}) + "1234    " +
         Bytes({0x00, 0x06}) + "010200" + "364" +  // 41, 48, 49
         Bytes({1, 2, 3, 4, 5, 6, 7, 8}) + Bytes({0x00, 0x17}) + "14200000097531864";
}

TEST(HostsimCodec, packs_golden_purchase_to_hand_computed_bytes_and_reads_it_back) {
  // With true, Pack announces field 64 in the bitmap but leaves its bytes to the caller, because
  // the MAC is computed over exactly what Pack returns.
  std::string packed = hostsim::Pack(GoldenPurchase(), true);
  EXPECT_EQ(hostsim::ToHex(packed), hostsim::ToHex(GoldenPurchaseBytes()));
  // The 8 bytes stand in the MAC's place. Parse checks only the layout, so any value will do, but
  // without them the message would count as truncated.
  std::string with_mac = packed + std::string(8, '\x11');
  auto r = hostsim::Parse(reinterpret_cast<const uint8_t*>(with_mac.data()), with_mac.size());
  ASSERT_EQ(r.error, ParseError::None);
  EXPECT_EQ(r.message.mti, "0200");
  EXPECT_EQ(r.message.Get(35), "5894631234567890=2512101");
  // Field 41 has a fixed width of 8: "1234" went in and comes back padded with spaces. Field 22
  // loses the leading zero that filled its odd digit count.
  EXPECT_EQ(r.message.Get(41), "1234    ");
  EXPECT_EQ(r.message.Get(22), "021");
  EXPECT_EQ(r.message.Get(62), "14200000097531864");
  // The MAC's offset is also the number of bytes the MAC covers, which is how the other tests use
  // it.
  EXPECT_EQ(r.mac_offset, packed.size());
  EXPECT_EQ(r.message.Get(64), std::string(8, '\x11'));
}

TEST(HostsimCodec, writes_length_prefixes_as_bcd) {
  struct Case {
    int field;
    std::string value;
    std::string prefix_hex;
  } cases[] = {
      {48, std::string(173, 'x'), "0173"}, {48, std::string(900, 'x'), "0900"}, {2, "5894631234567890123", "19"}};
  for (const auto& c : cases) {
    Message m;
    m.mti = "0800";
    m.fields[c.field] = c.value;
    std::string p = hostsim::Pack(m, false);
    ASSERT_FALSE(p.empty()) << c.field;
    // After MTI and bitmap (and field 3, 3 bytes, for fields above 3), the prefix.
    size_t at = c.field < 3 ? 10 : 13;
    // Two BCD digits take one byte, so "0173" is compared with 2 bytes and "19" with 1.
    EXPECT_EQ(hostsim::ToHex(p.substr(at, c.prefix_hex.size() / 2)), c.prefix_hex) << c.field;
  }
  Message m;
  m.mti = "0200";
  m.fields[2] = "5894631234567890123";
  // The 13 is the type (2), the bitmap (8) and field 3 (3), which Pack writes although m never
  // sets it. Then come one length byte and 19 digits rounded up to 10 bytes.
  EXPECT_EQ(hostsim::Pack(m, false).size(), 13u + 1u + 10u);  // 19 digits: 10 bytes, last nibble 0
  m.fields[48] = std::string(901, 'x');
  // One character over the maximum of 900 makes Pack return an empty string, so no partly packed
  // message can be sent by mistake.
  EXPECT_TRUE(hostsim::Pack(m, false).empty());
}

TEST(HostsimCodec, rejects_malformed_messages) {
  std::string good = GoldenPurchaseBytes() + std::string(8, '\0');
  struct Case {
    const char* what;
    std::string bytes;
    ParseError error;
  };
  std::string bad_nibble = good;
  // Finds the length prefix of field 48 by its bytes together with the value after them, so the
  // changes below hit that prefix and nothing before it. Each bad message is a copy of the good
  // one with a single thing wrong, so the error can have only that cause.
  size_t f48 = GoldenPurchaseBytes().find(Bytes({0x00, 0x06}) + "010200");
  bad_nibble[f48] = char(0x9F);
  std::string secondary = good;
  // Byte 2 is the first of the bitmap, and its top bit says that a second bitmap follows.
  secondary[2] = char(secondary[2] | 0x80);
  std::string unknown = good;
  unknown[2] = char(unknown[2] | 0x01);  // field 8 has no definition
  std::string over = good;
  over[f48] = 0x09;
  // 999 is more than the field allows and also more than the bytes left. BadLength and not
  // Truncated is expected, so the maximum has to be checked before the bytes available.
  over[f48 + 1] = char(0x99);  // 999 > 900
  std::string bad_mti = good;
  bad_mti[0] = char(0xA2);
  Case cases[] = {
      {"non-BCD length nibble", bad_nibble, ParseError::BadLength},
      {"secondary bitmap", secondary, ParseError::SecondaryBitmap},
      {"undefined field", unknown, ParseError::UnknownField},
      {"length above maximum", over, ParseError::BadLength},
      {"bad message type", bad_mti, ParseError::BadMti},
      {"trailing byte", good + "x", ParseError::TrailingBytes},
  };
  for (const auto& c : cases) {
    auto r = hostsim::Parse(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
    EXPECT_EQ(r.error, c.error) << c.what;
  }
  // Every shorter prefix, the empty one and the one that stops just before the MAC included, must
  // be reported as truncated and not as some other error.
  for (size_t n = 0; n < good.size(); ++n) {
    auto r = hostsim::Parse(reinterpret_cast<const uint8_t*>(good.data()), n);
    EXPECT_EQ(r.error, ParseError::Truncated) << "cut at " << n;
  }
}

TEST(HostsimCodec, reads_text_tlv_lists) {
  std::string list =
      "010200"
      "40012"
      "4308VEK1.1.6"
      "4520" +
      std::string(32, 'A');
  // The "?" makes a missing tag fail differently from a tag with an empty value.
  EXPECT_EQ(hostsim::FindTlv(list, "01").value_or("?"), "00");
  EXPECT_EQ(hostsim::FindTlv(list, "43").value_or("?"), "VEK1.1.6");
  EXPECT_EQ(hostsim::FindTlv(list, "45").value_or("?"), std::string(32, 'A'));
  EXPECT_FALSE(hostsim::FindTlv(list, "46"));
  EXPECT_FALSE(hostsim::FindTlv("01ZZ00", "01"));   // non-hex length
  EXPECT_FALSE(hostsim::FindTlv("0105000", "01"));  // runs past the end
  // The length is hex: 41 characters are written as 29.
  EXPECT_EQ(hostsim::MakeTlv("33", std::string(41, '1')).substr(0, 4), "3329");
}

// --- The golden messages of Tests/golden, which the terminal's codec test reads too ---

// The golden purchase as hostsim's message: the values the terminal packed.
Message TerminalPurchase() {
  Message m;
  m.mti = "0200";
  m.fields[2] = "5894631234567890";
  m.fields[3] = "000000";
  m.fields[4] = "000000050000";
  m.fields[11] = "000123";
  m.fields[12] = "101530";
  m.fields[13] = "1221";
  m.fields[22] = "021";
  m.fields[24] = Bytes({0x03, 0x00});
  m.fields[25] = "10";
  m.fields[35] = "5894631234567890=2512101";
  // Written with its padding, unlike in GoldenPurchase, because the test compares each of these
  // fields with what Parse returns.
  m.fields[41] = "1234    ";
  m.fields[48] = kTemplate;
  m.fields[49] = "364";
  m.fields[52] = Hex("70E535F9B5889C4F");  // PIN 1234 under the working PIN key
  m.fields[62] = "14200000097531864";
  return m;
}

// The key injection the golden 0810 answers (see Tests/golden/README.md).
Message GoldenKeyInjection() {
  Message m;
  m.mti = "0800";
  m.fields[3] = "990000";
  m.fields[11] = "000122";
  m.fields[12] = "101528";
  m.fields[13] = "1221";
  m.fields[22] = "021";
  m.fields[24] = Bytes({0x00, 0x03});
  m.fields[25] = "10";
  m.fields[41] = "1234";
  m.fields[48] = kTemplate;
  // Field 62 is "14", a three-digit request code and twelve more digits. The 996 here is what the
  // host's rules match as req=996, just as 200 marks the purchase.
  m.fields[62] = "14996000097531864";
  return m;
}

hostsim::ParseResult ParseBytes(const std::string& bytes) {
  return hostsim::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(HostsimGolden, packs_and_reads_the_purchase_the_terminal_packed) {
  std::string purchase = golden::Read(golden::kPurchase);
  // The size follows from the layout: 10 bytes of type and bitmap, 72 for field 48 with its
  // prefix, and 82 for the rest. A changed golden file is caught here before the long comparison.
  ASSERT_EQ(purchase.size(), 164u);
  EXPECT_EQ(hostsim::ToHex(hostsim::Pack(TerminalPurchase(), true)), hostsim::ToHex(purchase));
  // The MAC comes from OpenSSL and not from hostsim, so a mistake in the simulator's own DES could
  // not cancel itself out.
  std::string mac = OpenSslRetailMac(golden::Key(golden::kMacKey), purchase);
  auto r = ParseBytes(purchase + mac);
  ASSERT_EQ(r.error, ParseError::None);
  EXPECT_EQ(r.message.mti, "0200");
  for (const auto& [n, value] : TerminalPurchase().fields) EXPECT_EQ(r.message.Get(n), value) << "field " << n;
  EXPECT_EQ(r.mac_offset, purchase.size());
  EXPECT_EQ(r.message.Get(64), mac);
}

// Each golden reply parses, packs back to its bytes, and carries a MAC that
// OpenSSL's DES computes over those bytes under the key its README names.
TEST(HostsimGolden, replies_read_and_pack_back_and_their_macs_verify) {
  struct Case {
    const char* file;
    const char* mac_key;
    const char* mti;
    const char* stan;
  } cases[] = {{golden::kApproval, golden::kMacKey, "0210", "000123"},
               {golden::kKeyInjection, golden::kMasterKey, "0810", "000122"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string bytes = golden::Read(c.file);
    ASSERT_GT(bytes.size(), 8u);
    auto r = ParseBytes(bytes);
    ASSERT_EQ(r.error, ParseError::None);
    EXPECT_EQ(r.mac_offset, bytes.size() - 8);
    std::string body = bytes.substr(0, bytes.size() - 8);
    EXPECT_EQ(hostsim::ToHex(OpenSslRetailMac(golden::Key(c.mac_key), body)), hostsim::ToHex(r.message.Get(64)));
    Message again = r.message;
    // Pack only announces field 64, so the received MAC is taken out of the fields and appended by
    // hand to rebuild the whole message.
    again.fields.erase(64);
    EXPECT_EQ(hostsim::ToHex(hostsim::Pack(again, true) + r.message.Get(64)), hostsim::ToHex(bytes));
    EXPECT_EQ(r.message.mti, c.mti);
    EXPECT_EQ(r.message.Get(39), "00");
    EXPECT_EQ(r.message.Get(11), c.stan);
    EXPECT_EQ(r.message.Get(41), "1234    ");
  }
  auto approval = ParseBytes(golden::Read(golden::kApproval)).message;
  EXPECT_EQ(approval.Get(4), "000000050000");
  EXPECT_EQ(approval.Get(37), "355102000001");
  auto keys = ParseBytes(golden::Read(golden::kKeyInjection)).message;
  EXPECT_EQ(keys.Get(42), "000000000012345");
  // The keys arrive encrypted under two different parents: 45 and 47 under the master key, 46
  // under the master PIN key. The clear values are hex text, so they are compared with ToHex of
  // the decrypted bytes.
  struct Key {
    const char* tag;
    const char* under;
    const char* clear;
  } issued[] = {{"45", golden::kMasterKey, golden::kMacKey},
                {"46", golden::kMasterPinKey, golden::kPinKey},
                {"47", golden::kMasterKey, golden::kDataKey}};
  for (const auto& k : issued) {
    auto sealed = hostsim::FromHex(hostsim::FindTlv(keys.Get(48), k.tag).value_or(""));
    // A missing tag or bad hex ends here, before the dereference in the next statement.
    ASSERT_TRUE(sealed && sealed->size() == 16) << k.tag;
    EXPECT_EQ(hostsim::ToHex(OpenSslTripleDes(golden::Key(k.under), *sealed, false)), k.clear) << k.tag;
  }
}

// The host set up as the golden README says answers the golden requests with
// the golden replies: the keys byte for byte, the approval but for its
// reference number (which follows the clock).
TEST(HostsimGolden, host_answers_the_golden_requests_with_the_golden_replies) {
  hostsim::Host host(golden::Key(golden::kMasterKey), golden::Key(golden::kMasterPinKey));
  // Command returns an empty string when it took the line and the error text otherwise. Fixing the
  // working keys in advance is what lets the issued ones match the golden file byte for byte.
  ASSERT_EQ(host.Command(std::string("keys ") + golden::kMacKey + " " + golden::kPinKey + " " + golden::kDataKey), "");
  // The rules pin fields 13 and 12 to 1221 and 101528, since otherwise the replies would carry the
  // current time.
  ASSERT_EQ(host.Command("on req=996 datetime 1221101528"), "");
  ASSERT_EQ(host.Command("on req=200 datetime 1221101531"), "");
  const std::string tpdu = Bytes({0x60, 0x00, 0x03, 0x00, 0x00});

  std::string request = hostsim::Pack(GoldenKeyInjection(), true);
  hostsim::Outcome keys = host.Handle(tpdu + request + OpenSslRetailMac(golden::Key(golden::kMasterKey), request));
  ASSERT_GT(keys.wire.size(), 7u);
  // A reply on the wire starts with a 2-byte length and the 5-byte TPDU, so the message begins at
  // 7.
  EXPECT_EQ(hostsim::ToHex(keys.wire.substr(7)), hostsim::ToHex(golden::Read(golden::kKeyInjection)));

  std::string purchase = golden::Read(golden::kPurchase);
  hostsim::Outcome approval = host.Handle(tpdu + purchase + OpenSslRetailMac(golden::Key(golden::kMacKey), purchase));
  ASSERT_GT(approval.wire.size(), 7u);
  auto got = ParseBytes(approval.wire.substr(7));
  auto want = ParseBytes(golden::Read(golden::kApproval));
  ASSERT_EQ(got.error, ParseError::None);
  ASSERT_EQ(want.error, ParseError::None);
  // The MAC covers the reference number, which changes with the clock, so it cannot equal the
  // golden one. It is verified over the received bytes first, and only then are both fields
  // dropped from the comparison.
  EXPECT_EQ(hostsim::ToHex(OpenSslRetailMac(golden::Key(golden::kMacKey), approval.wire.substr(7, got.mac_offset))),
            hostsim::ToHex(got.message.Get(64)));
  EXPECT_EQ(got.message.Get(37).size(), 12u);
  for (auto* m : {&got.message, &want.message}) {
    m->fields.erase(37);
    m->fields.erase(64);
  }
  EXPECT_EQ(got.message.mti, want.message.mti);
  EXPECT_EQ(got.message.fields, want.message.fields);
}

TEST(HostsimCrypto, matches_published_vectors) {
  std::string key = Hex("0123456789ABCDEFFEDCBA9876543210");
  std::string data;
  // 17 bytes, one more than two DES blocks, so the MAC has to pad its last block.
  for (int i = 0; i <= 0x10; ++i) data.push_back(char(i));
  EXPECT_EQ(hostsim::ToHex(hostsim::RetailMac(key, data)), "EC3394E91EE8126E");
  EXPECT_EQ(hostsim::ToHex(hostsim::TripleDesEcb(key, Hex("3EB3B72576BBBE832532DF5DD75880D3"), false)),
            "11223344556677888877665544332211");
  // Cards of 16, 19 and 13 digits: the block uses the 12 digits before the check digit, counted
  // from the end, so taking them from the front would fail for the longer ones.
  struct Case {
    const char* pan;
    const char* block;
  } cases[] = {{"5894631234567890", "70E535F9B5889C4F"},
               {"5894631234567890123", "21B97251DB63358D"},
               {"5894631234567", "458FADF7CFEDE594"}};
  for (const auto& c : cases) {
    // Checked in both directions: the simulator decodes the known block, and the test's own
    // OpenSSL code builds the same one.
    EXPECT_EQ(hostsim::DecodePinBlock(Hex(c.block), key, c.pan).value_or("?"), "1234") << c.pan;
    EXPECT_EQ(hostsim::ToHex(ClientPinBlock("1234", c.pan, key)), c.block) << c.pan;
  }
  EXPECT_FALSE(hostsim::DecodePinBlock(Hex("0000000000000000"), key, "5894631234567890"));
}

TEST(HostsimIranSystem, encodes_farsi_with_joining_forms_in_logical_order) {
  // beh joins the heh after it (0x93), heh ends free (0xF9); the terminal reverses
  // these bytes to the visual order F9 93, which shapes as beh initial, heh final.
  EXPECT_EQ(hostsim::ToHex(hostsim::Utf8ToIranSystem("به")), "93F9");
  EXPECT_EQ(hostsim::ToHex(hostsim::Utf8ToIranSystem("ب")), "92");
  EXPECT_EQ(hostsim::ToHex(hostsim::Utf8ToIranSystem("۱۴۰۲ A")),
            "81848082"
            "2041");
  EXPECT_EQ(hostsim::ToHex(hostsim::Utf8ToIranSystem("دا")), "A290");  // neither joins on
  EXPECT_EQ(hostsim::ToHex(hostsim::Utf8ToIranSystem("شاپرک")), "AA9195A4ED");
}

TEST(HostsimIranSystem, names_read_back_through_the_terminals_own_decoding) {
  // The terminal reverses the received bytes and shapes them from the code page.
  struct Case {
    const char* name;
    const char* shaped;
  } cases[] = {{"شاپرک", "ﺷﺎﭘﺮﮎ"}, {"به", "ﺑﻪ"}, {"تهران", "ﺗﻬﺮﺍﻥ"}, {"علی", "ﻋﻠﻰ"}};
  for (const auto& c : cases) {
    std::string bytes = hostsim::Utf8ToIranSystem(c.name);
    char text[256] = {}, out[256] = {};
    // The simulator sends the bytes in logical order and the terminal's decoding expects visual
    // order. For the second name 93 F9 becomes F9 93, which shapes into an initial beh and a final
    // heh.
    ReverseString(bytes.c_str(), text);
    IranSystemToUtf8(text, out);
    EXPECT_EQ(std::string(out), c.shaped) << c.name;
  }
}

// --- The real program ---

class HostsimProcess {
 public:
  explicit HostsimProcess(const std::vector<std::string>& extra) {
    // Both paths lie inside the temporary home, so each instance has its own keys, log and control
    // socket.
    control_ = home_.path("hostsim.ctl");
    log_ = home_.path("hostsim.log.jsonl");
    // Port 0 lets the kernel choose a free port, so tests can run side by side; the real number is
    // read from the program's first output line.
    std::vector<std::string> args = {
        BuildDir() + "/Tools/hostsim/hostsim", "--home", home_.root(), "--port", "0", "--control", control_};
    args.insert(args.end(), extra.begin(), extra.end());
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      std::vector<char*> argv;
      // The pointers refer into args, which must stay unchanged until execv. The null added below
      // ends the list, as execv requires.
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached only if execv fails. _exit leaves without running the exit handlers and stdio
      // flushes copied from the test process.
      _exit(127);
    }
    // The parent must give up its copy of the write end, or the read below would never see the end
    // of the pipe if the program died before printing a line.
    close(out[1]);
    // Waiting for this line also synchronises the start: the constructor returns only once the
    // program has reported its port or has ended.
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(out[0]);
    size_t colon = line.find("127.0.0.1:");
    // 10 is the length of the text searched for, so the number starts right after the colon.
    // Without a match port_ stays 0, which tests check with ASSERT_GT before they connect.
    if (colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 10);
    tls_ = line.find(" tls") != std::string::npos;
  }
  ~HostsimProcess() {
    // The check matters because pid_ is -1 when fork failed, and kill with -1 would signal every
    // process the user may signal.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Waits for the program to end before the members are destroyed, so the temporary home is
      // not removed while it still runs.
      waitpid(pid_, nullptr, 0);
    }
  }
  int port() const { return port_; }
  bool tls() const { return tls_; }
  const TempHome& home() const { return home_; }
  const std::string& control() const { return control_; }
  std::string Log() const { return ReadFileBytes(log_); }

  std::string Control(const std::string& command) {
    // Each command uses a connection of its own: one line out, one line back. The answer is "ok"
    // or the error text without its newline.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un un{};
    un.sun_family = AF_UNIX;
    std::strcpy(un.sun_path, control_.c_str());
    if (connect(fd, reinterpret_cast<sockaddr*>(&un), sizeof un) != 0) {
      close(fd);
      return "no control socket";
    }
    std::string line = command + "\n";
    EXPECT_EQ(write(fd, line.data(), line.size()), ssize_t(line.size()));
    std::string answer;
    char c;
    while (read(fd, &c, 1) == 1 && c != '\n') answer.push_back(c);
    close(fd);
    return answer;
  }

 private:
  TempHome home_;
  std::string control_, log_;
  pid_t pid_ = -1;
  int port_ = 0;
  bool tls_ = false;
};

// A plain TCP client: sends one framed request, reads what comes back.
struct Reply {
  bool got = false;     // a whole frame arrived
  bool closed = false;  // the connection ended before a whole frame
  size_t prefix = 0;    // the 2-byte length
  std::string packet;   // TPDU + message as received
  hostsim::ParseResult parsed;
};

class Client {
 public:
  explicit Client(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // Reads give up after 2 seconds. The test of a host that sends no reply depends on it: recv
    // then returns -1, which leaves closed false, while a connection the host ended returns 0.
    timeval tv{2, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  ~Client() { close(fd_); }
  Reply Exchange(const std::string& message) {
    std::string packet = Bytes({0x60, 0x00, 0x03, 0x00, 0x00}) + message;
    // The length is two bytes, high byte first, and counts the TPDU and the message but not
    // itself.
    std::string frame = Bytes({int(packet.size() >> 8), int(packet.size() & 0xFF)}) + packet;
    EXPECT_EQ(send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL), ssize_t(frame.size()));
    Reply r;
    std::string in;
    char buf[2048];
    for (;;) {
      ssize_t n = recv(fd_, buf, sizeof buf, 0);
      if (n == 0) r.closed = true;
      if (n <= 0) break;
      in.append(buf, size_t(n));
      if (in.size() >= 2) {
        r.prefix = size_t(uint8_t(in[0])) << 8 | uint8_t(in[1]);
        // TCP may deliver the frame in pieces, so reading goes on until the announced length is
        // there. If the prefix promises more than comes, the loop ends by the timeout or by the
        // close.
        if (in.size() >= 2 + r.prefix) break;
      }
    }
    // Kept even when the frame is incomplete, so tests can look at how much arrived. The message
    // in it is then parsed as far as it came.
    if (in.size() >= 2) r.packet = in.substr(2);
    r.got = in.size() >= 2 && in.size() >= 2 + r.prefix;
    if (r.packet.size() >= 5)
      r.parsed = hostsim::Parse(reinterpret_cast<const uint8_t*>(r.packet.data()) + 5, r.packet.size() - 5);
    return r;
  }

 private:
  int fd_ = -1;
};

struct Terminal {
  std::string master, master_pin;
  std::string sec_m, sec_p;
  int stan = 1;

  std::string Build(Message m, const std::string& mac_key) {
    char buf[8];
    // The number advances with every call, also when the message brings its own field 11. After a
    // key injection that took 000001, the next purchase therefore carries 000002, which the tests
    // rely on.
    std::snprintf(buf, sizeof buf, "%06d", stan++);
    if (!m.Has(11)) m.fields[11] = buf;
    // Fields 12, 13, 22 and 24 are overwritten whatever the caller set, while 11 and 25 are kept
    // if present. That lets a reversal name the earlier purchase by its number.
    m.fields[12] = "101500";
    m.fields[13] = "1221";
    m.fields[22] = "021";
    m.fields[24] = Bytes({0x00, 0x03});
    if (!m.Has(25)) m.fields[25] = "10";
    std::string body = hostsim::Pack(m, true);
    return body + OpenSslRetailMac(mac_key, body);
  }
  Message Tm(const std::string& req) {
    Message m;
    m.mti = "0800";
    m.fields[3] = "990000";
    // Request 995 leaves the identifier out, because the host answers it with the identifier from
    // its profile.
    if (req != "995") m.fields[41] = "12345678";
    m.fields[48] = kTemplate;
    m.fields[62] = "14" + req + "000097531864";
    if (req == "972" || req == "973") m.fields[25] = "29";
    return m;
  }
  Message Financial(const std::string& mti, const std::string& proc, const std::string& req, const std::string& pin,
                    const std::string& pan = "5894631234567890") {
    Message m;
    m.mti = mti;
    m.fields[2] = pan;
    m.fields[3] = proc;
    // A balance request (0100) has no amount.
    if (mti != "0100") m.fields[4] = "000000050000";
    m.fields[41] = "12345678";
    m.fields[48] = kTemplate;
    m.fields[49] = "364";
    m.fields[62] = "14" + req + "000097531864";
    // Only these two carry the track and a PIN block. Reversals and advices ignore the pin
    // argument, so callers pass an empty one. The block is encrypted under sec_p, so Inject has to
    // come first.
    if (mti == "0200" || mti == "0100") {
      m.fields[35] = pan + "=2512101";
      m.fields[52] = ClientPinBlock(pin, pan, sec_p);
    }
    return m;
  }
  // Key injection; keeps the working keys the host issued.
  Reply Inject(Client& c) {
    Reply r = c.Exchange(Build(Tm("996"), master));
    std::string f48 = r.parsed.message.Get(48);
    auto m = hostsim::FromHex(hostsim::FindTlv(f48, "45").value_or(""));
    auto p = hostsim::FromHex(hostsim::FindTlv(f48, "46").value_or(""));
    // The keys are replaced only when both arrived whole. A short or missing one leaves the
    // earlier pair in use.
    if (m && p && m->size() == 16 && p->size() == 16) {
      // Each key is opened with its own parent: the MAC key with the master key, the PIN key with
      // the master PIN key.
      sec_m = OpenSslTripleDes(master, *m, false);
      sec_p = OpenSslTripleDes(master_pin, *p, false);
    }
    return r;
  }
};

class HostsimExchange : public ::testing::Test {
 protected:
  HostsimExchange() : host_({"--plain"}) {
    // The key files are made by the program at its start, and host_ has already waited for that.
    // The first 32 characters are the hex digits of a 16-byte key; whatever follows, such as a
    // newline, would not be valid hex.
    term_.master = Hex(ReadFileBytes(host_.home().path("keys/master.key")).substr(0, 32));
    term_.master_pin = Hex(ReadFileBytes(host_.home().path("keys/master_pin.key")).substr(0, 32));
  }
  bool MacOk(const Reply& r, const std::string& key) {
    if (!r.parsed.message.Has(64)) return false;
    // The MAC covers the message without the TPDU, hence the 5, and stops where the MAC itself
    // begins.
    std::string body = r.packet.substr(5, r.parsed.mac_offset);
    return OpenSslRetailMac(key, body) == r.parsed.message.Get(64);
  }
  HostsimProcess host_;
  Terminal term_;
};

TEST_F(HostsimExchange, issues_keys_and_verifies_mac_and_pin_of_a_purchase) {
  ASSERT_GT(host_.port(), 0);
  Client c(host_.port());
  Reply k = term_.Inject(c);
  ASSERT_TRUE(k.got);
  ASSERT_EQ(k.parsed.error, ParseError::None);
  const Message& km = k.parsed.message;
  EXPECT_EQ(km.mti, "0810");
  EXPECT_EQ(km.Get(39), "00");
  EXPECT_EQ(km.Get(42), "000000000012345");
  EXPECT_EQ(km.Get(41), "12345678");
  EXPECT_TRUE(MacOk(k, term_.master));
  for (const char* tag : {"45", "46", "47"}) EXPECT_EQ(hostsim::FindTlv(km.Get(48), tag).value_or("").size(), 32u);
  ASSERT_EQ(term_.sec_m.size(), 16u);

  Reply p = c.Exchange(term_.Build(term_.Financial("0200", "000000", "200", "1234"), term_.sec_m));
  ASSERT_EQ(p.parsed.error, ParseError::None);
  const Message& pm = p.parsed.message;
  EXPECT_EQ(pm.mti, "0210");
  EXPECT_EQ(pm.Get(39), "00");
  EXPECT_EQ(pm.Get(37).size(), 12u);
  EXPECT_EQ(pm.Get(4), "000000050000");
  // The injection used 000001, so the purchase was 000002 and the reply must echo it. The reversal
  // and the advice below refer to this number.
  EXPECT_EQ(pm.Get(11), "000002");
  EXPECT_EQ(pm.Get(3), "000000");
  EXPECT_EQ(pm.Get(24), Bytes({0x00, 0x03}));
  EXPECT_EQ(pm.Get(13).size(), 4u);
  EXPECT_EQ(pm.Get(12).size(), 6u);
  EXPECT_TRUE(MacOk(p, term_.sec_m));

  // Wrong PIN, wrong MAC key, balance, malformed request.
  EXPECT_EQ(
      c.Exchange(term_.Build(term_.Financial("0200", "000000", "200", "9999"), term_.sec_m)).parsed.message.Get(39),
      "55");
  // The PIN is right but the MAC is made with the master key, so 63 can only come from the MAC
  // check.
  EXPECT_EQ(
      c.Exchange(term_.Build(term_.Financial("0200", "000000", "200", "1234"), term_.master)).parsed.message.Get(39),
      "63");
  Reply b = c.Exchange(term_.Build(term_.Financial("0100", "310000", "108", "1234"), term_.sec_m));
  EXPECT_EQ(b.parsed.message.mti, "0110");
  EXPECT_EQ(b.parsed.message.Get(54), "1001364C000012345678");
  EXPECT_EQ(b.parsed.message.Get(37).size(), 12u);
  // Only the type and one byte of the bitmap: it cannot be parsed, yet the host answers with code
  // 30 and keeps the connection for the requests that follow.
  Reply bad = c.Exchange(Bytes({0x02, 0x00, 0x80}));
  EXPECT_EQ(bad.parsed.message.Get(39), "30");

  // Voucher purchase: serial and voucher PIN tags.
  Message v = term_.Financial("0200", "500000", "282", "1234");
  // Adds tag 08 with the 4 characters "0091" at the end of the list.
  v.fields[48] = std::string(kTemplate) + "08040091";
  Reply vr = c.Exchange(term_.Build(v, term_.sec_m));
  EXPECT_TRUE(hostsim::FindTlv(vr.parsed.message.Get(48), "70").has_value());
  EXPECT_TRUE(hostsim::FindTlv(vr.parsed.message.Get(48), "71").has_value());

  // Reversal and advice answer against the ledger.
  Message rev = term_.Financial("0420", "000000", "400", "");
  // Set to the purchase's number so that the host finds it in its ledger. Build leaves it alone.
  rev.fields[11] = "000002";
  Reply rr = c.Exchange(term_.Build(rev, term_.sec_m));
  EXPECT_EQ(rr.parsed.message.mti, "0430");
  EXPECT_EQ(rr.parsed.message.Get(39), "00");
  Message adv = term_.Financial("0220", "000000", "215", "");
  adv.fields[11] = "000002";
  // The advice names the purchase by its reference number as well. It must come after the
  // reversal, because the 25 expected below depends on it.
  adv.fields[37] = pm.Get(37);
  Reply ar = c.Exchange(term_.Build(adv, term_.sec_m));
  EXPECT_EQ(ar.parsed.message.mti, "0230");
  EXPECT_EQ(ar.parsed.message.Get(39), "25");  // that purchase was reversed

  std::string log = host_.Log();
  EXPECT_NE(log.find("\"req\":\"996\""), std::string::npos);
  EXPECT_NE(log.find("\"mac_key\":\"MasterKey\""), std::string::npos);
  EXPECT_NE(log.find("\"pan\":\"589463******7890\""), std::string::npos);
  EXPECT_NE(log.find("\"pin_ok\":false"), std::string::npos);
  EXPECT_NE(log.find("\"mac_ok\":true"), std::string::npos);
  // Never card data, PIN blocks or keys.
  std::vector<std::string> secrets = {"5894631234567890",
                                      "2512101",
                                      hostsim::ToHex(term_.sec_m),
                                      hostsim::ToHex(term_.sec_p),
                                      hostsim::ToHex(term_.master),
                                      hostsim::ToHex(term_.master_pin),
                                      hostsim::ToHex(ClientPinBlock("1234", "5894631234567890", term_.sec_p)),
                                      hostsim::FindTlv(vr.parsed.message.Get(48), "71").value_or("?"),
                                      hostsim::FindTlv(km.Get(48), "45").value_or("?")};
  for (const auto& s : secrets) EXPECT_EQ(log.find(s), std::string::npos) << s;
  int lines = 0;
  for (char ch : log) lines += ch == '\n';
  // One line for each request: the injection, the purchase, the wrong PIN, the wrong MAC, the
  // balance, the malformed one, the voucher, the reversal and the advice.
  EXPECT_EQ(lines, 9);
}

TEST_F(HostsimExchange, answers_terminal_management_from_its_profile) {
  ASSERT_EQ(host_.Control("profile tid 87654321"), "ok");
  ASSERT_EQ(host_.Control("profile name به"), "ok");
  Client c(host_.port());
  term_.Inject(c);
  Reply p = c.Exchange(term_.Build(term_.Tm("995"), term_.sec_m));
  const Message& m = p.parsed.message;
  EXPECT_EQ(m.Get(39), "00");
  EXPECT_EQ(m.Get(41), "87654321");
  // Tag 50 holds the name set above, in the terminal's code page and logical order, written as
  // hex.
  EXPECT_EQ(hostsim::FindTlv(m.Get(48), "50").value_or(""), "93F9");
  EXPECT_EQ(hostsim::FindTlv(m.Get(48), "61").value_or(""), "021-00000000");
  EXPECT_TRUE(hostsim::FindTlv(m.Get(48), "62").has_value());
  EXPECT_TRUE(hostsim::FindTlv(m.Get(48), "59").has_value());
  EXPECT_TRUE(hostsim::FindTlv(m.Get(48), "79").has_value());
  // The terminal now sends the identifier the host gave it, with the keys it holds.
  Message p2 = term_.Financial("0200", "000000", "200", "1234");
  p2.fields[41] = "87654321";
  EXPECT_EQ(c.Exchange(term_.Build(p2, term_.sec_m)).parsed.message.Get(39), "00");

  Reply s = c.Exchange(term_.Build(term_.Tm("972"), term_.sec_m));
  std::string list = hostsim::FindTlv(s.parsed.message.Get(48), "33").value_or("");
  // Three accounts of 41 characters each: one flag character, 26 of IBAN and 14 more. The first
  // one has the flag '1'.
  ASSERT_EQ(list.size(), 3u * 41u);
  EXPECT_EQ(list[0], '1');
  EXPECT_EQ(list.substr(1, 26), "IR820540102680020817909002");
  // Every account the host hands out is a valid IBAN (ISO 13616: the number with
  // its first four characters moved to the end, letters as 10-35, is 1 mod 97).
  for (size_t at = 1; at + 26 <= list.size(); at += 41) {
    std::string iban = list.substr(at, 26);
    std::string moved = iban.substr(4) + iban.substr(0, 4);
    int rest = 0;
    for (char ch : moved) {
      int v = ch >= 'A' && ch <= 'Z' ? ch - 'A' + 10 : ch - '0';
      // A letter stands for two digits, so the remainder moves up by 100 instead of 10: with 5 so
      // far, I (18) gives 518, and 518 mod 97 is 33. Reducing at every step keeps the number
      // within an int.
      rest = (rest * (v >= 10 ? 100 : 10) + v) % 97;
    }
    EXPECT_EQ(rest, 1) << iban;
  }

  Message set = term_.Tm("973");
  // 42 skips the first account (41) and the second one's flag. The length 1A is 26, the size of an
  // IBAN.
  set.fields[48] = std::string(kTemplate) + "331A" + list.substr(42, 26);
  EXPECT_EQ(c.Exchange(term_.Build(set, term_.sec_m)).parsed.message.Get(39), "00");
  // An account that is not in the host's list must be refused.
  set.fields[48] = std::string(kTemplate) + "331A" + std::string(26, '9');
  EXPECT_NE(c.Exchange(term_.Build(set, term_.sec_m)).parsed.message.Get(39), "00");

  // A legacy parameter download (tag 01 "02") is MACed under the master key.
  Message legacy = term_.Tm("995");
  // Skips the template's first six characters, its tag 01, so the list holds that tag only once,
  // with the value "02".
  legacy.fields[48] = std::string("010202") + (kTemplate + 6);
  Reply l = c.Exchange(term_.Build(legacy, term_.master));
  EXPECT_EQ(l.parsed.message.Get(39), "00");
  EXPECT_TRUE(MacOk(l, term_.master));
}

TEST_F(HostsimExchange, scripted_behaviours_shape_the_reply) {
  Client c(host_.port());
  term_.Inject(c);
  // Builds a new request at each call, with the next trace number and the working keys from the
  // injection above.
  auto purchase = [&] { return term_.Build(term_.Financial("0200", "000000", "200", "1234"), term_.sec_m); };
  struct Case {
    const char* rule;
    std::function<void(const Reply&)> check;
  };
  std::vector<Case> cases = {
      {"decline 51", [](const Reply& r) { EXPECT_EQ(r.parsed.message.Get(39), "51"); }},
      {"91", [](const Reply& r) { EXPECT_EQ(r.parsed.message.Get(39), "91"); }},
      {"badmac",
       [&](const Reply& r) {
         // Both checks are needed, because MacOk is also false when the reply has no MAC at all.
         EXPECT_FALSE(MacOk(r, term_.sec_m));
         EXPECT_TRUE(r.parsed.message.Has(64));
       }},
      {"nomac",
       [](const Reply& r) {
         EXPECT_FALSE(r.parsed.message.Has(64));
         EXPECT_EQ(r.parsed.error, ParseError::None);
       }},
      {"wrongmti", [](const Reply& r) { EXPECT_EQ(r.parsed.message.mti, "0200"); }},
      {"wrongstan",
       [&](const Reply& r) {
         char next[8];
         // Build has already advanced stan, so it is one above the number just sent, and that is
         // what the wrong reply carries.
         std::snprintf(next, sizeof next, "%06d", term_.stan);
         EXPECT_EQ(r.parsed.message.Get(11), next);
       }},
      {"no39",
       [](const Reply& r) {
         EXPECT_FALSE(r.parsed.message.Has(39));
         EXPECT_EQ(r.parsed.error, ParseError::None);
       }},
      {"no37",
       [](const Reply& r) {
         EXPECT_FALSE(r.parsed.message.Has(37));
         EXPECT_EQ(r.parsed.message.Get(39), "00");
       }},
      {"secondary", [](const Reply& r) { EXPECT_EQ(r.parsed.error, ParseError::SecondaryBitmap); }},
      {"badlength", [](const Reply& r) { EXPECT_EQ(r.parsed.error, ParseError::BadLength); }},
      {"garbage",
       [](const Reply& r) {
         EXPECT_TRUE(r.got);
         EXPECT_NE(r.parsed.error, ParseError::None);
       }},
      {"datetime 0101235959",
       [](const Reply& r) {
         EXPECT_EQ(r.parsed.message.Get(13), "0101");
         EXPECT_EQ(r.parsed.message.Get(12), "235959");
       }},
      {"echocard",
       [&](const Reply& r) {
         EXPECT_EQ(r.parsed.message.Get(2), "5894631234567890");
         EXPECT_EQ(r.parsed.message.Get(35), "5894631234567890=2512101");
         EXPECT_EQ(r.parsed.message.Get(52).size(), 8u);
         EXPECT_TRUE(MacOk(r, term_.sec_m));
       }},
      {"tag 71 A*255",
       [](const Reply& r) {
         // 255 characters is the most a length of two hex digits can express (FF).
         EXPECT_EQ(hostsim::FindTlv(r.parsed.message.Get(48), "71").value_or(""), std::string(255, 'A'));
       }},
      {"field 4 000000000450 field 62 ABC",
       [&](const Reply& r) {
         EXPECT_EQ(r.parsed.message.Get(4), "000000000450");
         EXPECT_EQ(r.parsed.message.Get(62), "ABC");
         EXPECT_EQ(r.parsed.message.Get(39), "00");
         EXPECT_TRUE(MacOk(r, term_.sec_m)) << "the MAC covers the field as set";
       }},
      {"field 4 450",
       [](const Reply& r) { EXPECT_EQ(r.parsed.message.Get(4), "000000000450") << "a fixed numeric field is padded"; }},
  };
  for (const auto& cs : cases) {
    // Rules add up until cleared, so without this an earlier one could still shape the reply under
    // test.
    ASSERT_EQ(host_.Control("clear"), "ok");
    ASSERT_EQ(host_.Control(std::string("on mti=0200 req=200 ") + cs.rule), "ok") << cs.rule;
    SCOPED_TRACE(cs.rule);
    cs.check(c.Exchange(purchase()));
  }

  // Occurrence: only the second matching request is declined.
  host_.Control("clear");
  // Counts only the requests that match the rule: the first passes, the second is declined and the
  // third passes again.
  host_.Control("on mti=0200 proc=000000 n=2 decline 05");
  EXPECT_EQ(c.Exchange(purchase()).parsed.message.Get(39), "00");
  EXPECT_EQ(c.Exchange(purchase()).parsed.message.Get(39), "05");
  EXPECT_EQ(c.Exchange(purchase()).parsed.message.Get(39), "00");

  // Delay, overlong prefix, no reply, close mid-reply: each on its own connection.
  host_.Control("clear");
  host_.Control("on req=200 delay 300");
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(c.Exchange(purchase()).got);
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(300));
  host_.Control("clear");
  host_.Control("on req=200 overlong");
  {
    Client d(host_.port());
    Reply r = d.Exchange(purchase());
    EXPECT_FALSE(r.got);
    // The prefix claims 100 bytes more than are sent, so the client waits until its timeout and
    // keeps what came.
    EXPECT_EQ(r.prefix, r.packet.size() + 100);
  }
  host_.Control("clear");
  host_.Control("on req=200 noreply");
  {
    Client d(host_.port());
    Reply r = d.Exchange(purchase());
    EXPECT_TRUE(r.packet.empty());
    // Tells silence from a close: the read timed out while the connection stayed open.
    EXPECT_FALSE(r.closed);
  }
  host_.Control("clear");
  host_.Control("on req=200 close");
  {
    Client d(host_.port());
    Reply r = d.Exchange(purchase());
    EXPECT_FALSE(r.got);
    EXPECT_TRUE(r.closed);
    // The host sends a part of the reply before it closes, so some bytes have arrived though no
    // whole frame has.
    EXPECT_FALSE(r.packet.empty());
  }
  host_.Control("clear");
  host_.Control("on req=996 shortkey");
  Reply k = term_.Inject(c);
  // 30 hex digits are 15 bytes, one short of a key.
  EXPECT_EQ(hostsim::FindTlv(k.parsed.message.Get(48), "46").value_or("").size(), 30u);
  EXPECT_NE(host_.Control("on req=200 explode"), "ok");
  // A field the reply cannot carry is refused when the rule is read.
  for (const char* bad : {"field 39 05", "field 64 12345678", "field 1 0", "field 99 1", "field x 1", "field 4 12a4",
                          "field 4 1234567890123", "field 52 1234567", "field 4"})
    EXPECT_NE(host_.Control(std::string("on mti=0100 ") + bad), "ok") << bad;
  EXPECT_NE(host_.Log().find("\"rule\":\"on req=200 noreply\""), std::string::npos);
}

TEST(HostsimScript, script_file_rules_and_bad_lines) {
  TempHome home;
  // The script lies in a home of its own, apart from the one HostsimProcess creates for the
  // program.
  std::string script = home.path("rules.txt");
  WriteFileBytes(script, "# comment\nprofile mid 111122223333444\non mti=0800 req=996 decline 12\n");
  HostsimProcess host({"--plain", "--script", script});
  ASSERT_GT(host.port(), 0);
  Terminal term;
  term.master = Hex(ReadFileBytes(host.home().path("keys/master.key")).substr(0, 32));
  Client c(host.port());
  Reply r = c.Exchange(term.Build(term.Tm("996"), term.master));
  EXPECT_EQ(r.parsed.message.Get(39), "12");
  // A declined reply still carries the profile, so this shows that the script's first command was
  // taken too.
  EXPECT_EQ(r.parsed.message.Get(42), "111122223333444");

  // The command-line client reaches the running simulator's control socket.
  std::string client = BuildDir() + "/Tools/hostsim/hostsim --home " + host.home().root() + " --control " +
                       host.control() + " --command ";
  // The client's exit status tells the outcome: 0 when the command was taken and another value
  // when it was refused.
  EXPECT_EQ(std::system((client + "clear >/dev/null").c_str()), 0);
  EXPECT_NE(std::system((client + "'on fly' >/dev/null").c_str()), 0);
  // The decline rule from the script is gone, so the clear really reached the running program.
  EXPECT_EQ(c.Exchange(term.Build(term.Tm("996"), term.master)).parsed.message.Get(39), "00");

  WriteFileBytes(script, "on mti=0200 fly\n");
  std::string cmd =
      BuildDir() + "/Tools/hostsim/hostsim --home " + home.root() + " --port 0 --script " + script + " 2>/dev/null";
  // A bad rule must stop the program at its start. std::system waits for it to end, so a simulator
  // that ignored the bad line and went on serving would block the test here.
  EXPECT_NE(std::system(cmd.c_str()), 0);
}

// A line of white space of any kind (a vertical tab, a form feed) is blank, as
// is one whose first word is a comment; the first refused line is named.
TEST(HostsimScript, white_space_lines_are_blank_and_the_refused_line_is_named) {
  hostsim::Host host(std::string(16, '\x11'), std::string(16, '\x22'));
  for (const char* blank : {"", "\v", "\f", " \t\v\f\r", "\v# a comment"})
    EXPECT_EQ(host.Command(blank), "") << testing::PrintToString(std::string(blank));
  std::istringstream script("# rules\n\v\non mti=0200 decline 05\n\f\nfly\non mti=0100 noreply\n");
  EXPECT_EQ(hostsim::RunScript(host, script), "5: unknown command: fly");
}

// A client of the control socket whose reads give up after 3 s.
class ControlConn {
 public:
  explicit ControlConn(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un un{};
    un.sun_family = AF_UNIX;
    std::strcpy(un.sun_path, path.c_str());
    // Recorded and not asserted, so each test decides for itself whether a connection is required.
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&un), sizeof un) == 0;
    timeval tv{3, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  ~ControlConn() { close(fd_); }
  bool connected() const { return connected_; }
  bool Send(const std::string& bytes) {
    // send may take only a part of a long line, so the rest is sent in further rounds.
    // MSG_NOSIGNAL makes a connection the simulator has closed return false instead of killing the
    // test with SIGPIPE.
    for (size_t at = 0; at < bytes.size();) {
      ssize_t n = send(fd_, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return false;
      at += size_t(n);
    }
    return true;
  }
  // The next line without its newline; "" at the end or when none came in time.
  std::string Line() {
    std::string line;
    char c;
    while (read(fd_, &c, 1) == 1 && c != '\n') line.push_back(c);
    return line;
  }
  // Whether the simulator has closed the connection (nothing more to read).
  bool Closed() {
    char c;
    // Only a read of 0 means closed. An open connection gives -1 after the timeout, and unread
    // bytes give 1, so any pending answer must be taken with Line first.
    return read(fd_, &c, 1) == 0;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

// The control socket holds a bounded line, a bounded number of clients, and
// closes a client that stays idle: a client can neither grow the simulator nor
// keep others out.
TEST(HostsimControl, bounds_its_lines_and_clients) {
  HostsimProcess host({"--plain"});
  ASSERT_GT(host.port(), 0);
  {
    // A line of 64 KiB is taken (a comment), one byte more is refused and ends the client.
    ControlConn c(host.control());
    ASSERT_TRUE(c.connected());
    // The # and 65,535 characters make exactly 65,536; the newline is not counted.
    ASSERT_TRUE(c.Send("#" + std::string(64 * 1024 - 1, 'x') + "\n"));
    EXPECT_EQ(c.Line(), "ok");
    ASSERT_TRUE(c.Send("clear\n"));
    EXPECT_EQ(c.Line(), "ok");
    ControlConn d(host.control());
    // No newline is sent: the refusal has to come from the length alone, without waiting for the
    // line to end.
    ASSERT_TRUE(d.Send(std::string(64 * 1024 + 1, 'x')));
    EXPECT_EQ(d.Line(), "error: line too long");
    EXPECT_TRUE(d.Closed());
  }
  std::vector<std::unique_ptr<ControlConn>> clients;
  for (int i = 0; i < 16; ++i) {
    clients.push_back(std::make_unique<ControlConn>(host.control()));
    ASSERT_TRUE(clients.back()->Send("clear\n")) << i;
    // The answer proves that the simulator has admitted the client; a successful connect only
    // shows that the kernel queued it. All 16 stay open in the vector, so the next one is over the
    // limit.
    ASSERT_EQ(clients.back()->Line(), "ok") << i;
  }
  ControlConn extra(host.control());
  EXPECT_EQ(extra.Line(), "error: too many clients");
  EXPECT_TRUE(extra.Closed());
  // Erasing the first entry runs its destructor, which closes the connection.
  clients.erase(clients.begin());  // a place given up is free again
  ControlConn next(host.control());
  ASSERT_TRUE(next.Send("clear\n"));
  EXPECT_EQ(next.Line(), "ok");
}

TEST(HostsimControl, closes_a_client_idle_for_its_time_out) {
  HostsimProcess host({"--plain", "--control-idle", "500"});
  ASSERT_GT(host.port(), 0);
  ControlConn idle(host.control());
  ControlConn busy(host.control());
  ASSERT_TRUE(idle.connected());
  // One that keeps sending stays; the silent one is closed.
  for (int i = 0; i < 8; ++i) {
    // Eight rounds of about 100 ms last longer than the 500 ms limit, but each pause is far below
    // it. The busy client thus stays only if the limit counts from its last line and not from its
    // connection.
    ASSERT_TRUE(busy.Send("clear\n"));
    ASSERT_EQ(busy.Line(), "ok") << i;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(idle.Line(), "error: idle for too long");
  EXPECT_TRUE(idle.Closed());
  ASSERT_TRUE(busy.Send("clear\n"));
  EXPECT_EQ(busy.Line(), "ok");
}

TEST(HostsimTls, serves_tls_with_the_provisioned_certificate) {
  std::string dir = SourceDir() + "/Resources/provisioning";
  std::string ca = dir + "/keys/tmskey.pem";
  // The test CA and the certificate it signed are checked in: without them neither
  // ./run nor a terminal home can reach the simulator over TLS.
  ASSERT_FALSE(ReadFileBytes(ca).empty()) << ca;
  ASSERT_FALSE(ReadFileBytes(dir + "/hostsim/server.crt").empty()) << dir << "/hostsim/server.crt";
  HostsimProcess host({"--tls"});
  ASSERT_TRUE(host.tls());
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  ASSERT_EQ(SSL_CTX_load_verify_locations(ctx, ca.c_str(), nullptr), 1);
  // With SSL_VERIFY_PEER the handshake fails unless the server's certificate leads to the CA
  // loaded above, so a successful SSL_connect proves the chain.
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(host.port()));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  SSL* ssl = SSL_new(ctx);
  SSL_set_fd(ssl, fd);
  // Must be set before SSL_connect: it makes the handshake also compare the certificate with the
  // address the client connects to.
  SSL_set1_host(ssl, "127.0.0.1");
  ASSERT_EQ(SSL_connect(ssl), 1);
  Terminal term;
  term.master = Hex(ReadFileBytes(host.home().path("keys/master.key")).substr(0, 32));
  std::string packet = Bytes({0x60, 0x00, 0x03, 0x00, 0x00}) + term.Build(term.Tm("996"), term.master);
  std::string frame = Bytes({int(packet.size() >> 8), int(packet.size() & 0xFF)}) + packet;
  ASSERT_EQ(SSL_write(ssl, frame.data(), int(frame.size())), int(frame.size()));
  char buf[2048];
  std::string in;
  // The size is tested first, so the two length bytes are not read before they have arrived. TLS
  // may hand over the frame in several records.
  while (in.size() < 2 || in.size() < 2 + (size_t(uint8_t(in[0])) << 8 | uint8_t(in[1]))) {
    int n = SSL_read(ssl, buf, sizeof buf);
    if (n <= 0) break;
    in.append(buf, size_t(n));
  }
  ASSERT_GT(in.size(), 7u);
  auto r = hostsim::Parse(reinterpret_cast<const uint8_t*>(in.data()) + 7, in.size() - 7);
  EXPECT_EQ(r.message.Get(39), "00");
  SSL_free(ssl);
  // SSL_set_fd does not hand over the descriptor, so SSL_free leaves it open and it is closed
  // separately.
  close(fd);
  SSL_CTX_free(ctx);
}

}  // namespace
