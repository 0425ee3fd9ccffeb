// The purchase request the reply fuzz targets answer (0200, trace 000123,
// terminal 12345678), and a store holding the MAC working key the seed replies
// were made under (hostsim with its working keys set to these), so a seed's MAC
// verifies and the fuzzer starts from replies the terminal takes.
#pragma once

#include <stdlib.h>
#include <string.h>

#include "TranObj.h"
#include "config.h"
#include "fuzz_home.h"

namespace fuzz {

inline const unsigned char kMacKey[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                          0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

inline void MakePurchaseRequest(TranObj* t, int nCommType) {
  static const unsigned char bitmap[8] = {0x70, 0x38, 0x05, 0x80, 0x20, 0x81, 0x90, 0x05};
  memset(t, 0, sizeof *t);
  t->TransType = TRANS_PURCHASE;
  t->nCommType = nCommType;
  IsoFieldBuffers& f = t->IsoFields;
  strcpy(f.szMsgCode, "0200");
  memcpy(f.ucBitMap, bitmap, 8);
  strcpy(f.szPan, "5894631234567890");
  strcpy(f.szProcCode, "000000");
  strcpy(f.szAmount, "000000050000");
  strcpy(f.szTraceNo, "000123");
  strcpy(f.szTermId, "12345678");
  memcpy(t->szResultCode, "-3", 2);
}

// A terminal home whose store holds the MAC working key.
inline void MakeKeyedHome(const char* name) {
  MakeHome(name);
  if (InitializeConfig("INTERNALCFG.XML", nullptr, nullptr) != 0) abort();
  if (PutCfgData("TERMINAL.SEC_M", kMacKey, sizeof kMacKey) != 0) abort();
}

}  // namespace fuzz
