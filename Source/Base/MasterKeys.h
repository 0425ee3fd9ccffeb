// The two master keys of the terminal, loaded from provisioning at start-up.
#pragma once

#include <stdint.h>

extern uint8_t MasterKey[16];      // MAC and data working keys arrive under it
extern uint8_t MasterKey_Pin[16];  // the PIN working key arrives under it

// Loads both keys; 0 when both were found, -1 otherwise (missing keys stay zero).
int LoadMasterKeys(void);
