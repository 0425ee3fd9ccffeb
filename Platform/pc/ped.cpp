// The PIN device's MAC on the PC (see ped.h): DES-CBC under a provisioned test key
// of the slot, through OpenSSL.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>
#include <string.h>

#include <cctype>
#include <string>

#include "pc_internal.h"
#include "pc_text.h"
#include "ped.h"
#include "platform_log.h"

namespace {

// The 8-byte key of slot from home/keys/ped_mac_N.key (16 hex digits, blanks
// allowed): true when read.
bool load_slot_key(int slot, uint8_t key[8]) {
  std::string text;
  if (pc::read_whole_file(pc::home_path("keys/ped_mac_" + std::to_string(slot) + ".key"), text, 256) != 0) return false;
  int digits = 0;
  bool ok = true;
  for (size_t i = 0; i < text.size() && ok; ++i) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) continue;
    int v = pc::hex_digit(text[i]);
    // A character that is no hex digit, or a 17th digit, fails the whole file.
    ok = v >= 0 && digits < 16;
    if (!ok) break;
    // The high half comes first and overwrites the byte, then the low half is merged in: "3A"
    // gives 0x30, then 0x3A.
    if (digits % 2 == 0)
      key[digits / 2] = uint8_t(v << 4);
    else
      key[digits / 2] |= uint8_t(v);
    ++digits;
  }
  if (!text.empty()) explicit_bzero(&text[0], text.size());
  // Too few digits fail as well, and key may then be partly filled, so the caller wipes it on
  // failure too.
  return ok && digits == 16;
}

}  // namespace

// Chains the blocks from an all-zero start and returns the last cipher block as the MAC. mac is
// written only on success.
extern "C" int PedGetMac(int keyIndex, const uint8_t* data, int length, uint8_t mac[8]) {
  uint8_t key[8];
  if (data == nullptr || mac == nullptr || length < 1 || keyIndex < 0 || !load_slot_key(keyIndex, key)) {
    PC_LOG("PedGetMac slot %d, %d bytes: no MAC", keyIndex, length);
    explicit_bzero(key, sizeof key);
    return -1;
  }
  DES_key_schedule schedule;
  DES_set_key_unchecked(reinterpret_cast<const_DES_cblock*>(key), &schedule);
  uint8_t chain[8] = {0};
  for (int at = 0; at < length; at += 8) {
    // A short last block is filled up with zeros: with length 10 the second round mixes in data[8]
    // and data[9] and leaves the other six chain bytes as they are.
    for (int i = 0; i < 8; ++i) chain[i] ^= at + i < length ? data[at + i] : 0;
    DES_ecb_encrypt(reinterpret_cast<const_DES_cblock*>(chain), reinterpret_cast<DES_cblock*>(chain), &schedule,
                    DES_ENCRYPT);
  }
  memcpy(mac, chain, 8);
  explicit_bzero(chain, sizeof chain);
  explicit_bzero(&schedule, sizeof schedule);
  explicit_bzero(key, sizeof key);
  PC_LOG("PedGetMac slot %d, %d bytes: 0", keyIndex, length);
  return 0;
}
