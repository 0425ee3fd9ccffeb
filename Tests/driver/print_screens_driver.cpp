// Kit screens of the journal screens, the information screens and the
// configuration printouts, over the journal and store of the driver's home.
//   journal-totals                    ShowJournalTotals; RESULT the key that ended the panel
//   journal-panel PC PS CC CS BC BS   ShowTotalsPanel with these counts and sums
//   journal-browse [TOTAL]            BrowseTransactions (TOTAL 0 by default, as the idle down key)
//   journal-browse-type TYPE [TOTAL]  BrowseTransType
//   journal-detail N TOTAL            ShowTransDetailIndexed on the newest journal record; RESULT 1, 0 or -1
//   merchant-info                     ShowMerchantInfo
//   support-info                      ShowSupportInfo
//   config-printout OLD_TID OLD_MID   PrintConfigSuccess (then the footer printout)
//   device-settings                   PrintDeviceSettings (then the footer printout)
#include <stdlib.h>

#include "ConfigPrintout.h"
#include "InfoScreens.h"
#include "JournalScreens.h"
#include "RecordFiles.h"
#include "TranObj.h"
#include "kit_driver.h"

namespace {

int IntArg(const std::vector<std::string>& args, size_t i, int fallback) {
  return i < args.size() ? atoi(args[i].c_str()) : fallback;
}
long long LongArg(const std::vector<std::string>& args, size_t i) {
  return i < args.size() ? strtoll(args[i].c_str(), nullptr, 10) : 0;
}
const char* TextArg(const std::vector<std::string>& args, size_t i) { return i < args.size() ? args[i].c_str() : ""; }

KitScreenResult JournalTotals(const std::vector<std::string>&) { return {ShowJournalTotals(), ""}; }

KitScreenResult JournalPanel(const std::vector<std::string>& a) {
  return {
      ShowTotalsPanel(IntArg(a, 0, 0), LongArg(a, 1), IntArg(a, 2, 0), LongArg(a, 3), IntArg(a, 4, 0), LongArg(a, 5)),
      ""};
}

KitScreenResult JournalBrowse(const std::vector<std::string>& a) {
  BrowseTransactions(IntArg(a, 0, 0));
  return {0, ""};
}

KitScreenResult JournalBrowseType(const std::vector<std::string>& a) {
  BrowseTransType(IntArg(a, 0, TRANS_PURCHASE), IntArg(a, 1, 0));
  return {0, ""};
}

KitScreenResult JournalDetail(const std::vector<std::string>& a) {
  if (Journal_MoveLast(JOURNAL_TRANSACTION) < 0 || Journal_ReadCurrent(JOURNAL_TRANSACTION, &g_TranObj) < 0)
    return {-2, "empty journal"};
  return {ShowTransDetailIndexed(IntArg(a, 0, 0), IntArg(a, 1, 1)), ""};
}

KitScreenResult MerchantInfo(const std::vector<std::string>&) {
  ShowMerchantInfo();
  return {0, ""};
}

KitScreenResult SupportInfo(const std::vector<std::string>&) {
  ShowSupportInfo();
  return {0, ""};
}

KitScreenResult ConfigPrintout(const std::vector<std::string>& a) {
  PrintConfigSuccess(TextArg(a, 0), TextArg(a, 1));
  return {0, ""};
}

KitScreenResult DeviceSettings(const std::vector<std::string>&) {
  PrintDeviceSettings();
  return {0, ""};
}

}  // namespace

KIT_SCREEN("journal-totals", JournalTotals);
KIT_SCREEN("journal-panel", JournalPanel);
KIT_SCREEN("journal-browse", JournalBrowse);
KIT_SCREEN("journal-browse-type", JournalBrowseType);
KIT_SCREEN("journal-detail", JournalDetail);
KIT_SCREEN("merchant-info", MerchantInfo);
KIT_SCREEN("support-info", SupportInfo);
KIT_SCREEN("config-printout", ConfigPrintout);
KIT_SCREEN("device-settings", DeviceSettings);
