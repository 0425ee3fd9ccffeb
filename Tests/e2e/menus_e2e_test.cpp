// The shell's menus in the kit driver, a real process driven over its control
// channel, with the host simulator on loopback where they reach the host: the
// exit menu's two ways out (exit statuses 3 and 0, with their tones), the host
// address, port and secure-connection settings reached from the manager menu and
// used by the next connection (plain TCP, then verified TLS), and the Sheba page
// whose choice the host approves or refuses. Screenshots are kept for a person
// to look at (<build>/Tests/e2e-screens).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "VisualText.h"
#include "config.h"
#include "frame_items.h"
#include "hostsim_process.h"
#include "receipt_home.h"
#include "screen_keys.h"
#include "temp_home.h"
#include "terminal_process.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

std::string KeepDir() {
  std::string dir = BuildDir() + "/Tests/e2e-screens";
  fs::create_directories(dir);
  return dir;
}

void Screenshot(TerminalProcess& t, const std::string& name) {
  ASSERT_EQ(t.Command("screenshot " + name).substr(0, 2), "OK");
  fs::copy_file(t.path("screens/" + name), KeepDir() + "/" + name, fs::copy_options::overwrite_existing);
}

// One command to the simulator running for home.
std::string HostCommand(const std::string& home, const std::string& line) {
  std::string cmd = "'" + BuildDir() + "/Tools/hostsim/hostsim' --home '" + home + "' --command '" + line + "'";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

void AppendImport(const std::string& home, const std::string& lines) {
  FILE* f = fopen((home + "/appcfg/QELPOS.txt").c_str(), "a");
  ASSERT_NE(f, nullptr);
  fputs(lines.c_str(), f);
  fclose(f);
}

// Waits for a frame newer than afterSeq whose last picture is picture.
Frame WaitTop(TerminalProcess& t, const std::string& picture, unsigned long afterSeq, int timeoutMs = 20000) {
  Frame f;
  for (auto end = Clock::now() + std::chrono::milliseconds(timeoutMs); Clock::now() < end;) {
    f = ParseFrame(t.Command("frame"));
    std::vector<FrameItem> pictures = f.pictures();
    if (f.seq > afterSeq && !pictures.empty() && pictures.back().file == picture) return f;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ADD_FAILURE() << picture << " not shown; last frame " << t.Command("frame");
  return f;
}

// Waits for a frame newer than afterSeq that shows picture anywhere.
void WaitShows(TerminalProcess& t, const std::string& picture, unsigned long afterSeq) {
  for (auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end;) {
    Frame f = ParseFrame(t.Command("frame"));
    if (f.seq > afterSeq)
      for (const FrameItem& p : f.pictures())
        if (p.file == picture) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ADD_FAILURE() << picture << " not shown; last frame " << t.Command("frame");
}

// Presses key and waits until picture is the top picture of a newer frame.
Frame Press(TerminalProcess& t, const std::string& key, const std::string& picture) {
  unsigned long seq = FrameSeqOf(t);
  EXPECT_EQ(t.Command("key " + key), "OK");
  return WaitTop(t, picture, seq);
}

void Start(TerminalProcess& t, const std::vector<std::string>& args) {
  t.SetExecutable("Tests/driver/kit_driver", args);
  t.Start();
  ASSERT_TRUE(t.WaitReady()) << t.Output();
}

// The store the program left in its home.
std::string StoredIn(TerminalProcess& t, const char* key) {
  std::string cwd = fs::current_path().string();
  fs::current_path(t.path("app"));
  InitializeConfig("INTERNALCFG.XML", nullptr, nullptr);
  char value[128];
  memset(value, 0, sizeof value);
  int n = GetCfgData(key, value, sizeof value);
  fs::current_path(cwd);
  return n < 0 ? "<missing>" : value;
}

const std::string kExit = "../images/Exit.png";

TEST(MenusE2e, the_exit_menu_restarts_with_status_3_and_ends_with_status_0) {
  struct Case {
    std::vector<std::string> actions;
    int status;
    bool returned;  // the menu came back (RESULT printed) instead of ending
  } cases[] = {
      {{"key 1"}, 3, false},
      {{"touch 155 150", "touch 149 150"}, 3, false},
      {{"key 2"}, 0, false},
      {{"touch 155 150", "touch 200 150"}, 0, false},
      {{"touch 155 150", "key esc"}, 0, true},
  };
  bool shot = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.actions.back());
    TerminalProcess term;
    Start(term, {"exit-menu"});
    WaitTop(term, kExit, 0);
    if (!shot) {
      Screenshot(term, "exit_menu.png");
      shot = true;
    }
    for (const std::string& a : c.actions) {
      ASSERT_EQ(term.Command(a), "OK");
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // The tones play for 1150 ms before the end: the last record seen then.
    std::string tones;
    while (term.Running()) {
      std::string now = term.Command("tones");
      if (now.rfind("[", 0) == 0) tones = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(term.WaitExit(), c.status) << term.Output();
    EXPECT_EQ(term.Output().find("RESULT 0") != std::string::npos, c.returned) << term.Output();
    const std::string falling = "{\"freq\":4000,\"ms\":400},{\"freq\":3000,\"ms\":400},{\"freq\":2500,\"ms\":350}]";
    if (c.returned)
      EXPECT_EQ(tones.find("\"freq\":4000"), std::string::npos) << tones;
    else
      EXPECT_TRUE(tones.size() >= falling.size() &&
                  tones.compare(tones.size() - falling.size(), falling.size(), falling) == 0)
          << tones;
  }
}

const std::string kManager = "../images/ManagerMenu.png", kSettings = "../images/Settingmenu.png",
                  kIp = "../images/IPmenu.png", kPort = "../images/Portmenu.png", kSsl = "../images/sslmenu.png",
                  kMarker = "../images/AP.png", kDone = "../images/Msg_Trans_ok.png";

// Types text into the edit field; '.' comes from the symbol map (mode, 0, mode).
void TypeField(TerminalProcess& t, const std::string& text) {
  for (char c : text) {
    if (c == '.') {
      PressKeyOn(t, "mode");
      PressKeyOn(t, "0");
      PressKeyOn(t, "mode");
    } else {
      PressKeyOn(t, std::string(1, c));
    }
  }
}

// From the manager menu: settings item n (1 address, 2 port, 3 secure connection).
void OpenSetting(TerminalProcess& t, int n, const std::string& picture) {
  Press(t, "1", kSettings);
  unsigned long seq = FrameSeqOf(t);
  ASSERT_EQ(t.Command("key " + std::to_string(n)), "OK");
  // The edit fields draw their box over the setting's picture.
  WaitShows(t, picture, seq);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
}

void EditPort(TerminalProcess& t, const std::string& old, const std::string& port) {
  OpenSetting(t, 2, kPort);
  for (size_t i = 0; i < old.size(); ++i) PressKeyOn(t, "back");
  TypeField(t, port);
  Press(t, "enter", kManager);
}

// Switches the secure connection from its current state: shows it, screenshot,
// then Up (on) or Down (off) and back to the manager menu.
void SwitchSsl(TerminalProcess& t, bool shownOn, bool on, const std::string& shot) {
  OpenSetting(t, 3, kMarker);
  Frame f = ParseFrame(t.Command("frame"));
  EXPECT_NE(f.find_text(ToVisualText(shownOn ? "ارتباط امن : فعال" : "ارتباط امن : غیرفعال")), nullptr);
  Screenshot(t, shot);
  Frame done = Press(t, on ? "up" : "down", kDone);
  t.Command("key enter");
  WaitTop(t, kManager, done.seq);
}

// Key injection from the manager menu ('3'): true when host logged it and the
// manager menu came back.
bool InjectKeys(TerminalProcess& t, HostSim& host) {
  size_t before = host.Requests().size();
  EXPECT_EQ(t.Command("key 3"), "OK");
  for (auto end = Clock::now() + std::chrono::seconds(30); Clock::now() < end;) {
    std::vector<std::string> r = host.Requests();
    if (r.size() > before) {
      unsigned long seq = FrameSeqOf(t);
      WaitTop(t, kManager, seq);
      return JsonField(r.back(), "req") == "996" && r.back().find("\"mac_ok\":true") != std::string::npos;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TEST(MenusE2e, host_address_port_and_secure_connection_set_in_the_manager_menu_reach_the_next_connection) {
  InitTextMutex();
  TerminalProcess term;
  AppendImport(term.home(), "TMS_ZORVA.HOST.TCP.IP=NONE\nTMS_ZORVA.HOST.TCP.PORT=none\nACQS._1.HOST.ETH._1.SSL=Y\n");
  HostSim plain(term.home(), {"--plain"});
  ASSERT_FALSE(plain.port().empty()) << ReadFileBytes(term.path("hostsim.out"));
  Start(term, {"manager-menu"});
  term.Command("timescale 4");
  WaitTop(term, kManager, 0);

  // Address and port typed into fields that start empty ("NONE").
  OpenSetting(term, 1, kIp);
  TypeField(term, "127.0.0.1");
  Press(term, "enter", kManager);
  EditPort(term, "", plain.port());
  // Secure connection off: the simulator answers plain TCP only.
  SwitchSsl(term, true, false, "ssl_on.png");
  EXPECT_TRUE(InjectKeys(term, plain)) << term.Output() << ReadFileBytes(term.path("hostsim.out"));

  // On again, against a simulator that speaks TLS only: the certificate is
  // verified against the home's test CA.
  // Its own control socket, and a fresh file for the line that names its port.
  fs::rename(term.path("hostsim.out"), term.path("hostsim_plain.out"));
  HostSim tls(term.home(), {"--tls", "--control", term.path("hostsim_tls.sock")});
  ASSERT_FALSE(tls.port().empty());
  ASSERT_NE(tls.port(), plain.port());
  SwitchSsl(term, false, true, "ssl_off.png");
  EditPort(term, plain.port(), tls.port());
  EXPECT_TRUE(InjectKeys(term, tls)) << term.Output();
  ASSERT_EQ(term.Command("key esc"), "OK");
  ASSERT_EQ(term.WaitExit(), 0) << term.Output();
  EXPECT_NE(term.Output().find("RESULT 0"), std::string::npos);

  EXPECT_EQ(StoredIn(term, "TMS_ZORVA.HOST.TCP.IP"), "127.0.0.1");
  EXPECT_EQ(StoredIn(term, "TMS_ZORVA.HOST.TCP.PORT"), tls.port());
  EXPECT_EQ(StoredIn(term, "ACQS._1.HOST.ETH._1.SSL"), "Y");
}

TEST(MenusE2e, toggle_pictures_show_the_state_they_are_given) {
  InitTextMutex();
  struct Case {
    std::vector<std::string> args;
    std::string picture;
    const char* text;
    int markerY;
    int result;  // after Esc
    const char* shot;
  } cases[] = {
      {{"key-sound-screen", "1"}, "../images/Keyboard_Sound.png", "صدای صفحه کلید: فعال", 90, 22, "key_sound_on.png"},
      {{"key-sound-screen", "2"},
       "../images/Keyboard_Sound.png",
       "صدای صفحه کلید : غیرفعال",
       132,
       22,
       "key_sound_off.png"},
      {{"receipt-toggle", "1", "2"}, "../images/Receipt2Setting.png", "رسید دوم : فعال", 90, 3, "receipt2_on.png"},
      {{"receipt-toggle", "2", "3"},
       "../images/ReceiptBillSetting.png",
       "رسیددوم قبض: غیرفعال",
       132,
       3,
       "receipt_bill_off.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    TerminalProcess term;
    Start(term, c.args);
    Frame f = WaitTop(term, kMarker, 0);
    EXPECT_EQ(f.pictures().front().file, c.picture);
    EXPECT_EQ(f.pictures().back().y, c.markerY);
    EXPECT_NE(f.find_text(ToVisualText(c.text)), nullptr);
    Screenshot(term, c.shot);
    ASSERT_EQ(term.Command("key esc"), "OK");
    ASSERT_EQ(term.WaitExit(), 0);
    EXPECT_NE(term.Output().find("RESULT " + std::to_string(c.result)), std::string::npos) << term.Output();
  }
}

const std::string kSheba = "../images/Account_Menu.png";
const char* kParsian = "IR820540102680020817909002";
const char* kMelli = "IR050170000000123456789012";

TEST(MenusE2e, a_sheba_choice_is_sent_with_its_account_and_stored_only_when_the_host_approves) {
  InitTextMutex();
  TerminalProcess term;
  AppendImport(term.home(), std::string("SHEBA.COUNT=2\nSHEBA.ACTIVE=1\nSHEBA._1.ID=") + kParsian + "\nSHEBA._2.ID=" +
                                kMelli + "\nSHEBA._3.ID=0\nSHEBA._4.ID=0\nSHEBA._5.ID=0\nSHEBA._6.ID=0\n");
  HostSim host(term.home());
  ASSERT_FALSE(host.port().empty()) << ReadFileBytes(term.path("hostsim.out"));
  PointTerminalAt(term.path("appcfg/QELPOS.txt"), host.port());
  // The host lists the first account only: the second is refused.
  ASSERT_NE(HostCommand(term.home(), "sheba clear").find("ok"), std::string::npos);
  ASSERT_NE(HostCommand(term.home(), std::string("sheba ") + kParsian + " active").find("ok"), std::string::npos);

  struct Case {
    const char* name;
    const char* hostAdds;  // an account the host lists from now on
    const char* code;      // the host's answer
    const char* active;    // SHEBA.ACTIVE afterwards
  } cases[] = {
      {"refused", nullptr, "25", "1"},
      {"approved", kMelli, "00", "2"},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.hostAdds) {
      ASSERT_NE(HostCommand(term.home(), std::string("sheba ") + c.hostAdds).find("ok"), std::string::npos);
    }
    TerminalProcess run("QELPOS", term.home());
    // Working keys first (the exchange is MACed under them).
    Start(run, {"sheba-menu", first ? "inject" : ""});
    run.Command("timescale 4");
    Frame page = WaitTop(run, kMarker, 0, 40000);
    std::vector<std::string> lines = page.text_strings();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Visual("پارسیانIR820***09002"));
    EXPECT_EQ(lines[1], Visual("ملیIR050***89012"));
    if (first) Screenshot(run, "sheba_page.png");
    first = false;

    size_t before = host.Requests().size();
    ASSERT_EQ(run.Command("key 2"), "OK");
    for (auto end = Clock::now() + std::chrono::seconds(30); Clock::now() < end && host.Requests().size() == before;)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<std::string> requests = host.Requests();
    ASSERT_GT(requests.size(), before);
    const std::string& r = requests.back();
    EXPECT_EQ(JsonField(r, "req"), "973");
    // Tag 33 with the length 0x1A and the chosen account's 26 characters.
    EXPECT_NE(JsonField(r, "f48").find(std::string("331A") + kMelli), std::string::npos) << r;
    EXPECT_NE(r.find(std::string("\"code\":\"") + c.code + "\""), std::string::npos) << r;
    for (int i = 0; i < 60 && run.Running(); ++i) {
      run.Command("key enter");
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(run.WaitExit(), 0) << run.Output();
    EXPECT_NE(run.Output().find("RESULT 50"), std::string::npos) << run.Output();
    EXPECT_EQ(StoredIn(run, "SHEBA.ACTIVE"), c.active);
  }
}

}  // namespace
