// No secret in the clear in a terminal home: a home made by Tools/make-home from a
// provisioning with passwords of its own, a first start of QELPOS, key 2 against
// the host simulator (with working keys the test knows) and an engine purchase,
// then every file of the home searched for each password and key, raw and in hex.
// Only keys/ (owner-only) may hold one; the home is the owner's only throughout.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ConfigAccess.h"
#include "Connection.h"
#include "MasterKeys.h"
#include "OnlineProc.h"
#include "PinBlock.h"
#include "RecordFiles.h"
#include "RequestBuilders.h"
#include "TranObj.h"
#include "VisualText.h"
#include "Workers.h"
#include "engine_purchase.h"
#include "frame_items.h"
#include "hostsim_process.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Passwords no other value of a home could hold by chance.
const std::map<std::string, std::string> kPasswords = {
    {"TERMINAL.PASSWORDS.USER", "48172093"},      {"TERMINAL.PASSWORDS.ADMIN", "93620571"},
    {"TERMINAL.PASSWORDS.PINBYPASS", "27059316"}, {"TERMINAL.PASSWORDS.DEFAULT", "61830472"},
    {"TERMINAL.PASSWORDS.SERVICE", "70394815"},
};
// The working keys the host issues at key injection (MAC, PIN, data).
const char* const kWorkingKeys[] = {"3B7A19C4E5D20F86A1C3E7590B2D4F68", "C4D5E6F708192A3B4C5D6E7F80912A3B",
                                    "5E0C8A2F6B4D1E3A7C9B0D2F4E6A8C1B"};

std::string Hex(const std::string& bytes, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

struct Secret {
  std::string what;  // for messages
  std::string bytes;
};

// Each password as text and in hex; each key of keys/ and each working key as its
// bytes and its hex digits in either case.
std::vector<Secret> Secrets(const std::string& home) {
  std::vector<Secret> all;
  auto add_forms = [&](const std::string& what, const std::string& raw) {
    all.push_back({what, raw});
    all.push_back({what + " in hex", Hex(raw, true)});
    if (Hex(raw, false) != Hex(raw, true)) all.push_back({what + " in lower-case hex", Hex(raw, false)});
  };
  for (const auto& p : kPasswords) add_forms(p.first, p.second);
  for (const char* file : {"device.key", "master.key", "master_pin.key", "service.key"}) {
    std::string hex = ReadFileBytes(home + "/keys/" + file);
    hex = hex.substr(0, hex.find_first_of("\r\n"));
    EXPECT_FALSE(hex.empty()) << file;
    add_forms(std::string("keys/") + file, Unhex(hex));
  }
  for (const char* key : kWorkingKeys) add_forms(std::string("working key ") + key, Unhex(key));
  return all;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// What a home lets out: every regular file (relative name) that holds a secret,
// with the secrets it holds.
std::map<std::string, std::vector<std::string>> Holders(const std::string& home, const std::vector<Secret>& secrets) {
  std::map<std::string, std::vector<std::string>> holders;
  for (const auto& e : fs::recursive_directory_iterator(home)) {
    if (e.is_symlink() || !e.is_regular_file()) continue;
    std::string bytes = ReadFileBytes(e.path().string());
    for (const Secret& s : secrets)
      if (bytes.find(s.bytes) != std::string::npos) holders[fs::relative(e.path(), home).string()].push_back(s.what);
  }
  return holders;
}

std::string Describe(const std::map<std::string, std::vector<std::string>>& holders) {
  std::ostringstream out;
  for (const auto& h : holders) {
    out << "\n  " << h.first << ":";
    for (const std::string& s : h.second) out << " " << s << ";";
  }
  return out.str();
}

// Files that may hold a secret: keys/ only (and, before the first start, the import
// file); each of them, and the folders up to the home, owner-only.
void ExpectOnlyPrivateHolders(const std::string& home, const std::vector<Secret>& secrets, bool importFileAllowed) {
  auto holders = Holders(home, secrets);
  for (const auto& h : holders) {
    bool allowed = h.first.compare(0, 5, "keys/") == 0 || (importFileAllowed && h.first == "appcfg/QELPOS.txt");
    EXPECT_TRUE(allowed) << h.first << " holds a secret:" << Describe(holders);
    EXPECT_EQ(ModeOf(home + "/" + h.first) & 077, 0u) << h.first << " holds a secret and others may read it";
  }
  EXPECT_EQ(ModeOf(home), 0700u);
  EXPECT_EQ(ModeOf(home + "/keys"), 0700u);
  for (const auto& e : fs::directory_iterator(home + "/keys")) EXPECT_EQ(ModeOf(e.path().string()), 0600u) << e.path();
}

// A folder removed with everything in it when the test ends.
struct TempDir {
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "qelsecrets.XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string path;
};

// A copy of the default provisioning with the test's passwords.
std::string MakeProvisioning(const std::string& dir) {
  std::string prov = dir + "/provisioning";
  fs::copy(SourceDir() + "/Resources/provisioning", prov, fs::copy_options::recursive);
  std::istringstream in(ReadFileBytes(prov + "/QELPOS.txt"));
  std::string text;
  int replaced = 0;
  for (std::string line; std::getline(in, line);) {
    std::string key = line.substr(0, line.find('='));
    auto p = kPasswords.find(key);
    if (p != kPasswords.end()) {
      line = key + "=" + p->second;
      ++replaced;
    }
    text += line + "\n";
  }
  EXPECT_EQ(replaced, int(kPasswords.size()));
  WriteFileBytes(prov + "/QELPOS.txt", text);
  return prov;
}

// Key 2 of the idle screen with the default provisioning's access code, a yes on
// the confirmation: key injection, parameter download (its print question
// answered "no") and the Sheba list, until the closing message shows.
void RunTerminalManagement(TerminalProcess& term, HostSim& host) {
  ASSERT_TRUE(WaitFrameTextOn(term, "../images/ads", 20000)) << term.Output();
  term.Command("timescale 10");
  PressKeyOn(term, "2");
  ASSERT_TRUE(WaitFrameTextOn(term, "GetPass_Manager.png")) << term.Command("frame");
  TypeKeysOn(term, "5913");
  PressKeyOn(term, "enter");
  ASSERT_TRUE(WaitFrameTextOn(term, "Confirm_GetParam.png")) << term.Command("frame");
  PressKeyOn(term, "enter");
  bool answered = false;
  for (auto end = Clock::now() + std::chrono::seconds(60); Clock::now() < end && host.Requests().size() < 3;) {
    if (!answered && term.Command("frame").find("Config_ok.png") != std::string::npos) {
      term.Command("touch 75 170");
      answered = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(host.Requests().size(), 3u) << term.Output();
  for (const std::string& r : host.Requests()) EXPECT_NE(r.find("\"mac_ok\":true"), std::string::npos) << r;
  bool shown = false;
  for (auto end = Clock::now() + std::chrono::seconds(30); !shown && Clock::now() < end;) {
    Frame f = ParseFrame(term.Command("frame"));
    shown = !f.pictures().empty() && f.pictures().back().file == "../images/Msg_Trans_ok.png";
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(shown) << term.Command("frame");
}

// A purchase by the engine in this process, in the home the program left.
void PurchaseInHome(const std::string& home) {
  std::string cwd = fs::current_path().string();
  fs::current_path(home + "/app");
  EngineStartUp();
  ASSERT_EQ(IsPinKeyPresent(), 1) << "the working keys of key 2 are in the store";
  EXPECT_EQ(EnginePurchase(), 0);
  EXPECT_EQ(std::string(g_TranObj.szResultCode, 2), "00");
  EXPECT_EQ(Journal_GetCount(JOURNAL_TRANSACTION), 1);
  fs::current_path(cwd);
}

TEST(HomeSecrets, no_password_or_key_is_readable_outside_keys) {
  TempDir tmp;
  std::string home = tmp.path + "/home";
  std::string prov = MakeProvisioning(tmp.path);
  std::string make = "'" + SourceDir() + "/Tools/make-home' '" + home + "' '" + prov + "'";
  ASSERT_EQ(std::system(make.c_str()), 0);
  std::vector<Secret> secrets = Secrets(home);

  // As made: the passwords only in the owner-only import file; the host's profile
  // holds just what the host reads.
  EXPECT_EQ(ModeOf(home + "/appcfg/QELPOS.txt"), 0600u);
  std::istringstream profile(ReadFileBytes(home + "/hostsim/QELPOS.txt"));
  std::set<std::string> keys;
  for (std::string line; std::getline(profile, line);) keys.insert(line.substr(0, line.find('=')));
  EXPECT_EQ(keys, (std::set<std::string>{"ACQS._1.HOST.TID", "ACQS._1.HOST.MID", "ACQS._1.HOST.ETH._1.PORT",
                                         "ACQS._1.HOST.ETH._1.SSL"}));
  ExpectOnlyPrivateHolders(home, secrets, true);
  auto holders = Holders(home, secrets);
  EXPECT_EQ(holders["appcfg/QELPOS.txt"].size(), kPasswords.size()) << "each password, as text" << Describe(holders);

  // First start, key 2, a purchase.
  WriteFileBytes(tmp.path + "/host.script",
                 std::string("keys ") + kWorkingKeys[0] + " " + kWorkingKeys[1] + " " + kWorkingKeys[2] + "\n");
  HostSim host(home, {"--script", tmp.path + "/host.script"});
  ASSERT_FALSE(host.port().empty()) << ReadFileBytes(home + "/hostsim.out");
  PointTerminalAt(home + "/appcfg/QELPOS.txt", host.port());
  {
    TerminalProcess term("QELPOS", home);
    term.Start();
    ASSERT_TRUE(term.WaitReady()) << term.Output();
    ASSERT_TRUE(term.WaitOutput("DB size: 0 0 0 0 0\n")) << term.Output();
    ASSERT_NO_FATAL_FAILURE(RunTerminalManagement(term, host));
    term.Kill();
  }
  ASSERT_NO_FATAL_FAILURE(PurchaseInHome(home));
  std::vector<std::string> requests = host.Requests();
  ASSERT_GE(requests.size(), 4u);
  EXPECT_EQ(JsonField(requests[3], "mti"), "0200") << requests[3];
  EXPECT_NE(requests[3].find("\"pin_ok\":true"), std::string::npos) << requests[3];

  // Afterwards: the import file is gone and only keys/ holds a secret.
  EXPECT_FALSE(fs::exists(home + "/appcfg/QELPOS.txt"));
  EXPECT_TRUE(fs::exists(home + "/app/INTERNALCFG.XML"));
  ExpectOnlyPrivateHolders(home, secrets, false);
}

}  // namespace
