// Shared by the report tests: a terminal home with the display, the print
// canvas, real record files and the clock set; journal records made to order;
// the texts of the printouts; the keys that answer the report questions.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Calendar.h"
#include "PrintCanvas.h"
#include "RecordFiles.h"
#include "TranObj.h"
#include "VisualText.h"
#include "config.h"
#include "print_record.h"
#include "screen_keys.h"
#include "temp_home.h"

namespace report_test {

// The terminal number of the provisioning, a second merchant and the voucher host.
constexpr const char* kMainTid = "12345678";
constexpr const char* kOtherTid = "11112222";
constexpr const char* kVoucherTid = "87654321";

// A home for report tests: clock at 2024-03-20 10:30:00 (1403/01/01), an empty
// journal, the receipt fonts and the logo.
class ReportHome {
 public:
  ReportHome() {
    std::filesystem::copy_file(BuildDir() + "/Tools/pictures/images/logo.png", screen_.home().path("images/logo.png"));
    testing::internal::CaptureStdout();
    Journal_Init();
    testing::internal::GetCapturedStdout();
    InitPrintCanvas();
    SetClock("240320103000");
    PutCfgData("VOUCHER.HOST.TID", kVoucherTid, 8);
  }
  ~ReportHome() {
    KeepPrintouts(screen_.home().path("printer"), testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  static void SetClock(const char* yymmddhhmmss) { EXPECT_EQ(SetDateTimeText(yymmddhhmmss), 0); }
  std::vector<Printout> Printouts() { return ReadPrintouts(screen_.home().path("printer")); }
  TempHome& home() { return screen_.home(); }

 private:
  ScreenHome screen_;
};

// One journal record.
struct Rec {
  int type = TRANS_PURCHASE;
  const char* date = "20240320";  // szTranDate; field 13 is its MMDD
  int shift = 1;
  const char* tid = kMainTid;
  const char* result = "00";
  const char* amount = "000000001000";
  int tashim = 0;
  const char* net = "";
  int refund = 0;
  int trace = 1;
};

inline TranObj MakeRecord(const Rec& r) {
  TranObj t;
  memset(&t, 0, sizeof t);
  t.TransType = r.type;
  t.AcqNo = 1;
  snprintf(t.szTranDate, sizeof t.szTranDate, "%s", r.date);
  snprintf(t.IsoFields.szLocalDate, sizeof t.IsoFields.szLocalDate, "%.4s", r.date + 4);
  snprintf(t.IsoFields.szLocalTime, sizeof t.IsoFields.szLocalTime, "1020%02d", r.trace % 60);
  snprintf(t.IsoFields.szTraceNo, sizeof t.IsoFields.szTraceNo, "%06d", r.trace);
  snprintf(t.IsoFields.szRrn, sizeof t.IsoFields.szRrn, "4567890%05d", r.trace);
  snprintf(t.IsoFields.szAmount, sizeof t.IsoFields.szAmount, "%s", r.amount);
  snprintf(t.IsoFields.szTermId, sizeof t.IsoFields.szTermId, "%s", r.tid);
  snprintf(t.IsoFields.szPan, sizeof t.IsoFields.szPan, "603799******7890");
  snprintf(t.IsoFields.szMsgCode, sizeof t.IsoFields.szMsgCode, "0210");
  snprintf(t.szIssuerName, sizeof t.szIssuerName, "ملی");
  memcpy(t.szResultCode, r.result, 2);
  t.nShiftNo = r.shift;
  t.bTashim = static_cast<uint8_t>(r.tashim);
  snprintf(t.szNetAmount, sizeof t.szNetAmount, "%s", r.net);
  t.bRefund = static_cast<uint8_t>(r.refund);
  t.bRespRecv = 1;
  return t;
}

inline void InsertRecords(const std::vector<Rec>& recs) {
  for (const Rec& r : recs) {
    TranObj t = MakeRecord(r);
    ASSERT_GT(Journal_Insert(JOURNAL_TRANSACTION, &t), 0);
  }
}

inline std::string Visual(const char* logical) { return ToVisualText(logical); }

// The text items of a printout.
inline std::vector<PrintItem> Texts(const Printout& p) {
  std::vector<PrintItem> out;
  for (const PrintItem& item : p.items)
    if (item.kind == "text") out.push_back(item);
  return out;
}

// Index of the first text item equal to text, or -1.
inline int Find(const Printout& p, const std::string& text) {
  std::vector<PrintItem> t = Texts(p);
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i].text == text) return static_cast<int>(i);
  return -1;
}

inline bool Has(const Printout& p, const std::string& text) { return Find(p, text) >= 0; }

// The value printed left on the line whose right-hand label is label ("" when none).
inline std::string ValueOf(const Printout& p, const char* label) {
  std::vector<PrintItem> t = Texts(p);
  std::string visual = Visual(label);
  for (const PrintItem& item : t)
    if (item.text == visual && item.flags == 6)
      for (const PrintItem& other : t)
        if (other.y == item.y && other.flags == 4) return other.text;
  return "";
}

// All texts of a printout joined by " | " (for failure messages).
inline std::string Dump(const Printout& p) {
  std::string s;
  for (const PrintItem& item : Texts(p)) s += item.text + " | ";
  return s;
}

inline int Flush(const Printout& p) {
  for (const PrintItem& item : p.items)
    if (item.kind == "flush") return item.h;
  return -1;
}

// Keys that replace the prefilled date of the date screen by digits (yyyymmdd)
// and confirm it.
inline std::vector<std::string> DateKeys(const std::string& digits) {
  std::vector<std::string> keys(8, "back");
  for (char c : digits) keys.push_back(std::string(1, c));
  keys.push_back("enter");
  return keys;
}

inline std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Runs a report on a screen thread and presses keys once it shows; what it
// wrote on standard output.
template <typename F>
std::string RunReport(F&& report, const std::vector<std::string>& keys) {
  testing::internal::CaptureStdout();
  {
    ScreenThread run(std::forward<F>(report));
    if (!keys.empty()) run.WaitShown();
    for (const std::string& k : keys) PressKey(k);
    run.Join();
  }
  return testing::internal::GetCapturedStdout();
}

}  // namespace report_test
