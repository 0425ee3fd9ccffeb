// The MAC key of a request in the earlier release: the provisioned master key for
// key injection and for the parameter download, the MAC working key for every
// other request.
#include <string.h>

#include "MasterKeys.h"
#include "PacketExchange.h"
#include "TranObj.h"
#include "config.h"

void GetRequestMacKey(int transType, unsigned char* key) {
  memset(key, 0, 17);
  if (transType == TRANS_KEY_INJECTION || transType == TRANS_GET_PARAM) {
    memcpy(key, MasterKey, 16);
  } else {
    GetCfgData("TERMINAL.SEC_M", key, 17);
  }
}
