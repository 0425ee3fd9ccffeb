// The identifier checks run by name in the kit driver, a program started in a
// fresh terminal home: the identifiers each organisation's form is known by
// come out valid, their neighbours not, and the checks that pad the identifier
// hand it back padded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_home.h"
#include "terminal_process.h"

namespace {

struct Case {
  std::vector<std::string> args;  // the check, its texts, field 4 / merchant
  std::string result;             // after "RESULT "
};

TEST(SaleIdChecksE2e, known_identifiers_from_outside) {
  const Case cases[] = {
      {{"IsSaleIdCheckDigitOk", "20581743"}, "1 20581743"},
      {{"IsSaleIdCheckDigitOk", "20581744"}, "0 20581744"},
      {{"CheckSaleIdAlg44", "540"}, "1 540"},
      {{"CheckSaleIdAlg10", "540"}, "0 540"},
      {{"CheckSaleIdAlg4", "12345678951"}, "1 12345678951"},
      {{"CheckSaleIdAlg33", "123456789008"}, "1 123456789008"},
      {{"CheckSaleIdAlg33", "123456789017"}, "0 123456789017"},
      {{"CheckSaleIdAlg6", "12345672"}, "1 12345672"},
      {{"CheckSaleIdAlg17", "1234562"}, "1 1234562"},
      {{"CheckSaleIdAlg2", "12345678903"}, "1 12345678903"},
      {{"CheckSaleIdAlg35", "123456789012360"}, "1 123456789012360"},
      {{"CheckSaleIdAlg3", "123456789012345646"}, "1 123456789012345646"},
      {{"CheckSaleIdAlg3", "123456789012345"}, "0 123456789012345"},
      {{"IsNationalCodeValid", "0010350829"}, "1 0010350829"},
      {{"CheckBillIdAlg51", "1000000030"}, "1 1000000030"},
      {{"CheckBillIdAlg51", "1000000031"}, "0 1000000031"},
      {{"CheckSaleIdAlg1", "12345678909365002", "amount=000000120000"}, "1 12345678909365002"},
      {{"CheckSaleIdAlg1Data", "12345678909365002", "8302801112", "amount=000000120000"}, "1 12345678909365002"},
      {{"CheckSaleIdAlg31", "5"}, "0 00000000000000005"},
      {{"CheckBillIdAlg38", "4234567654321"}, "1 4234567654321"},
      {{"CheckPayIdAlg38", "4606200125000", "4234567654321"}, "1 4606200125000"},
      {{"CheckBillIdAlg54", "8234541234567"}, "1 8234541234567"},
      {{"CheckPayIdAlg54", "9606200125000", "8234541234567"}, "1 9606200125000"},
      {{"IsSaleIdInFixedList", "12345678"}, "0 12345678"},
      {{"NoSuchCheck", "1"}, "-1 1"},
  };
  for (const Case& c : cases) {
    std::string label = c.args[0] + " " + c.args[1];
    TerminalProcess term;
    std::string import = ReadFileBytes(term.path("appcfg/QELPOS.txt"));
    WriteFileBytes(term.path("appcfg/QELPOS.txt"), import + "\nSALE_ALGORITHM.DATA1=8302801112\n");
    std::vector<std::string> args = {"sale-id-check"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    term.SetExecutable("Tests/driver/kit_driver", args);
    term.Start();
    EXPECT_TRUE(term.WaitOutput("RESULT " + c.result + "\n")) << label << "\n" << term.Output();
    EXPECT_EQ(term.WaitExit(), 0) << label;
  }
}

}  // namespace
