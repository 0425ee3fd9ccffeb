// Helpers for tests of the configuration store: a device key of the tests' own,
// the store opened afresh in the working directory, and a check that a file does
// not hold a secret in any of the forms a leak would take.
#pragma once

#include <string>

class TempHome;

// Writes keys/device.key (64 hexadecimal digits) into the home.
void ProvideDeviceKey(const TempHome& home);
// Opens INTERNALCFG.XML of the working directory (no import), as a new start would.
void ReopenStore();
// The value of key as stored (its whole length), or "<absent>".
std::string StoredValue(const char* key);
// True when bytes hold secret raw or as upper- or lower-case hexadecimal.
bool HoldsSecret(const std::string& bytes, const std::string& secret);
