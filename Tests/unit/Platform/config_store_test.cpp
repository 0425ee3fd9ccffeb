// The configuration store on real files in a temporary terminal home: reads and
// their bounds, binary values, bad keys and values, secrets sealed at rest, write
// failures, corrupt store files, the import file, and reading before
// InitializeConfig.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "config.h"
#include "config_import.h"
#include "config_store_support.h"
#include "temp_home.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Each test gets its own temporary home and works on the real INTERNALCFG.XML in the working
// directory, named by relative paths. The usual path is to put a value through the API, look at
// the raw bytes with StoreBytes, then call ReopenStore so that the next read comes from the file
// and not from memory. Tests of damage go the other way: they write the file by hand, reopen and
// look at what was kept, reported on stderr or set aside.
class ConfigStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The device key has to be in place before the store is opened: a store opened without it
    // reads its secrets as absent and refuses new ones.
    ProvideDeviceKey(home_);
    ReopenStore();
  }
  static std::string StoreBytes() { return ReadFileBytes("INTERNALCFG.XML"); }
  // Files the store has moved out of the way after damage. rfind with position 0 matches only at
  // the start of the name, so it acts as a prefix test and whatever follows "bad-" does not
  // matter.
  static std::vector<fs::path> SetAside() {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator("."))
      if (e.path().filename().string().rfind("INTERNALCFG.XML.bad-", 0) == 0) found.push_back(e.path());
    return found;
  }
  TempHome home_{false};
};

// Opening alone creates no file; the first put does. A missing key gives -1 from GetCfgData, but
// GetCfgInt and GetCfgChar return plain zeros, so through those two a caller cannot tell "absent"
// from a stored 0.
TEST_F(ConfigStoreTest, missing_store_is_empty_and_first_write_creates_it_private) {
  EXPECT_FALSE(fs::exists("INTERNALCFG.XML"));
  char buf[8] = "xxxxxxx";
  EXPECT_EQ(GetCfgData("TERMINAL.NAME", buf, sizeof buf), -1);
  EXPECT_STREQ(buf, "xxxxxxx");  // untouched
  EXPECT_EQ(GetCfgInt("TERMINAL.NAME"), 0);
  EXPECT_EQ(GetCfgChar("TERMINAL.NAME"), '\0');

  ASSERT_EQ(PutCfgData("TERMINAL.NAME", "Shop", 4), 0);
  struct stat st {};
  ASSERT_EQ(stat("INTERNALCFG.XML", &st), 0);
  // The mask drops the file type bits from st_mode and leaves the permissions: read and write for
  // the owner, nothing for group and others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ReopenStore();
  EXPECT_EQ(StoredValue("TERMINAL.NAME"), "Shop");
}

// The size counts the terminator and the result does not. With size 10, nine digits are copied,
// the zero goes to index 9 and the call returns 9, not the full length of 20, so a caller gets no
// other sign that the value was cut.
TEST_F(ConfigStoreTest, get_copies_at_most_size_minus_one_bytes_and_terminates) {
  ASSERT_EQ(PutCfgData("SHIFT.NO", "12345678901234567890", 20), 0);
  struct Case {
    int size;
    int result;
    const char* text;
  } cases[] = {{1, 0, ""},
               {2, 1, "1"},
               {10, 9, "123456789"},
               {21, 20, "12345678901234567890"},
               {64, 20, "12345678901234567890"}};
  for (const auto& c : cases) {
    std::vector<char> buf(72, '#');
    EXPECT_EQ(GetCfgData("SHIFT.NO", buf.data(), c.size), c.result) << "size " << c.size;
    EXPECT_STREQ(buf.data(), c.text) << "size " << c.size;
    // Index result + 1 is the first byte after the terminator. The buffer is larger than the
    // largest size passed, so the index stays inside it for every case: at most 21 of 72.
    EXPECT_EQ(buf[static_cast<size_t>(c.result) + 1], '#') << "wrote past the terminator, size " << c.size;
  }
  // Size 0 leaves no room even for a terminator, so nothing is written. The result is 0 and not
  // the -1 of a missing key.
  char one = '#';
  EXPECT_EQ(GetCfgData("SHIFT.NO", &one, 0), 0);
  EXPECT_EQ(one, '#');
}

TEST_F(ConfigStoreTest, binary_and_text_values_come_back_whole_after_a_restart) {
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // Values with zero bytes need the s suffix: built from a plain literal, the string would end at
  // the first zero. The others are picked to upset an XML file: markup characters, line ends and
  // tabs that a parser may normalise in attributes, and bytes that are not valid UTF-8.
  const std::pair<const char*, std::string> values[] = {
      {"TERMINAL.SEC_M", "\x00\x11\x00\x22\x33\x00\x44\x55\x66\x00\x77\x88\x99\xAA\x00\x00"s},
      {"ACQS._1.HOST.TID", "1234\0\0\0\0"s},
      {"TEST.ALLBYTES", all},
      {"TEST.MARKUP", "<entry key=\"x\"/> & 'q' ]]>"},
      {"TEST.LINES", "a\r\nb\tc\n"},
      {"TERMINAL.NAME", "فروشگاه نمونه"},
      {"TEST.BADUTF8", "\xC0\xAF\xED\xA0\x80\xF5"},
      {"TEST.EMPTY", ""},
  };
  for (const auto& [key, value] : values)
    ASSERT_EQ(PutCfgData(key, value.data(), static_cast<int>(value.size())), 0) << key;
  ReopenStore();
  for (const auto& [key, value] : values) EXPECT_EQ(StoredValue(key), value) << key;
  // Readable texts stay readable in the file.
  EXPECT_NE(StoreBytes().find("فروشگاه نمونه"), std::string::npos);
}

TEST_F(ConfigStoreTest, numbers_and_characters_read_as_the_system_expects) {
  // Conversion skips leading blanks, stops at the first character that is no digit and clamps at
  // the limits of int instead of wrapping. Leading zeros do not mean octal: "0012" is 12, not 10.
  const std::pair<const char*, int> numbers[] = {{"12", 12},
                                                 {"", 0},
                                                 {"-5", -5},
                                                 {"abc", 0},
                                                 {" 7x", 7},
                                                 {"0012", 12},
                                                 {"99999999999999999999", INT_MAX},
                                                 {"-99999999999999999999", INT_MIN}};
  for (const auto& [text, expected] : numbers) {
    ASSERT_EQ(PutCfgData("TEST.N", text, static_cast<int>(strlen(text))), 0);
    EXPECT_EQ(GetCfgInt("TEST.N"), expected) << '"' << text << '"';
  }
  EXPECT_EQ(GetCfgInt("TEST.ABSENT"), 0);
  ASSERT_EQ(SetCfgInt("INTERNAL.REFINVOICE", -42), 0);
  EXPECT_EQ(StoredValue("INTERNAL.REFINVOICE"), "-42");
  ASSERT_EQ(PutCfgData("TRANSACTION.PREDIAL", "YES", 3), 0);
  // Only the first byte counts, so "YES" reads as 'Y'. An empty value reads as '\0', just as an
  // absent key does.
  EXPECT_EQ(GetCfgChar("TRANSACTION.PREDIAL"), 'Y');
  ASSERT_EQ(PutCfgData("TRANSACTION.PREDIAL", "", 0), 0);
  EXPECT_EQ(GetCfgChar("TRANSACTION.PREDIAL"), '\0');
}

TEST_F(ConfigStoreTest, bad_keys_and_values_are_refused_and_nothing_changes) {
  ASSERT_EQ(PutCfgData("TERMINAL.NAME", "Shop", 4), 0);
  // Taken after a good write, so the comparison at the end shows that no refused put rewrote the
  // file, not even with equal content in another form.
  const std::string before = StoreBytes();
  // Each is one byte over its limit, 65536 for a value and 128 for a key. The last put of the test
  // uses exactly the limits and must succeed.
  const std::string big(65537, 'v'), longKey(129, 'K');
  testing::internal::CaptureStderr();
  EXPECT_EQ(PutCfgData(nullptr, "x", 1), -1);
  EXPECT_EQ(PutCfgData("", "x", 1), -1);
  EXPECT_EQ(PutCfgData("TERMINAL NAME", "x", 1), -1);
  EXPECT_EQ(PutCfgData("TERMINAL.\nNAME", "x", 1), -1);
  EXPECT_EQ(PutCfgData(longKey.c_str(), "x", 1), -1);
  EXPECT_EQ(PutCfgData("TERMINAL.NAME", big.data(), static_cast<int>(big.size())), -1);
  EXPECT_EQ(PutCfgData("TERMINAL.NAME", "x", -1), -1);
  EXPECT_EQ(PutCfgData("TERMINAL.NAME", nullptr, 3), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("longer than 65536 bytes"), std::string::npos) << err;
  EXPECT_NE(err.find("key holds a blank"), std::string::npos) << err;
  EXPECT_EQ(StoredValue("TERMINAL.NAME"), "Shop");
  EXPECT_EQ(StoreBytes(), before);
  // The longest accepted key and value.
  const std::string okKey(128, 'K'), okValue(65536, '\0');
  EXPECT_EQ(PutCfgData(okKey.c_str(), okValue.data(), 65536), 0);
  ReopenStore();
  EXPECT_EQ(StoredValue(okKey.c_str()), okValue);
}

// Covers fixed-length binary keys, short numeric passwords and card data. The file is searched
// first, then reopened and read back, so a store that merely dropped the secrets would fail as
// well.
TEST_F(ConfigStoreTest, secrets_never_reach_the_file_in_the_clear) {
  const std::string secM = "\x8A\x01\x00\x5C\xE3\x77\x00\x19\xB2\x4D\x00\x00\x61\xF0\x2E\x93"s;
  const std::pair<const char*, std::string> secrets[] = {
      {"TERMINAL.SEC_M", secM},
      {"TERMINAL.SEC_P", "\x3C\x91\x5A\x00\xD2\x7E\x44\x08\x19\xC6\x00\xAB\x5F\x62\x8D\x30"s},
      {"TERMINAL.SEC_D", "\x70\x0E\xB5\x29\x00\x00\x9C\x43\xE1\x16\xFA\x87\x2D\x00\x5B\xC8"s},
      {"TERMINAL.PASSWORDS.USER", "47118305"},
      {"TERMINAL.PASSWORDS.ADMIN", "93620574"},
      {"TRANSACTION.PINPADCARD.PAN", "6037997700001234"},
      {"TRANSACTION.PINPADCARD.TRACK2", "6037997700001234=2912101"},
  };
  for (const auto& [key, value] : secrets)
    ASSERT_EQ(PutCfgData(key, value.data(), static_cast<int>(value.size())), 0) << key;
  const std::string first = StoreBytes();
  for (const auto& [key, value] : secrets) EXPECT_FALSE(HoldsSecret(first, value)) << key;
  ReopenStore();
  for (const auto& [key, value] : secrets) EXPECT_EQ(StoredValue(key), value) << key;
  // A fresh nonce per write: the same key and value seal differently.
  ASSERT_EQ(PutCfgData("TERMINAL.SEC_M", "x", 1), 0);
  // The length is given as 16 because secM has a zero byte at index 2, where strlen would stop.
  // After this put every key holds the value it had when first was read, so only the sealing can
  // make the files differ.
  ASSERT_EQ(PutCfgData("TERMINAL.SEC_M", secM.data(), 16), 0);
  EXPECT_NE(StoreBytes(), first);
  EXPECT_FALSE(HoldsSecret(StoreBytes(), secM));
}

TEST_F(ConfigStoreTest, without_device_key_secrets_are_refused_and_kept_sealed) {
  ASSERT_EQ(PutCfgData("TERMINAL.PASSWORDS.USER", "47118305", 8), 0);
  // The key goes away before the store is reopened, so the new load meets a sealed password it has
  // no means to open.
  fs::remove(home_.path("keys/device.key"));
  testing::internal::CaptureStderr();
  ReopenStore();
  EXPECT_EQ(StoredValue("TERMINAL.PASSWORDS.USER"), "<absent>");
  EXPECT_EQ(PutCfgData("TERMINAL.SEC_M", "0123456789ABCDEF", 16), -1);
  // This put is also what rewrites the file while the password cannot be opened. Without it, the
  // survival check at the end would only be reading a file nobody had touched.
  EXPECT_EQ(PutCfgData("TERMINAL.NAME", "Shop", 4), 0);  // other keys still work
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("secret TERMINAL.SEC_M not stored: device key"), std::string::npos) << err;
  // Messages may name the key of a secret but must not show its value.
  EXPECT_EQ(err.find("47118305"), std::string::npos);
  EXPECT_FALSE(HoldsSecret(StoreBytes(), "0123456789ABCDEF"));
  // The sealed password survived the rewrite and opens once the key is back.
  ProvideDeviceKey(home_);
  ReopenStore();
  EXPECT_EQ(StoredValue("TERMINAL.PASSWORDS.USER"), "47118305");
  EXPECT_EQ(StoredValue("TERMINAL.SEC_M"), "<absent>");
}

TEST_F(ConfigStoreTest, altered_or_moved_sealed_value_reads_as_absent) {
  ASSERT_EQ(PutCfgData("TERMINAL.SEC_M", "AAAAAAAAAAAAAAAA", 16), 0);
  ASSERT_EQ(PutCfgData("TERMINAL.SEC_P", "BBBBBBBBBBBBBBBB", 16), 0);
  std::string xml = StoreBytes();
  // Swap the two sealed values: each is bound to its own key name.
  const auto sealedOf = [&](const char* key) {
    // Finds the key's name, then the next sealed=" after it; the 8 added is the length of that
    // text, so the position is the first character of the sealed value. The second number is the
    // length up to the closing quote.
    const size_t at = xml.find("sealed=\"", xml.find(key)) + 8;
    return std::make_pair(at, xml.find('"', at) - at);
  };
  const auto m = sealedOf("TERMINAL.SEC_M");
  const auto p = sealedOf("TERMINAL.SEC_P");
  const std::string sm = xml.substr(m.first, m.second), sp = xml.substr(p.first, p.second);
  // Both positions were measured before any change. Equal lengths keep the second position valid
  // after the first replace; they are expected here because both secrets are 16 bytes long.
  ASSERT_EQ(sm.size(), sp.size());
  xml.replace(p.first, p.second, sm);
  xml.replace(m.first, m.second, sp);
  WriteFileBytes("INTERNALCFG.XML", xml);
  testing::internal::CaptureStderr();
  ReopenStore();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(StoredValue("TERMINAL.SEC_M"), "<absent>");
  EXPECT_EQ(StoredValue("TERMINAL.SEC_P"), "<absent>");
  // The failure is reported by key name at load, while reads afterwards just see the key as
  // absent.
  EXPECT_NE(err.find("TERMINAL.SEC_M cannot be opened"), std::string::npos) << err;
  // A new value replaces the unreadable one.
  ASSERT_EQ(PutCfgData("TERMINAL.SEC_M", "CCCCCCCCCCCCCCCC", 16), 0);
  testing::internal::CaptureStderr();  // SEC_P is still reported
  ReopenStore();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(StoredValue("TERMINAL.SEC_M"), "CCCCCCCCCCCCCCCC");
}

TEST_F(ConfigStoreTest, secret_found_in_the_clear_is_sealed_on_load) {
  WriteFileBytes("INTERNALCFG.XML",
                 "<?xml version=\"1.0\"?><config><entry key=\"TERMINAL.PASSWORDS.USER\" "
                 "value=\"47118305\"/></config>");
  ReopenStore();
  EXPECT_EQ(StoredValue("TERMINAL.PASSWORDS.USER"), "47118305");
  // No put came after the hand-written file, so it is the load itself that must have rewritten it
  // in sealed form.
  EXPECT_FALSE(HoldsSecret(StoreBytes(), "47118305"));
}

TEST_F(ConfigStoreTest, failed_write_keeps_the_old_value_in_file_and_memory) {
  ASSERT_EQ(PutCfgData("TERMINAL.NAME", "Shop", 4), 0);
  const std::string before = StoreBytes();
  // The file size limit applies to a whole process, and an unprivileged one cannot raise its hard
  // limit again, so the failing write is done in a child and the parent keeps its own limits.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Going over the limit raises SIGXFSZ, which by default kills the process. Ignored, it lets
    // the write fail with an error, which is the path under test.
    signal(SIGXFSZ, SIG_IGN);
    // The limit leaves 64 bytes of room over the present file. Replacing the 4 bytes of "Shop"
    // with 4000 needs far more, so the write of the new store has to fail part-way.
    const rlimit lim{static_cast<rlim_t>(before.size() + 64), static_cast<rlim_t>(before.size() + 64)};
    setrlimit(RLIMIT_FSIZE, &lim);
    const std::string big(4000, 'n');
    if (!freopen("/dev/null", "w", stderr)) _exit(2);  // the expected "cannot write" message
    const int put = PutCfgData("TERMINAL.NAME", big.data(), static_cast<int>(big.size()));
    // The child leaves through _exit so that it never returns into the test runner. Status 0 means
    // the put failed and memory still holds "Shop", 1 any other outcome, 2 that stderr could not
    // be redirected.
    _exit(put == -1 && StoredValue("TERMINAL.NAME") == "Shop" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Checked from the parent, on the real file: the old store is unchanged byte for byte, and no
  // half-written temporary file stays behind.
  EXPECT_EQ(StoreBytes(), before);
  EXPECT_FALSE(fs::exists("INTERNALCFG.XML.tmp"));
}

TEST_F(ConfigStoreTest, corrupt_store_is_set_aside_and_the_store_starts_empty) {
  const std::pair<const char*, std::string> bad[] = {
      {"garbage", "this is not a store"},
      {"truncated", "<?xml version=\"1.0\"?><config><entry key=\"A\" value=\"1\"/><entr"},
      {"other root", "<settings><entry key=\"A\" value=\"1\"/></settings>"},
      {"empty", ""},
      {"binary", "\x00\xFF\x3C\x00\x01"s},
  };
  for (const auto& [name, bytes] : bad) {
    // Clears what the previous case left, so the count of one below belongs to this case alone.
    for (const auto& p : SetAside()) fs::remove(p);
    WriteFileBytes("INTERNALCFG.XML", bytes);
    testing::internal::CaptureStderr();
    ReopenStore();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("is not a readable store"), std::string::npos) << name << ": " << err;
    EXPECT_NE(err.find("kept as"), std::string::npos) << name << ": " << err;
    const auto aside = SetAside();
    ASSERT_EQ(aside.size(), 1u) << name;
    // The damaged file is kept with its exact bytes, so nothing is lost for good when the store
    // starts empty.
    EXPECT_EQ(ReadFileBytes(aside[0].string()), bytes) << name;
    EXPECT_EQ(StoredValue("A"), "<absent>") << name;
    ASSERT_EQ(PutCfgData("A", "2", 1), 0) << name;
    ReopenStore();
    EXPECT_EQ(StoredValue("A"), "2") << name;
  }
}

TEST_F(ConfigStoreTest, unreadable_entries_are_dropped_and_the_rest_kept) {
  // Six entries are bad: B declares 3 bytes but holds one, C has a digit that is not hexadecimal,
  // "bad key" holds a blank, the second A repeats a key, and two sealed values are empty. The
  // first A wins over its duplicate, and D is good: hex 0041 is two bytes, as its len says.
  const std::string xml =
      "<?xml version=\"1.0\"?><config><entry key=\"A\" value=\"1\"/>"
      "<entry key=\"B\" len=\"3\" hex=\"41\"/><entry key=\"C\" len=\"1\" hex=\"4G\"/>"
      "<entry key=\"bad key\" value=\"x\"/><entry key=\"A\" value=\"dup\"/>"
      "<entry key=\"D\" len=\"2\" hex=\"0041\"/>"
      "<entry key=\"TERMINAL.SEC_D\" len=\"16\" sealed=\"\"/>"
      "<entry key=\"TERMINAL.PASSWORDS.ADMIN\" len=\"0\" sealed=\"\"/></config>";
  WriteFileBytes("INTERNALCFG.XML", xml);
  testing::internal::CaptureStderr();
  ReopenStore();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("holds 6 unreadable entries"), std::string::npos) << err;
  EXPECT_EQ(StoredValue("A"), "1");
  EXPECT_EQ(StoredValue("B"), "<absent>");
  EXPECT_EQ(StoredValue("C"), "<absent>");
  EXPECT_EQ(StoredValue("D"), "\0A"s);
  const auto aside = SetAside();
  ASSERT_EQ(aside.size(), 1u);
  // The whole original is set aside even though most of the store can be used, since the rewritten
  // file no longer has the dropped entries.
  EXPECT_EQ(ReadFileBytes(aside[0].string()), xml);
  ReopenStore();  // the rewritten store loads cleanly
  EXPECT_EQ(StoredValue("D"), "\0A"s);
  // Still the one file from the first load: the second load found nothing to complain about and
  // set nothing aside.
  EXPECT_EQ(SetAside().size(), 1u);
  // An empty sealed value is damage: it never becomes a secret, not an empty one.
  EXPECT_EQ(StoredValue("TERMINAL.SEC_D"), "<absent>");
  EXPECT_EQ(StoredValue("TERMINAL.PASSWORDS.ADMIN"), "<absent>");
}

TEST(ConfigImportParser, lines_are_split_skipped_and_reported_by_number) {
  // The byte order mark must not become part of the first key, and is a separate literal because
  // \xBF followed by A would read as one longer hex escape. Line numbers count every line,
  // comments and blank ones too, so the first bad line is number 5. The last line has no line end
  // and still counts.
  const std::string text =
      "\xEF\xBB\xBF"
      "A=1\r\n"
      "# TERMINAL.PASSWORDS.USER=55\n"
      "\n"
      "B=x=y\n"
      "NOEQUALS 99118822\n"
      "=v\n"
      "C D=1\n"
      "E\x01=1\n" +
      std::string(129, 'K') +
      "=1\n"
      "F=a\0b\n"s +
      "G=" + std::string(4097, 'g') + "\n" + "H=" + std::string(4096, 'h') + "\n" +
      "I=\n"
      "\r\n"
      "J= spaced value \r\n"
      "KEY.LAST=end";
  std::vector<std::pair<std::string, std::string>> pairs;
  // The parser writes its messages to a FILE, so a temporary one collects them; it is rewound
  // before being read back.
  std::FILE* diag = std::tmpfile();
  ASSERT_NE(diag, nullptr);
  const pc::ImportResult r = pc::parse_import(
      text.data(), text.size(),
      [&](const std::string& k, const std::string& v) {
        pairs.emplace_back(k, v);
        return true;
      },
      "QELPOS.txt", diag);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"A", "1"}, {"B", "x=y"}, {"H", std::string(4096, 'h')}, {"I", ""}, {"J", " spaced value "}, {"KEY.LAST", "end"}};
  EXPECT_EQ(pairs, expected);
  EXPECT_EQ(r.accepted, 6);
  EXPECT_EQ(r.skipped, 7);
  EXPECT_FALSE(r.stopped);
  std::rewind(diag);
  std::string report;
  char line[512];
  while (std::fgets(line, sizeof line, diag)) report += line;
  std::fclose(diag);
  // The report gives the line number and the reason, and at most the key, never the text of the
  // line: the digits after NOEQUALS must not show up, as a broken line may hold a secret.
  EXPECT_EQ(report,
            "config import QELPOS.txt line 5: skipped: no '='\n"
            "config import QELPOS.txt line 6: skipped: empty key\n"
            "config import QELPOS.txt line 7: skipped: key holds a blank\n"
            "config import QELPOS.txt line 8: skipped: key holds a control character\n"
            "config import QELPOS.txt line 9: skipped: key longer than 128 bytes\n"
            "config import QELPOS.txt line 10: value of F refused: it holds a zero byte\n"
            "config import QELPOS.txt line 11: value of G refused: longer than 4096 bytes\n");
}

TEST(ConfigImportParser, a_false_sink_stops_the_import) {
  const std::string text = "A=1\nB=2\nC=3\n";
  int calls = 0;
  // The sink returns true for A (1 < 2) and false for B (2 < 2 fails), so C is never offered. The
  // null stream means that no messages are written.
  const pc::ImportResult r = pc::parse_import(
      text.data(), text.size(), [&](const std::string&, const std::string&) { return ++calls < 2; }, "x", nullptr);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(r.stopped);
}

// Globals, because the import takes a plain C function that cannot capture anything. Each test run
// must reset both before it calls InitializeConfig.
std::vector<std::pair<std::string, std::string>> g_seen;
int g_stopAfter = 0;
// Stores the pair itself, from inside InitializeConfig, so the store must accept writes while the
// import is running. The put comes before the result is worked out: with g_stopAfter at 2 the
// second pair is stored and then ends the import. strlen is enough here because the parser refuses
// values with a zero byte.
extern "C" int RecordingCallback(void* context, const char* key, const char* value) {
  EXPECT_EQ(context, nullptr);
  g_seen.emplace_back(key, value);
  PutCfgData(key, value, static_cast<int>(strlen(value)));
  return g_stopAfter == 0 || static_cast<int>(g_seen.size()) < g_stopAfter;
}

TEST_F(ConfigStoreTest, import_pairs_land_in_the_store_and_replace_stored_values) {
  ASSERT_EQ(PutCfgData("TERMINAL.NAME", "Old", 3), 0);
  ASSERT_EQ(PutCfgData("TRANSACTION.STAN", "41", 2), 0);
  WriteFileBytes(home_.path("appcfg/QELPOS.txt"),
                 "TERMINAL.NAME=New\nTERMINAL.PASSWORDS.USER=47118305\nbroken 99118822\nSHIFT.NO=3\n");
  g_seen.clear();
  g_stopAfter = 0;
  testing::internal::CaptureStderr();
  EXPECT_EQ(InitializeConfig("INTERNALCFG.XML", "../appcfg/QELPOS.txt", RecordingCallback), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  // The whole text is compared, which also shows that neither the digits of the broken line nor
  // the imported password were printed.
  EXPECT_EQ(err, "config import ../appcfg/QELPOS.txt line 3: skipped: no '='\n");
  EXPECT_EQ(g_seen.size(), 3u);
  ReopenStore();
  EXPECT_EQ(StoredValue("TERMINAL.NAME"), "New");
  // Not named in the import file, so the stored value stays as it was.
  EXPECT_EQ(StoredValue("TRANSACTION.STAN"), "41");
  EXPECT_EQ(StoredValue("SHIFT.NO"), "3");
  EXPECT_EQ(StoredValue("TERMINAL.PASSWORDS.USER"), "47118305");
  EXPECT_FALSE(HoldsSecret(StoreBytes(), "47118305"));

  // A zero result stops the import.
  WriteFileBytes(home_.path("appcfg/QELPOS.txt"), "A.ONE=1\nA.TWO=2\nA.THREE=3\n");
  g_seen.clear();
  g_stopAfter = 2;
  InitializeConfig("INTERNALCFG.XML", "../appcfg/QELPOS.txt", RecordingCallback);
  EXPECT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(StoredValue("A.THREE"), "<absent>");
  // A missing import file is no error and no message.
  fs::remove(home_.path("appcfg/QELPOS.txt"));
  g_seen.clear();
  testing::internal::CaptureStderr();
  EXPECT_EQ(InitializeConfig("INTERNALCFG.XML", "../appcfg/QELPOS.txt", RecordingCallback), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(g_seen.empty());
  // Left from the run before: the pair whose callback returned zero was kept, and an initialize
  // without an import file does not clear the store.
  EXPECT_EQ(StoredValue("A.TWO"), "2");
}

TEST_F(ConfigStoreTest, config_path_formats_keys_and_cuts_overlong_ones) {
  EXPECT_STREQ(ConfigPath("ACQS._%d.ISSUERS._%d.BINRANGES._%d", 1, 12, 3), "ACQS._1.ISSUERS._12.BINRANGES._3");
  EXPECT_STREQ(ConfigPath("ISSUER.%s.NAME", "603799"), "ISSUER.603799.NAME");
  const std::string huge(1000, 'x');
  // The text is cut to 255 characters, which is still above the 128 that PutCfgData accepts, so a
  // cut key is refused and not stored under a shortened name.
  EXPECT_EQ(strlen(ConfigPath("%s", huge.c_str())), 255u);
}

// Reading before InitializeConfig (the keypad beep setting is read first at
// start-up) loads the store the previous run left in the working directory. The
// test runs itself again as a new process that has not opened the store.
TEST(ConfigStoreLazy, child_reads_the_previous_store_before_initialize) {
  // Without the variable, as in a normal run of all tests, there is no prepared store to read, so
  // the test steps aside.
  if (std::getenv("QEL_CFG_LAZY_CHILD") == nullptr) GTEST_SKIP() << "runs in the child only";
  EXPECT_EQ(GetCfgInt("TERMINAL.BEEPKEYBOARD"), 1);
  EXPECT_EQ(StoredValue("TERMINAL.PASSWORDS.USER"), "47118305");
}

TEST_F(ConfigStoreTest, reads_before_initialize_load_the_store_of_the_working_directory) {
  ASSERT_EQ(PutCfgData("TERMINAL.BEEPKEYBOARD", "1", 1), 0);
  ASSERT_EQ(PutCfgData("TERMINAL.PASSWORDS.USER", "47118305", 8), 0);
  // A fork alone would inherit the store already loaded in memory. Only the exec that follows
  // gives a process that must load it on its first read.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Has to be set before the exec, which passes the environment on. Without it the child test
    // would be skipped, and a skipped test also exits with 0.
    setenv("QEL_CFG_LAZY_CHILD", "1", 1);
    // Runs this same binary with the working directory unchanged, so the child finds the store
    // just written. The filter has to match the child test's name exactly; 127 is reached only
    // when the exec fails.
    execl("/proc/self/exe", "config_store_test",
          "--gtest_filter=ConfigStoreLazy.child_reads_the_previous_store_before_initialize",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
