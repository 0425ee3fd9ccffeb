// Network interfaces stand-in: "eth0" and "wlan0" are up and running with
// 127.0.0.1 (the loopback that the hosts of tests listen on) until "netif NAME
// FLAGS ADDRESS" sets them (FLAGS a number such as 0x41; ADDRESS dotted, "none"
// for an interface without an address, which then fails with errno 99), or "netif
// NAME absent" removes one (errno 19).
#include "netif.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "pc_internal.h"
#include "pc_private.h"
#include "pc_text.h"

namespace pc {
namespace {

struct Interface {
  int flags = NETIF_FLAG_UP | NETIF_FLAG_RUNNING;
  std::optional<uint32_t> address = htonl(0x7F000001u);
};

struct Netifs {
  std::mutex mutex;
  std::map<std::string, Interface> table{{"eth0", {}}, {"wlan0", {}}};
};

Netifs& netifs() {
  static Netifs* n = new Netifs;
  return *n;
}

}  // namespace

void register_netif_verbs() {
  control_register("netif", [](const std::string& args) -> std::string {
    std::vector<std::string> words = split_list(args, ' ');
    Netifs& n = netifs();
    std::lock_guard<std::mutex> lock(n.mutex);
    if (words.size() == 2 && words[1] == "absent") {
      n.table.erase(words[0]);
      return "OK";
    }
    if (words.size() != 3) return "ERR usage: netif NAME FLAGS ADDRESS|none | netif NAME absent";
    char* end = nullptr;
    long flags = std::strtol(words[1].c_str(), &end, 0);
    if (*end != 0) return "ERR flags: " + words[1];
    if (n.table.count(words[0]) == 0 && (n.table.size() >= 8 || words[0].size() > 15))
      return "ERR at most 8 interfaces of up to 15 characters";
    Interface i;
    i.flags = int(flags);
    if (words[2] == "none") {
      i.address.reset();
    } else {
      in_addr a;
      if (inet_pton(AF_INET, words[2].c_str(), &a) != 1) return "ERR address: " + words[2];
      i.address = a.s_addr;
    }
    n.table[words[0]] = i;
    return "OK";
  });
}

}  // namespace pc

extern "C" {

int netif_get_flags(const char* name, int* flags) {
  pc::Netifs& n = pc::netifs();
  std::lock_guard<std::mutex> lock(n.mutex);
  auto i = name ? n.table.find(name) : n.table.end();
  if (flags == nullptr || i == n.table.end()) {
    errno = ENODEV;
    return -1;
  }
  *flags = i->second.flags;
  return 0;
}

int netif_get_ipaddr(const char* name, uint32_t* address) {
  pc::Netifs& n = pc::netifs();
  std::lock_guard<std::mutex> lock(n.mutex);
  auto i = name ? n.table.find(name) : n.table.end();
  if (address == nullptr || i == n.table.end()) {
    errno = ENODEV;
    return -1;
  }
  if (!i->second.address) {
    errno = EADDRNOTAVAIL;
    return -1;
  }
  *address = *i->second.address;
  return 0;
}

}  // extern "C"
