// Kit screens of the reports: each runs one report driver on the terminal's
// journal, answered through the control channel's keys like a merchant would.
//   report-summary [QUIET]   PrintSummaryReport; RESULT 1 printed, 0 not
//   report-total             PrintTotalWithDate
//   report-column-trace      PrintColumnReportByTrace
//   report-column-rrn        PrintColumnReportByRRN
//   report-date-to-date      PrintTransDateToDate
//   report-shift-scan        ScanShiftTotals; RESULT its result
#include <stdlib.h>

#include "ReportDrivers.h"
#include "kit_driver.h"

namespace {

KitScreenResult Summary(const std::vector<std::string>& a) {
  return {PrintSummaryReport(a.empty() ? 0 : atoi(a[0].c_str())), ""};
}

KitScreenResult Total(const std::vector<std::string>&) {
  PrintTotalWithDate();
  return {0, ""};
}

KitScreenResult ColumnTrace(const std::vector<std::string>&) {
  PrintColumnReportByTrace();
  return {0, ""};
}

KitScreenResult ColumnRrn(const std::vector<std::string>&) {
  PrintColumnReportByRRN();
  return {0, ""};
}

KitScreenResult DateToDate(const std::vector<std::string>&) {
  PrintTransDateToDate();
  return {0, ""};
}

KitScreenResult ShiftScan(const std::vector<std::string>&) { return {ScanShiftTotals(), ""}; }

}  // namespace

KIT_SCREEN("report-summary", Summary);
KIT_SCREEN("report-total", Total);
KIT_SCREEN("report-column-trace", ColumnTrace);
KIT_SCREEN("report-column-rrn", ColumnRrn);
KIT_SCREEN("report-date-to-date", DateToDate);
KIT_SCREEN("report-shift-scan", ShiftScan);
