// The PIN device's MAC and the PPP link check (see PedMac.h).
#include "PedMac.h"

#include <stdint.h>
#include <string.h>

#include "HexBcd.h"
#include "ped.h"

// The terminal parameter record and the PPP calls belong to the older
// communication library: where it is not linked in, the PIN device's default key
// slot is used and no PPP link is up.
extern uint8_t stPosParam[] __attribute__((weak));
extern "C" int PPPCheck(int device) __attribute__((weak));

namespace {

const int kPinDeviceKeyFlagOffset = 173;
const int kKeySlotFlagged = 3;
const int kKeySlotDefault = 8;
const int kPppModemDevice = 4;

int KeySlot(void) {
  return stPosParam != NULL && stPosParam[kPinDeviceKeyFlagOffset] == '1' ? kKeySlotFlagged : kKeySlotDefault;
}

}  // namespace

int CalcPosMacPed(const unsigned char* data, int length, char* output) {
  if (output == NULL) return 1;
  output[0] = '\0';
  if (data == NULL || length < 0) return 1;
  unsigned char folded[8] = {0};
  for (int i = 0; i < length; ++i) folded[i % 8] ^= data[i];
  char text[17];
  BytesToHexText(text, folded, 8);
  int slot = KeySlot();
  unsigned char mac[8];
  int result = 1;
  if (PedGetMac(slot, (const uint8_t*)text, 8, mac) == 0) {
    for (int i = 0; i < 8; ++i) mac[i] ^= (unsigned char)text[8 + i];
    unsigned char second[8];
    if (PedGetMac(slot, mac, 8, second) == 0) {
      char hex[17];
      BytesToHexText(hex, second, 8);
      memcpy(output, hex, 8);
      output[8] = '\0';
      result = 0;
    }
    explicit_bzero(second, sizeof second);
  }
  explicit_bzero(mac, sizeof mac);
  explicit_bzero(folded, sizeof folded);
  return result;
}

int PppLinkCheck(void) { return PPPCheck != NULL ? PPPCheck(kPppModemDevice) : -1; }
