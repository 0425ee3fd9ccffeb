// The MAC key of a request: the provisioned master key for key injection (the
// working keys are not known yet), the MAC working key for every other request.
#include <string.h>

#include "MasterKeys.h"
#include "PacketExchange.h"
#include "TranObj.h"
#include "config.h"

void GetRequestMacKey(int transType, unsigned char* key) {
  memset(key, 0, 17);
  if (transType == TRANS_KEY_INJECTION) {
    memcpy(key, MasterKey, 16);
  } else {
    GetCfgData("TERMINAL.SEC_M", key, 17);
  }
}
