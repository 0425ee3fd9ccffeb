// The PIN device's MAC and the PPP link check (see PedMac.h).
#include "PedMac.h"

#include <stdint.h>
#include <string.h>

#include "HexBcd.h"
#include "PosParam.h"
#include "ped.h"
#include "ppp.h"

namespace {

const int kKeySlotFlagged = 3;
const int kKeySlotDefault = 8;

int KeySlot(void) { return stPosParam.cPinKeyFlag == '1' ? kKeySlotFlagged : kKeySlotDefault; }

}  // namespace

int CalcPosMacPed(const unsigned char* data, int length, char* output) {
  if (output == NULL) return 1;
  // Emptied before the argument checks, so a refusal and a device failure both leave an empty
  // string.
  output[0] = '\0';
  if (data == NULL || length < 0) return 1;
  unsigned char folded[8] = {0};
  // A short tail needs no padding step, since XOR with zero changes nothing: with 10 bytes, bytes
  // 8 and 9 fold onto 0 and 1.
  for (int i = 0; i < length; ++i) folded[i % 8] ^= data[i];
  char text[17];
  BytesToHexText(text, folded, 8);
  int slot = KeySlot();
  unsigned char mac[8];
  int result = 1;
  if (PedGetMac(slot, (const uint8_t*)text, 8, mac) == 0) {
    // The first pass covered text[0..7]; the other half of the 16 characters enters here.
    for (int i = 0; i < 8; ++i) mac[i] ^= (unsigned char)text[8 + i];
    unsigned char second[8];
    if (PedGetMac(slot, mac, 8, second) == 0) {
      char hex[17];
      BytesToHexText(hex, second, 8);
      // Eight characters carry only the first 4 bytes of second.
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

int PppLinkCheck(void) { return PPPCheck(PPP_DEV_MODEM); }
