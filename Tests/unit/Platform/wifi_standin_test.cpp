// The Wi-Fi stand-in: scans answer from provisioning or from the control channel,
// connection results are scripted, every call is recorded and no password is.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "pc_internal.h"
#include "temp_home.h"
#include "wifi.h"

namespace {

// Both layout checks run at compile time, so a changed field or padding in the struct stops the
// build.
static_assert(sizeof(WifiScanEntry) == 128, "scan entries are 128 bytes");
static_assert(offsetof(WifiScanEntry, signal) == 124, "the signal is at byte 124");

// Returns the networks found as "name:signal" joined by commas. count goes in as the room in the
// list and comes back as the number of entries filled; capacity must not exceed the 16 entries of
// list.
std::string Scan(int capacity, int* result = nullptr) {
  WifiScanEntry list[16];
  // Filled with a non-zero pattern so that a name left without its terminator, or a signal never
  // written, shows up in the result instead of passing as zero.
  std::memset(list, 0x55, sizeof list);
  int count = capacity;
  int r = wifi_scan_ssid(list, &count);
  if (result) *result = r;
  std::string out;
  for (int i = 0; i < count; ++i)
    out += (i ? "," : "") + std::string(list[i].name) + ":" + std::to_string(list[i].signal);
  return out;
}

TEST(WifiStandIn, scans_find_the_provisioned_networks_until_the_channel_sets_others) {
  TempHome home;  // WIFI=QELNET:80,Office:45
  int r = -9;
  EXPECT_EQ(Scan(10, &r), "QELNET:80,Office:45");
  EXPECT_EQ(r, 0);
  EXPECT_EQ(Scan(1), "QELNET:80") << "no more than the capacity";
  EXPECT_EQ(pc::control_dispatch("wifi scan"), "QELNET:80,Office:45");

  // The space inside "Home Net" belongs to the name, while the one after the comma is dropped.
  EXPECT_EQ(pc::control_dispatch("wifi scan Home Net:70, Cafe:20"), "OK");
  EXPECT_EQ(Scan(10), "Home Net:70,Cafe:20");
  // A lone "-" means no networks, both when setting the list and when the channel reports it.
  EXPECT_EQ(pc::control_dispatch("wifi scan -"), "OK");
  EXPECT_EQ(Scan(10), "");
  EXPECT_EQ(pc::control_dispatch("wifi scan"), "-");
  // Refused are an entry without a colon, an empty name, a signal that is not a number, a name of
  // 100 letters, and a missing or unknown subcommand.
  for (const std::string& bad :
       {std::string("wifi scan nocolon"), std::string("wifi scan :5"), std::string("wifi scan a:b"),
        "wifi scan " + std::string(100, 'n') + ":1", std::string("wifi"), std::string("wifi fly")})
    EXPECT_EQ(pc::control_dispatch(bad).rfind("ERR", 0), 0u) << bad;

  int count = 0;
  WifiScanEntry one;
  EXPECT_LT(wifi_scan_ssid(&one, &count), 0) << "no room";
  EXPECT_LT(wifi_scan_ssid(nullptr, &count), 0);
  EXPECT_LT(wifi_scan_ssid(&one, nullptr), 0);
}

TEST(WifiStandIn, calls_are_recorded_and_connection_results_scripted_without_passwords) {
  TempHome home;
  // The whole call list is compared below, so calls recorded earlier must be cleared first.
  ASSERT_EQ(pc::control_dispatch("wifi calls clear"), "OK");
  // Replaces the two provisioned networks with one, which is why the recorded scan says found 1.
  // Setting the list through the channel is not itself recorded as a call.
  ASSERT_EQ(pc::control_dispatch("wifi scan QELNET:80"), "OK");
  EXPECT_EQ(wifi_power_control_force(1), 0);
  Scan(10);
  WifiConnectRequest req;
  std::memset(&req, 0, sizeof req);
  req.enable = 1;
  req.security = 2;
  req.signal = 80;
  std::strcpy(req.ssid, "QELNET");
  std::strcpy(req.password, "secret-pw");
  EXPECT_EQ(wifi_connect_ssid(&req), 0);
  ASSERT_EQ(pc::control_dispatch("wifi connect-result 7"), "OK");
  EXPECT_EQ(wifi_connect_ssid(&req), 7);
  // A null request gives -1 and not the scripted 7, and is recorded with its result alone, as
  // there is no request to take the other fields from.
  EXPECT_EQ(wifi_connect_ssid(nullptr), -1);
  EXPECT_EQ(wifi_disconnect(), 0);
  std::string calls = pc::control_dispatch("wifi calls");
  EXPECT_EQ(calls,
            "[{\"call\":\"power\",\"on\":1},{\"call\":\"scan\",\"capacity\":10,\"found\":1},"
            "{\"call\":\"connect\",\"ssid\":\"QELNET\",\"security\":2,\"signal\":80,\"result\":0},"
            "{\"call\":\"connect\",\"ssid\":\"QELNET\",\"security\":2,\"signal\":80,\"result\":7},"
            "{\"call\":\"connect\",\"result\":-1},{\"call\":\"disconnect\"}]");
  EXPECT_EQ(calls.find("secret"), std::string::npos);
  // Sets the scripted result back to success, so that 7 does not carry over into later connects.
  pc::control_dispatch("wifi connect-result 0");
}

}  // namespace
