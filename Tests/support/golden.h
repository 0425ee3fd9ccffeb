// The golden messages of Tests/golden (its README says what each is) and the
// test keys they were made under, as 32 hex digits.
#pragma once

#include <string>

namespace golden {

inline const char kMasterKey[] = "A5B4212523F187DAB617AFDB46754F82";
inline const char kMasterPinKey[] = "C77D3FA42D872A64298F61401055E639";
inline const char kMacKey[] = "1032547698BADCFEEFCDAB8967452301";
inline const char kPinKey[] = "0123456789ABCDEFFEDCBA9876543210";
inline const char kDataKey[] = "FEDCBA98765432100123456789ABCDEF";

inline const char kPurchase[] = "purchase_0200.bin";           // the request, without its MAC
inline const char kApproval[] = "approval_0210.bin";           // hostsim's approval of it, MAC under kMacKey
inline const char kKeyInjection[] = "key_injection_0810.bin";  // hostsim's keys, MAC under kMasterKey

// The bytes of Tests/golden/name ("" when missing).
std::string Read(const std::string& name);
// 32 hex digits as the 16 key bytes.
std::string Key(const char* hex);

}  // namespace golden
