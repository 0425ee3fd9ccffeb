// What the host communication layer has recorded, for the platform's tests and
// tools: a PC has no modem and no GPRS access point, so their settings are only
// kept, and this is where they can be read back.
#pragma once

#include <string>

#include "comms.h"

namespace pc::comms {

// The access point name of the last Comms_Initialize ("" after Comms_Deinitialize).
std::string apn();

// The last record given to Comms_SetModemParameter; false when none was given.
bool modem_parameters(CommModemParams& out);

// The CA file a TLS key name selects: <home>/keys/<name>.pem; "" when the name is
// empty, holds a character other than letters, digits, '_', '-' and '.', or
// starts with '.' (so a name can never reach outside home/keys).
std::string ca_file_for(const std::string& key_name);

// How many TLS client contexts have been built since the program started (one
// per CA file content; connects in between reuse it).
unsigned tls_contexts_built();

}  // namespace pc::comms
