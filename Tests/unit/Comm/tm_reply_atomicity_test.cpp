// The settings of one terminal management reply are stored together: a process
// that ends right after any store write while it acts on a key injection, a
// parameter download or a Sheba list reply leaves, once the store is opened
// again, the whole old set of settings or the whole new set, never a mix.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/des.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MasterKeys.h"
#include "OnlineProc.h"
#include "ReleaseName.h"
#include "TerminalManagement.h"
#include "TranObj.h"
#include "config.h"
#include "config_store_support.h"
#include "durable.h"
#include "temp_home.h"

namespace {

using Settings = std::map<std::string, std::string>;

// The test's own master keys. The child process copies them over MasterKey and MasterKey_Pin, so
// the replies built here unwrap without loading a key file.
const uint8_t kMaster[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                             0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
const uint8_t kMasterPin[16] = {0x3C, 0x5A, 0x96, 0x0F, 0xE1, 0x2D, 0x4B, 0x78,
                                0x87, 0xB4, 0xD2, 0x1E, 0xF0, 0x69, 0xA5, 0xC3};

// A repeatable 16-byte key for each seed. Byte i is seed * 37 + i * 11 cut to eight bits, so seed
// 1 starts 37, 48, 59. Seeds 1 to 3 give the old keys and 11 to 13 the new ones, all different.
std::string Bytes(int seed) {
  std::string b(16, '\0');
  for (int i = 0; i < 16; ++i) b[size_t(i)] = char(seed * 37 + i * 11);
  return b;
}

std::string Hex(const std::string& bytes) {
  std::string s;
  char two[3];
  // The loop variable is unsigned on purpose: a negative char would be widened with its sign and
  // print as FFFFFF.. instead of two digits.
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02X", c);
    s += two;
  }
  return s;
}

// A working key as the host sends it: two-key triple DES (ECB) under a master key.
std::string Wrapped(const std::string& key, const uint8_t* master) {
  DES_key_schedule k1, k2;
  DES_set_key_unchecked((const_DES_cblock*)master, &k1);
  DES_set_key_unchecked((const_DES_cblock*)(master + 8), &k2);
  std::string out(16, '\0');
  // The halves are encrypted one by one with no chaining, using k1, k2 and k1 again.
  for (int half = 0; half < 2; ++half) {
    DES_cblock in, o;
    std::memcpy(in, key.data() + 8 * half, 8);
    DES_ecb3_encrypt(&in, &o, &k1, &k2, &k1, DES_ENCRYPT);
    std::memcpy(&out[size_t(8 * half)], o, 8);
  }
  return Hex(out);
}

// The tag is written in decimal and the length in hexadecimal, two digits each, so head needs four
// characters and a terminator. Three Sheba records of 41 characters make 123, written "7B". Values
// over 255 characters do not fit this form.
std::string Tag(int tag, const std::string& value) {
  char head[5];
  std::snprintf(head, sizeof head, "%02d%02X", tag, unsigned(value.size()));
  return head + value;
}

// Fills with zero bytes, which count in a std::string comparison: a name stored at its fixed
// length matches only if its padding is stored as well.
std::string Padded(const std::string& s, size_t n) {
  std::string p = s;
  p.resize(n, '\0');
  return p;
}

// "IR" and 24 equal digits make 26 characters, so a single digit tells which identifier a slot
// holds.
std::string ShebaId(char digit) { return "IR" + std::string(24, digit); }
// 1 + 26 + 14 = 41 characters, the size of one list record.
std::string ShebaRecord(char flag, char digit) { return flag + ShebaId(digit) + std::string(14, ' '); }

// One scenario: the reply's contents, the settings seeded before it and those expected after it.
struct Reply {
  const char* name;
  int type;
  const char* tid;  // fields 41 and 42 of the reply
  const char* mid;
  std::string field48;
  // Both maps must hold the same keys: Classify walks before and looks each key up in after with
  // at(), which throws if it is missing.
  Settings before, after;
  // What the terminal does with the reply once the exchange has ended.
  std::function<void()> act;
};

// Puts the reply into the global record as a finished exchange would leave it, then runs the
// scenario's own steps. No host or link is involved, so the store writes counted are those of
// acting on the reply.
void ActOnReply(const Reply& r) {
  std::memset(&g_TranObj, 0, sizeof g_TranObj);
  g_TranObj.TransType = r.type;
  // Three bytes, so the terminator is copied with the code.
  std::memcpy(g_TranObj.IsoFields.szRespCode, "00", 3);
  std::snprintf(g_TranObj.IsoFields.szTermId, sizeof g_TranObj.IsoFields.szTermId, "%s", r.tid);
  std::snprintf(g_TranObj.IsoFields.szMerchantId, sizeof g_TranObj.IsoFields.szMerchantId, "%s", r.mid);
  const size_t n = r.field48.size();
  // The length goes in front as two bytes, high byte first: 123 characters give 0x00, 0x7B.
  g_TranObj.IsoFields.ucField48[0] = uint8_t(n >> 8);
  g_TranObj.IsoFields.ucField48[1] = uint8_t(n);
  std::memcpy(g_TranObj.IsoFields.ucField48 + 2, r.field48.data(), n);
  r.act();
}

// The counting happens in the forked child, on its own copy. The parent's g_writes stays 0, so
// every child starts counting from zero.
int g_writes = 0, g_killAt = 0;
void KillAfterWrite(const char*) {
  // _exit ends the process on the spot, with no destructors and no flushing of buffers, which is
  // as near to a sudden stop as a process can come by itself. Status 42 tells the parent that the
  // kill took place.
  if (++g_writes == g_killAt) _exit(42);
}

// "old", "new" or "mixed", with the key and kind of each value.
std::string Classify(const Reply& r, std::string* detail) {
  bool allOld = true, allNew = true;
  for (const auto& [key, old] : r.before) {
    const std::string v = StoredValue(key.c_str());
    // A value that is equal in both sets, such as TERMINAL.NEEDTMS, counts as old and as new, so
    // it cannot turn a whole set into a mixed one. A value that matches neither clears both flags
    // and gives "mixed".
    const bool isOld = v == old, isNew = v == r.after.at(key);
    allOld &= isOld;
    allNew &= isNew;
    *detail += key + (isOld && isNew ? "=same " : isOld ? "=old " : isNew ? "=new " : "=other ");
  }
  return allOld ? "old" : allNew ? "new" : "mixed";
}

std::vector<Reply> Replies() {
  const std::string keys = Tag(TAG_MAC_KEY, Wrapped(Bytes(11), kMaster)) +
                           Tag(TAG_PIN_KEY, Wrapped(Bytes(12), kMasterPin)) +
                           Tag(TAG_DATA_KEY, Wrapped(Bytes(13), kMaster));
  Settings ids = {{"ACQS._1.HOST.TID", "11111111"},
                  {"ACQS._1.HOST.MID", "000000000011111"},
                  {"TERMINAL.NEEDTMS", "1"},
                  {"TERMINAL.FACTORYMODE", "1"}};
  Settings newIds = {{"ACQS._1.HOST.TID", "22222222"},
                     {"ACQS._1.HOST.MID", "000000000022222"},
                     {"TERMINAL.NEEDTMS", "1"},
                     {"TERMINAL.FACTORYMODE", "0"}};

  // The only scenario of two steps: the keys are handled by ProcTranResponse, and
  // ConfirmTmsSuccess follows. Running both under the write hook also covers a stop between them.
  Reply keyInjection{"key injection", TRANS_KEY_INJECTION, "22222222", "000000000022222", keys, ids, newIds, [] {
                       ProcTranResponse();
                       ConfirmTmsSuccess();
                     }};
  static const char* const kKeys[3] = {"TERMINAL.SEC_M", "TERMINAL.SEC_P", "TERMINAL.SEC_D"};
  // The order of kKeys has to follow the seeds used in the field above: MAC 1 and 11, PIN 2 and
  // 12, data 3 and 13.
  for (int i = 0; i < 3; ++i) {
    const char* key = kKeys[i];
    keyInjection.before[key] = Bytes(1 + i);
    keyInjection.after[key] = Bytes(11 + i);
  }

  // The terminal name travels as hexadecimal digits, so the 8 characters of "NEW NAME" take 16.
  // The reply's one name is expected in two settings, TERMINAL.NAME and RECEIPT.HEADER.LN1.
  const std::string info = Tag(TAG_RECEIPT_LINE2, "NEW LINE 2") + Tag(TAG_TERMINAL_NAME, Hex("NEW NAME")) +
                           Tag(TAG_CALL_CENTER, "021-2222") + Tag(TAG_CARD_READER_CODE, "22");
  Reply param{"parameter download",
              TRANS_GET_PARAM,
              "22222222",
              "000000000022222",
              info,
              {{"RECEIPT.HEADER.LN2", "OLD LINE 2"},
               {"TERMINAL.NAME", Padded("OLD NAME", TERMINAL_NAME_LEN)},
               {"RECEIPT.HEADER.LN1", Padded("OLD NAME", TERMINAL_NAME_LEN)},
               {"TERMINAL.PSP", "OLD PSP"},
               {"RECEIPT.HEADER.CALLCENTER", "021-1111"},
               {"RECEIPT.HEADER.CODECARDKHAN", "11"}},
              {{"RECEIPT.HEADER.LN2", "NEW LINE 2"},
               {"TERMINAL.NAME", Padded("NEW NAME", TERMINAL_NAME_LEN)},
               {"RECEIPT.HEADER.LN1", Padded("NEW NAME", TERMINAL_NAME_LEN)},
               {"TERMINAL.PSP", ""},  // no tag 62 in the reply
               {"RECEIPT.HEADER.CALLCENTER", "021-2222"},
               {"RECEIPT.HEADER.CODECARDKHAN", "22"}},
              [] { ProcTranResponse(); }};

  // The flag '1' on the third record marks the active account, hence the expected SHEBA.ACTIVE of
  // "3" below.
  const std::string list = Tag(TAG_SHEBA_LIST, ShebaRecord('0', '5') + ShebaRecord('0', '6') + ShebaRecord('1', '7'));
  Reply sheba{"Sheba list",
              TRANS_GET_SHEBA,
              "22222222",
              "000000000022222",
              list,
              {{"SHEBA.COUNT", "4"}, {"SHEBA.ACTIVE", "2"}},
              {{"SHEBA.COUNT", "3"}, {"SHEBA.ACTIVE", "3"}},
              [] { ProcTranResponse(); }};
  // QELPOS-legacy stores the name converted to UTF-8 by its byte count, takes no
  // call-centre line or card-reader code and leaves the active account.
  if (std::string(ReleaseName()) == "QELPOS-legacy") {
    param.after["TERMINAL.NAME"] = param.after["RECEIPT.HEADER.LN1"] = "NEW NAME";
    param.after["RECEIPT.HEADER.CALLCENTER"] = "021-1111";
    param.after["RECEIPT.HEADER.CODECARDKHAN"] = "11";
    sheba.after["SHEBA.ACTIVE"] = "2";
  }
  // Ten slots are compared. The old list fills four with digits 1 to 4, the new one three with
  // digits 5 to 7. Slot 4 must therefore go back to "0", while slots 5 to 10 hold "0" in both
  // sets.
  for (int i = 1; i <= 10; ++i) {
    const std::string key = ConfigPath("SHEBA._%d.ID", i);
    sheba.before[key] = i <= 4 ? ShebaId(char('0' + i)) : "0";
    sheba.after[key] = i <= 3 ? ShebaId(char('4' + i)) : "0";
  }
  return {keyInjection, param, sheba};
}

TEST(TmReplyAtomicity, a_kill_after_any_store_write_of_a_reply_leaves_its_whole_old_or_whole_new_settings) {
  TempHome home(false);
  ProvideDeviceKey(home);
  for (const Reply& r : Replies()) {
    SCOPED_TRACE(r.name);
    ::unlink("INTERNALCFG.XML");
    // The store is opened anew after its file is removed, so values of the scenario before are not
    // carried into this one.
    ReopenStore();
    for (const auto& [key, value] : r.before)
      ASSERT_EQ(PutCfgData(key.c_str(), value.data(), int(value.size())), 0) << key;
    // The file as it stands with the old settings in place. Every attempt below starts from this
    // copy.
    const std::string seeded = ReadFileBytes("INTERNALCFG.XML");

    // Kill after write 1, 2, ... until the reply is acted on to its end unkilled.
    bool finished = false;
    // Attempt k stops after write k. If a reply takes two writes, attempts 1 and 2 are killed and
    // attempt 3 runs to its end. The limit of 100 ends the loop if that never happens, and the
    // check after it then fails.
    for (int k = 1; !finished && k < 100; ++k) {
      WriteFileBytes("INTERNALCFG.XML", seeded);
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        // The child inherits the parent's open store, which may differ from the file just
        // restored, so it reads the file again before acting.
        ReopenStore();
        std::memcpy(MasterKey, kMaster, 16);
        std::memcpy(MasterKey_Pin, kMasterPin, 16);
        g_killAt = k;
        // Installed last, just before the reply is handled, so that preparing the child does not
        // use up any of the k writes.
        sysSetDurableWriteHook(KillAfterWrite);
        testing::internal::CaptureStdout();  // the terminal's diagnostics stay in the child
        ActOnReply(r);
        // Leaves without returning into the test framework; otherwise the child would go on with
        // the parent's loop and run its destructors, including that of the temporary home.
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      // A child ended by a signal has crashed and was not stopped by the hook, so it fails the
      // test.
      ASSERT_TRUE(WIFEXITED(status)) << "k " << k;
      ASSERT_TRUE(WEXITSTATUS(status) == 42 || WEXITSTATUS(status) == 0) << "k " << k;
      finished = WEXITSTATUS(status) == 0;

      // The parent still holds the state from before the fork. Opening the store again makes it
      // read what the child left on disk, as a restart would.
      ReopenStore();
      std::string detail;
      const std::string state = Classify(r, &detail);
      if (finished)
        EXPECT_EQ(state, "new") << "acted on to its end after " << k - 1 << " writes: " << detail;
      else
        EXPECT_NE(state, "mixed") << "killed after store write " << k << ": " << detail;
    }
    EXPECT_TRUE(finished);
  }
}

}  // namespace
