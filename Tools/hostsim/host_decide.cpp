// Decide: what the host answers. When verify (or a rule) has not set the code,
// the request is approved ("00") and the row of its request code adds what that
// kind of request gets; every reply then carries the same common fields.
#include <cstdio>
#include <cstdlib>

#include "host.h"
#include "host_crypto.h"
#include "host_parts.h"
#include "iran_system.h"
#include "request_codes.h"

namespace hostsim {

// The first row of the request's code and message type wins; a "" code stands
// for any code not listed before it.
const Host::Answer Host::kAnswers[] = {
    {kReqPurchase, "0200", &Host::Approve},
    {kReqBill, "0200", &Host::Approve},
    {kReqTopUp, "0200", &Host::Approve},
    {kReqVoucher, "0200", &Host::SellVoucher},
    {kReqBalance, "0100", &Host::Approve},
    {kReqVoucher, "0100", &Host::SellVoucher},
    {kReqReversal, "0420", &Host::Reverse},
    {kReqAdvice, "0220", &Host::Advise},
    {kReqKeyInjection, "0800", &Host::IssueKeys},
    {kReqParameters, "0800", &Host::SendParameters},
    {kReqShebaList, "0800", &Host::SendShebaList},
    {kReqShebaUpdate, "0800", &Host::ChooseSheba},
    {"", "0200", &Host::Approve},
    {"", "0100", &Host::Approve},
    {"", "0420", &Host::Reverse},
    {"", "0220", &Host::Advise},
    {"", "0800", nullptr},
};

namespace {

std::string LedgerKey(const Exchange& x) { return x.tid + "/" + x.request().Get(11); }

}  // namespace

Message Host::Decide(Exchange& x) {
  Message rep;
  if (x.code.empty()) {
    x.code = "00";
    for (const Answer& a : kAnswers) {
      if ((!a.req.empty() && a.req != x.req) || a.mti != x.mti) continue;
      if (a.answer) (this->*a.answer)(x, rep);
      break;
    }
  }
  ReplyFields(x, rep);
  return rep;
}

// The fields every reply carries: the message type + 10, fields 3, 4, 11, 24
// and 41 echoed, the host's date and time, the code.
void Host::ReplyFields(const Exchange& x, Message& rep) const {
  const Message& req = x.request();
  rep.mti = MtiText(MtiNumber(x.mti) + 10);
  for (int n : {3, 4, 11, 24, 41})
    if (req.Has(n)) rep.fields[n] = req.Get(n);
  if (x.req == kReqParameters) rep.fields[41] = profile_.tid;
  if (x.mti == "0800") rep.fields[42] = profile_.mid;
  char date[8], clock[8];
  std::strftime(date, sizeof date, "%m%d", &x.now);
  std::strftime(clock, sizeof clock, "%H%M%S", &x.now);
  rep.fields[13] = date;
  rep.fields[12] = clock;
  rep.fields[39] = x.code;
}

// A purchase or balance inquiry: a reference number; a purchase goes into the
// ledger, a balance inquiry gets the balance.
void Host::Approve(Exchange& x, Message& rep) {
  char rrn[16];
  std::snprintf(rrn, sizeof rrn, "%06d%06ld", x.now.tm_yday * 1000 + x.now.tm_hour * 10 + x.now.tm_min / 6,
                ++rrn_counter_ % 1000000);
  rep.fields[37] = rrn;
  if (x.mti == "0200") ledger_[LedgerKey(x)] = {x.request().Get(4), rrn, false, false};
  if (x.mti == "0100") rep.fields[54] = "1001364C" + profile_.balance;
}

// A top-up by voucher: approved, with the voucher's serial (70) and PIN (71).
void Host::SellVoucher(Exchange& x, Message& rep) {
  Approve(x, rep);
  const std::string rrn = rep.fields[37];
  rep.fields[48] = MakeTlv("70", "1234-5678-" + rrn.substr(6)) + MakeTlv("71", rrn.substr(2, 10) + "4321");
}

void Host::Reverse(Exchange& x, Message&) {
  auto it = ledger_.find(LedgerKey(x));
  if (it != ledger_.end()) it->second.reversed = true;
  x.ledger = it == ledger_.end() ? "unknown" : "reversed";
}

// An advice confirms its purchase, unless that was reversed ("25").
void Host::Advise(Exchange& x, Message&) {
  auto it = ledger_.find(LedgerKey(x));
  x.ledger = "unknown";
  if (it != ledger_.end() && it->second.reversed) {
    x.code = "25";
    x.ledger = "already reversed";
  } else if (it != ledger_.end()) {
    it->second.confirmed = true;
    x.ledger = "confirmed";
  }
}

// The terminal's working keys: MAC (45) and data (47) keys under the master key,
// PIN key (46) under the master PIN key, as hex.
void Host::IssueKeys(Exchange& x, Message& rep) {
  WorkingKeys k = KeysFor(x.tid);
  std::string hm = ToHex(TripleDesEcb(master_, k.mac, true));
  std::string hp = ToHex(TripleDesEcb(master_pin_, k.pin, true));
  std::string hd = ToHex(TripleDesEcb(master_, k.data, true));
  rep.fields[48] = MakeTlv("45", hm) + MakeTlv("46", hp) + MakeTlv("47", hd);
  Wipe(hm);
  Wipe(hp);
  Wipe(hd);
}

// The profile: the second header line (59), the merchant's name (50) and the
// PSP's (62) in the Iran System code page (50 and 62 as hex), the call centre
// (61) and the card reader (79).
void Host::SendParameters(Exchange&, Message& rep) {
  auto iran_hex = [](const std::string& utf8) {
    std::string b = Utf8ToIranSystem(utf8);
    return ToHex(b.substr(0, 127));
  };
  rep.fields[48] = MakeTlv("59", Utf8ToIranSystem(profile_.line2)) + MakeTlv("50", iran_hex(profile_.name)) +
                   MakeTlv("62", iran_hex(profile_.psp)) + MakeTlv("61", profile_.callcenter) +
                   MakeTlv("79", profile_.cardreader);
}

// The Sheba accounts (33): each its active flag, 26 characters and 14 blanks.
void Host::SendShebaList(Exchange&, Message& rep) {
  std::string list;
  for (size_t i = 0; i < profile_.sheba.size(); ++i) {
    list += (int(i) + 1 == profile_.sheba_active ? "1" : "0") + profile_.sheba[i] + std::string(14, ' ');
  }
  rep.fields[48] = MakeTlv("33", list);
}

// The account of tag 33 becomes the active one; one not listed gets "25".
void Host::ChooseSheba(Exchange& x, Message&) {
  std::string wanted = FindTlv(x.f48, "33").value_or("");
  x.code = "25";
  for (size_t i = 0; i < profile_.sheba.size(); ++i) {
    if (profile_.sheba[i] == wanted) {
      x.code = "00";
      profile_.sheba_active = int(i) + 1;
    }
  }
}

}  // namespace hostsim
