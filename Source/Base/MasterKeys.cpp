// Master keys come from the terminal's provisioning, never from the program.
#include "MasterKeys.h"

#include <string.h>

#include "keys.h"

uint8_t MasterKey[16];
uint8_t MasterKey_Pin[16];

int LoadMasterKeys(void) {
  memset(MasterKey, 0, sizeof MasterKey);
  memset(MasterKey_Pin, 0, sizeof MasterKey_Pin);
  int mac = sys_get_master_key(0, MasterKey);
  int pin = sys_get_master_key(1, MasterKey_Pin);
  return mac == 0 && pin == 0 ? 0 : -1;
}
