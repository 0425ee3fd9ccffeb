// Request codes: the three digits that follow "14" at the start of field 62 of
// every request the terminal sends, naming what the request asks of the host.
// The host logs them as "req" and scripted rules match them ("req=996").
#pragma once

#include <string_view>

namespace hostsim {

inline constexpr std::string_view kReqPurchase = "200";      // 0200 purchase
inline constexpr std::string_view kReqBalance = "108";       // 0100 balance inquiry
inline constexpr std::string_view kReqBill = "280";          // 0200 bill payment
inline constexpr std::string_view kReqVoucher = "282";       // 0200 top-up by voucher (charge PIN in the reply)
inline constexpr std::string_view kReqTopUp = "284";         // 0200 direct top-up of a mobile number
inline constexpr std::string_view kReqReversal = "400";      // 0420 reversal
inline constexpr std::string_view kReqAdvice = "215";        // 0220 advice
inline constexpr std::string_view kReqKeyInjection = "996";  // 0800 working keys, MAC under the master key
inline constexpr std::string_view kReqParameters = "995";    // 0800 parameter download
inline constexpr std::string_view kReqShebaList = "972";     // 0800 Sheba account list
inline constexpr std::string_view kReqShebaUpdate = "973";   // 0800 choice of the active Sheba account

}  // namespace hostsim
