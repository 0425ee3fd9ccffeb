// The sale identifier checks on a real store in a temporary terminal home: the
// known identifiers of each form, and a reference written here from the rules of
// each form (weights listed as the organisations publish them, fields padded as
// strings) that every check must agree with over many generated identifiers,
// valid and nearly valid, and over text that is no identifier at all.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "SaleIdChecks.h"
#include "TranObj.h"
#include "config.h"
#include "config_store_support.h"
#include "sys.h"
#include "temp_home.h"

namespace {

// ---- The reference -----------------------------------------------------------------

bool Digits(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
int D(char c) { return c - '0'; }
std::string ZeroPad(const std::string& s, size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), '0') + s;
}
long Dot(const std::string& digits, const std::vector<int>& w) {
  long sum = 0;
  for (size_t i = 0; i < w.size(); ++i) sum += D(digits[i]) * w[i];
  return sum;
}
std::vector<int> Range(int from, int to) {  // from..to, either direction
  std::vector<int> v;
  for (int i = from;; i += from <= to ? 1 : -1) {
    v.push_back(i);
    if (i == to) break;
  }
  return v;
}
std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// count primes, from the first prime at or above `from`.
std::vector<int> Primes(int from, int count) {
  std::vector<int> v;
  for (int n = from; (int)v.size() < count; ++n) {
    bool prime = n > 1;
    for (int d = 2; d * d <= n && prime; ++d) prime = n % d != 0;
    if (prime) v.push_back(n);
  }
  return v;
}

// Two check digits: weights from the left of a field of W zeros.
struct TwoDigitForm {
  const char* name;
  int (*check)(char*);
  size_t minLen, width;
  std::vector<int> weights;
  int modulus;
  bool Ref(const std::string& id) const {
    if (id.size() < minLen || !Digits(id) || id.size() - 2 > width) return false;
    std::string field = ZeroPad(id.substr(0, id.size() - 2), width);
    return Dot(field, weights) % modulus == std::stoi(id.substr(id.size() - 2));
  }
  std::string Complete(const std::string& body) const {  // body + the check value the reference expects
    char cv[12];
    snprintf(cv, sizeof cv, "%02ld", Dot(ZeroPad(body, width), weights) % modulus);
    return body + cv;
  }
};

const std::vector<TwoDigitForm>& TwoDigitForms() {
  static const std::vector<TwoDigitForm> forms = {
      {"44", CheckSaleIdAlg44, 3, 8, Range(1, 8), 99},
      {"10", CheckSaleIdAlg10, 4, 8, Range(1, 8), 99},
      {"4", CheckSaleIdAlg4, 3, 9, Join({9}, Range(1, 8)), 99},
      {"33", CheckSaleIdAlg33, 3, 10, Join({10, 9}, Range(1, 8)), 9},
      {"11", CheckSaleIdAlg11, 4, 11, Join(Range(11, 9), Range(1, 8)), 99},
      {"7", CheckSaleIdAlg7, 4, 13, Join(Range(13, 9), Range(1, 8)), 99},
      {"5", CheckSaleIdAlg5, 3, 15, Join(Range(15, 9), Range(1, 8)), 99},
      {"12", CheckSaleIdAlg12, 2, 15, Join(Range(15, 9), Range(1, 8)), 99},
      {"28", CheckSaleIdAlg28, 3, 17, Join(Range(17, 9), Range(1, 8)), 99},
  };
  return forms;
}

// One check digit modulo 11 (r = 10 expects 0).
struct OneDigitForm {
  const char* name;
  int (*check)(char*);
  size_t width;
  std::vector<int> weights;
  int Expected(const std::string& body) const {
    int r = (int)(Dot(ZeroPad(body, width), weights) % 11);
    return r == 10 ? 0 : r;
  }
  bool Ref(const std::string& id) const {
    if (id.size() < 3 || !Digits(id) || id.size() - 1 > width) return false;
    return D(id.back()) == Expected(id.substr(0, id.size() - 1));
  }
};

const std::vector<OneDigitForm>& OneDigitForms() {
  static const std::vector<OneDigitForm> forms = {
      {"6", CheckSaleIdAlg6, 8, {23, 19, 17, 13, 11, 7, 5, 3}},
      {"17", CheckSaleIdAlg17, 7, Range(1, 7)},
  };
  return forms;
}

bool RefAlg2(const std::string& id) {
  return id.size() == 11 && Digits(id) && std::stoll(id.substr(0, 10)) % 7 == D(id[10]);
}

bool RefAlg3(const std::string& id) {
  if (id.size() < 16 || id.size() > 18 || !Digits(id)) return false;
  std::string work = ZeroPad(id.substr(0, id.size() - 2), 16) + "01";
  int r = (int)(Dot(work, Primes(13, 18)) % 11);
  return D(id[id.size() - 2]) == (r < 2 ? 0 : 11 - r) && D(id.back()) == (int)(id.size() - 2) % 10;
}

bool RefAlg35(const std::string& raw) {
  if (raw.size() > 15 || !Digits(raw)) return false;
  std::string id = ZeroPad(raw, 15);
  int s = 0;
  for (int i = 0; i < 13; ++i) s += (9 - D(id[i])) * (i + 1);
  std::string rest = std::to_string(s).substr(1);
  return (rest.empty() ? 0 : std::stoi(rest)) == std::stoi(id.substr(13));
}

bool RefCheckDigit8(const std::string& id) {
  if (id.size() != 8 || !Digits(id)) return false;
  int s = Dot(id, {3, 4, 5, 6, 7, 8});
  return (s * 100 / 99) % 100 == std::stoi(id.substr(6));
}

// The national code as the registry publishes it: ten digits, the first nine
// weighed 10 down to 2; remainder below 2 is the check digit itself, else 11 minus it.
bool RefNationalCode(const std::string& code) {
  if (code.size() < 10 || !Digits(code.substr(0, 10))) return false;
  int r = (int)(Dot(code, Range(10, 2)) % 11);
  return D(code[9]) == (r < 2 ? r : 11 - r);
}

// Bill style: weights 2..7 repeating from the rightmost digit; the expected digit
// is 11 - r with r = `when` mapped to `digit`; 10 and 11 admit none.
int BillExpected(const std::string& checked, int when, int digit) {
  long sum = 0;
  for (size_t i = 0; i < checked.size(); ++i) sum += D(checked[checked.size() - 1 - i]) * (int)(2 + i % 6);
  int r = (int)(sum % 11);
  if (r == when) return digit;
  return 11 - r <= 9 ? 11 - r : -1;
}
bool BillOk(char check, const std::string& checked, int when, int digit) {
  return D(check) == BillExpected(checked, when, digit);
}
bool RefBill51(const std::string& id) {
  return !id.empty() && id.size() <= 18 && Digits(id) && BillOk(id.back(), id.substr(0, id.size() - 1), 10, 0);
}
bool RefBillTwice(const std::string& bill, bool second) {  // second: the second bill kind
  if (bill.size() < 6 || bill.size() > 18 || !Digits(bill)) return false;
  return second ? BillOk(bill[5], bill.substr(6), 0, 9) && BillOk(bill[0], bill.substr(1), 0, 9)
                : BillOk(bill[5], bill.substr(6), 10, 0) && BillOk(bill[0], bill.substr(1), 10, 9);
}
bool RefPayTwice(const std::string& pay, const std::string& bill, bool second) {
  if (pay.size() < 2 || pay.size() > 18 || bill.empty() || bill.size() > 18 || !Digits(pay) || !Digits(bill))
    return false;
  std::string joined = bill + pay.substr(1);
  return second ? BillOk(pay[1], pay.substr(2), 0, 9) && BillOk(pay[0], joined, 0, 9)
                : BillOk(pay[1], pay.substr(2), 10, 0) && BillOk(pay[0], joined, 10, 9);
}

// Prime weights over the padded identifier (characters 1-15), the data and the
// amount; characters 16-17 the check value.
long PrimeSum(const std::string& id17, const std::string& data, const std::vector<int>& dataWeights,
              const std::string& amount, const std::vector<int>& amountWeights) {
  return Dot(id17, Primes(3, 15)) + Dot(data, dataWeights) + Dot(amount, amountWeights);
}
bool PrimeCheck(const std::string& id17, long sum) { return sum % 99 == std::stoi(id17.substr(15)); }

// ---- Fixture --------------------------------------------------------------------------

class SaleIdChecksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProvideDeviceKey(home_);
    ReopenStore();
    ClearTranObjects();
  }
  static void Put(const char* key, const std::string& v) {
    ASSERT_EQ(PutCfgData(key, v.data(), static_cast<int>(v.size())), 0) << key;
  }
  static void SetAmount(const std::string& a) {
    snprintf(g_TranObj.IsoFields.szAmount, sizeof g_TranObj.IsoFields.szAmount, "%s", a.c_str());
  }
  // The check run on a copy in a buffer as large as szSaleId.
  static int Run(int (*check)(char*), const std::string& id) {
    char buf[50] = {};
    snprintf(buf, sizeof buf, "%s", id.c_str());
    return check(buf);
  }
  TempHome home_{false};
  std::mt19937 rng_{20250107};
  std::string RandomDigits(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += char('0' + rng_() % 10);
    return s;
  }
  // Identifiers near a valid one: itself, its check value moved, one digit changed.
  std::vector<std::string> Near(const std::string& valid) {
    std::vector<std::string> v = {valid};
    if (valid.empty()) return v;
    std::string s = valid;
    s.back() = char('0' + (D(s.back()) + 1) % 10);
    v.push_back(s);
    s = valid;
    size_t at = rng_() % s.size();
    s[at] = char('0' + (D(s[at]) + 1 + rng_() % 9) % 10);
    v.push_back(s);
    return v;
  }
};

// ---- Known identifiers -------------------------------------------------------------------

TEST_F(SaleIdChecksTest, known_identifiers_of_each_form) {
  struct Case {
    int (*check)(char*);
    const char* id;
    int valid;
  } cases[] = {
      {CheckSaleIdAlg44, "540", 1},
      {CheckSaleIdAlg44, "541", 0},
      {CheckSaleIdAlg10, "540", 0},  // three characters Alg44 examines
      {CheckSaleIdAlg10, "0540", 1},
      {CheckSaleIdAlg4, "12345678951", 1},
      {CheckSaleIdAlg33, "123456789008", 1},
      {CheckSaleIdAlg6, "12345672", 1},
      {CheckSaleIdAlg6, "12345673", 0},
      {CheckSaleIdAlg17, "1234562", 1},
      {CheckSaleIdAlg2, "12345678903", 1},
      {CheckSaleIdAlg2, "1234567890", 0},  // 10 characters
      {CheckSaleIdAlg35, "123456789012360", 1},
      {CheckSaleIdAlg3, "123456789012345646", 1},
      {CheckSaleIdAlg3, "123456789012345645", 0},  // at 18 characters the last digit is 6
      {CheckSaleIdAlg12, "00", 1},                 // an empty body sums to 0
      {CheckSaleIdAlg12, "0", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.check, c.id), c.valid) << c.id;

  EXPECT_EQ(IsNationalCodeValid("0010350829"), 1);
  EXPECT_EQ(IsNationalCodeValid("0084575948"), 1);
  EXPECT_EQ(IsNationalCodeValid("001035082"), 0);  // nine characters
  EXPECT_EQ(CheckBillIdAlg51("1000000030"), 1);
  EXPECT_EQ(CheckBillIdAlg51("1000000031"), 0);  // the utility bill's check takes this one; this form does not
  EXPECT_EQ(CheckBillIdAlg38("4234567654321"), 1);
  EXPECT_EQ(CheckPayIdAlg38("4606200125000", "4234567654321"), 1);
  EXPECT_EQ(CheckBillIdAlg54("8234541234567"), 1);
  EXPECT_EQ(CheckPayIdAlg54("9606200125000", "8234541234567"), 1);
}

TEST_F(SaleIdChecksTest, eight_digit_sale_id_205817_passes_only_with_43) {
  for (int cv = 0; cv < 100; ++cv) {
    snprintf(g_TranObj.szSaleId, sizeof g_TranObj.szSaleId, "205817%02d", cv);
    EXPECT_EQ(IsSaleIdCheckDigitOk(), cv == 43 ? 1 : 0) << g_TranObj.szSaleId;
  }
  strcpy(g_TranObj.szSaleId, "2058174");  // seven characters
  EXPECT_EQ(IsSaleIdCheckDigitOk(), 0);
  strcpy(g_TranObj.szSaleId, "205817430");
  EXPECT_EQ(IsSaleIdCheckDigitOk(), 0);
}

TEST_F(SaleIdChecksTest, alg33_never_takes_a_check_value_above_08_and_alg3_only_16_to_18) {
  for (int n = 0; n < 300; ++n) {
    std::string body = RandomDigits(1 + rng_() % 10);
    for (int cv = 9; cv < 100; ++cv) {
      char id[16];
      snprintf(id, sizeof id, "%s%02d", body.c_str(), cv);
      ASSERT_EQ(Run(CheckSaleIdAlg33, id), 0) << id;
    }
  }
  // Whatever the digits, only 16 to 18 characters can pass, and the last digit
  // is the length less two.
  for (size_t len = 0; len <= 22; ++len) {
    int passed = 0;
    for (int n = 0; n < 400; ++n) passed += Run(CheckSaleIdAlg3, RandomDigits(len));
    if (len < 16 || len > 18) {
      EXPECT_EQ(passed, 0) << len;
    }
  }
  for (int n = 0; n < 200; ++n) {
    std::string id = RandomDigits(18);
    if (id.back() != '6') {
      EXPECT_EQ(Run(CheckSaleIdAlg3, id), 0) << id;
    }
  }
}

TEST_F(SaleIdChecksTest, national_code_remainders_0_and_1_are_their_own_check_digit) {
  // 0000000010: s = 2, r = 2 -> 9; codes built to each remainder.
  int seen[11] = {};
  for (int n = 0; n < 3000; ++n) {
    std::string nine = RandomDigits(9);
    int r = (int)(Dot(nine, Range(10, 2)) % 11);
    ++seen[r];
    int check = r < 2 ? r : 11 - r;
    for (int d = 0; d <= 9; ++d) {
      std::string code = nine + char('0' + d);
      ASSERT_EQ(IsNationalCodeValid(code.c_str()), d == check ? 1 : 0) << code;
      ASSERT_EQ(RefNationalCode(code), d == check) << code;
      ASSERT_EQ(IsNationalCodeValid((code + "77").c_str()), d == check ? 1 : 0) << "only 10 are read: " << code;
    }
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_GT(seen[1], 0);
  EXPECT_EQ(IsNationalCodeValid("00103508x9"), 0);
  EXPECT_EQ(IsNationalCodeValid(""), 0);
}

// ---- Against the reference -----------------------------------------------------------------

TEST_F(SaleIdChecksTest, two_and_one_check_digit_forms_agree_with_the_reference) {
  for (const TwoDigitForm& f : TwoDigitForms()) {
    int valid = 0;
    for (size_t body = 0; body <= f.width + 2; ++body)
      for (int n = 0; n < 60; ++n)
        for (const std::string& id : Near(f.Complete(RandomDigits(body)))) {
          ASSERT_EQ(Run(f.check, id), f.Ref(id) ? 1 : 0) << "alg " << f.name << " " << id;
          valid += f.Ref(id);
        }
    EXPECT_GT(valid, 0) << f.name;
    for (const char* junk : {"", "5", "12a45", "1234 6", "-12345"})
      EXPECT_EQ(Run(f.check, junk), 0) << f.name << " '" << junk << "'";
  }
  for (const OneDigitForm& f : OneDigitForms()) {
    for (size_t body = 0; body <= f.width + 2; ++body)
      for (int n = 0; n < 80; ++n) {
        std::string b = RandomDigits(body);
        for (const std::string& id : Near(b + char('0' + f.Expected(b))))
          ASSERT_EQ(Run(f.check, id), f.Ref(id) ? 1 : 0) << "alg " << f.name << " " << id;
      }
    EXPECT_EQ(Run(f.check, "1x2"), 0) << f.name;
  }
}

TEST_F(SaleIdChecksTest, modulo_7_prime_and_complement_forms_agree_with_the_reference) {
  struct Form {
    const char* name;
    int (*check)(char*);
    std::function<bool(const std::string&)> ref;
    size_t maxLen;
  } forms[] = {
      {"2", CheckSaleIdAlg2, RefAlg2, 13}, {"3", CheckSaleIdAlg3, RefAlg3, 20}, {"35", CheckSaleIdAlg35, RefAlg35, 17}};
  for (const Form& f : forms) {
    int valid = 0;
    for (size_t len = 0; len <= f.maxLen; ++len)
      for (int n = 0; n < 300; ++n) {
        std::string id = RandomDigits(len);
        // Make the last two characters right half of the time, as far as the
        // reference says: try every pair and keep one that passes.
        if (n % 2 == 0 && len >= 2)
          for (int cv = 0; cv < 100; ++cv) {
            std::string t = id.substr(0, len - 2) + char('0' + cv / 10) + char('0' + cv % 10);
            if (f.ref(t)) {
              id = t;
              break;
            }
          }
        ASSERT_EQ(Run(f.check, id), f.ref(id) ? 1 : 0) << "alg " << f.name << " " << id;
        valid += f.ref(id);
      }
    EXPECT_GT(valid, 0) << f.name;
  }
  // The complement sum pads its text in place.
  char id[50] = "9999999999987";  // s = 0 + ... + 2*13 = 26, rest "6"
  EXPECT_EQ(CheckSaleIdAlg35(id), RefAlg35("9999999999987") ? 1 : 0);
  EXPECT_STREQ(id, "009999999999987");
  for (int n = 0; n < 2000; ++n) {
    std::string s = RandomDigits(8);
    if (n % 3 == 0) s = "205817" + s.substr(6);
    strcpy(g_TranObj.szSaleId, s.c_str());
    ASSERT_EQ(IsSaleIdCheckDigitOk(), RefCheckDigit8(s) ? 1 : 0) << s;
  }
}

TEST_F(SaleIdChecksTest, bill_and_payment_checks_agree_with_the_reference) {
  int valid51 = 0, valid38 = 0, valid54 = 0, pay38 = 0, pay54 = 0, zeroOrOne = 0;
  for (size_t len = 0; len <= 20; ++len)
    for (int n = 0; n < 200; ++n) {
      std::string id = RandomDigits(len);
      if (len > 0 && n % 2 == 0) id.back() = char('0' + (BillExpected(id.substr(0, len - 1), 10, 0) + 10) % 10);
      testing::internal::CaptureStdout();
      int got = CheckBillIdAlg51(id.c_str());
      testing::internal::GetCapturedStdout();
      ASSERT_EQ(got, RefBill51(id) ? 1 : 0) << id;
      valid51 += got;
      if (len > 0 && BillExpected(id.substr(0, len - 1), 10, 0) < 0) {
        ++zeroOrOne;
        ASSERT_EQ(got, 0) << "remainder 0 or 1: " << id;
      }
    }
  for (int n = 0; n < 4000; ++n) {
    size_t billLen = 4 + rng_() % 17;  // 4 .. 20
    bool second = n % 2 == 1;
    int when = second ? 0 : 10;
    std::string bill = RandomDigits(billLen);
    if (billLen >= 7 && n % 4 < 2) {  // make both digits right when the table has one
      int d6 = BillExpected(bill.substr(6), when, second ? 9 : 0);
      if (d6 >= 0) bill[5] = char('0' + d6);
      int d1 = BillExpected(bill.substr(1), when, 9);
      if (d1 >= 0) bill[0] = char('0' + d1);
    }
    int gotBill = second ? CheckBillIdAlg54(bill.c_str()) : CheckBillIdAlg38(bill.c_str());
    ASSERT_EQ(gotBill, RefBillTwice(bill, second) ? 1 : 0) << second << " " << bill;
    (second ? valid54 : valid38) += gotBill;

    std::string pay = RandomDigits(1 + rng_() % 19);
    if (pay.size() >= 3 && n % 4 < 2) {
      int d2 = BillExpected(pay.substr(2), when, second ? 9 : 0);
      if (d2 >= 0) pay[1] = char('0' + d2);
      int d1 = BillExpected(bill + pay.substr(1), when, 9);
      if (d1 >= 0) pay[0] = char('0' + d1);
    }
    testing::internal::CaptureStdout();
    int gotPay = second ? CheckPayIdAlg54(pay.c_str(), bill.c_str()) : CheckPayIdAlg38(pay.c_str(), bill.c_str());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(gotPay, RefPayTwice(pay, bill, second) ? 1 : 0) << second << " " << pay << " " << bill;
    (second ? pay54 : pay38) += gotPay;
  }
  EXPECT_GT(valid51, 0);
  EXPECT_GT(zeroOrOne, 0);
  EXPECT_GT(valid38, 0);
  EXPECT_GT(valid54, 0);
  EXPECT_GT(pay38, 0);
  EXPECT_GT(pay54, 0);
  EXPECT_EQ(CheckBillIdAlg38("42345676543x1"), 0);
  EXPECT_EQ(CheckPayIdAlg38("4606200125000", "42345676543x1"), 0);
}

TEST_F(SaleIdChecksTest, bill_checks_write_their_steps_on_standard_output) {
  testing::internal::CaptureStdout();
  CheckBillIdAlg51("1000000030");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "tmp_id :100000003 , checkDig:0 , org:1000000030 \nnMod :10 , checkDig:0 \n");
  testing::internal::CaptureStdout();
  CheckPayIdAlg54("9606200125000", "8234541234567");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "pay id2: 06200125000  , checkDig2:6 , checkDig1:9\n"
            "nMod : 5 , checkdigit 2 :6 \n"
            "pay id1: 8234541234567606200125000 , billid:8234541234567  , tmp_PayId:606200125000 \n"
            "nMod : 0 , checkdigit 1 :9 \n");
}

TEST_F(SaleIdChecksTest, prime_weight_forms_agree_with_the_reference) {
  const std::vector<int> p10 = Primes(5, 10), p12 = Primes(17, 12), p15b = Primes(7, 15);
  const std::vector<int> row32 = {7, 11, 13, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
  const char* names[7] = {"1", "31", "37", "39", "42", "32", "53"};
  int valid[7] = {};
  for (int n = 0; n < 140; ++n) {
    int form = n % 7;
    // The organisation data, now and then too long, too short or not digits.
    std::string data = RandomDigits(rng_() % 6 == 0 ? rng_() % 15 : 10);
    if (form == 5) data = RandomDigits(rng_() % 6 == 0 ? 14 : rng_() % 14);
    if (rng_() % 20 == 0 && !data.empty()) data[0] = 'x';
    int merchant = 1 + rng_() % 8;
    if (rng_() % 10 == 0) merchant = rng_() % 2 == 0 ? 0 : 9;
    bool merchantOk = merchant >= 1 && merchant <= 8;
    bool tenDigits = data.size() >= 10 && Digits(data.substr(0, 10));
    bool padded10 = data.size() <= 10 && Digits(data);
    g_TranObj.nMerchantIndex = merchant;
    // Where each form finds its data.
    std::string data1 = RandomDigits(10);
    if (form <= 2 || form == 5) data1 = data;
    if (form == 3) {  // the merchant's '$' field of DATA1
      data1.clear();
      for (int i = 0; i < 8; ++i) data1 += (i ? "$" : "") + (i == merchant - 1 ? data : RandomDigits(10));
    }
    if (form == 4 && merchantOk) Put(("MUlTIMERCHANT._" + std::to_string(merchant) + ".SALEDATA").c_str(), data);
    Put("SALE_ALGORITHM.DATA1", data1);

    for (int k = 0; k < 8; ++k) {
      std::string amount = rng_() % 8 == 0 ? RandomDigits(rng_() % 14) : RandomDigits(12);
      SetAmount(amount);
      bool amountOk = amount.size() <= 12;
      std::string amount12 = ZeroPad(amount, 12), amount15 = ZeroPad(amount, 15);
      std::string raw = RandomDigits(rng_() % 10 == 0 ? 2 + rng_() % 17 : 17);
      std::string id = ZeroPad(raw, 17);
      // The reference's sum, or -1 for input it cannot read.
      long sum = -1;
      switch (form) {
        case 0:  // organisation code and field 4
          if (tenDigits && amountOk) sum = PrimeSum(id, data.substr(0, 10), p10, amount12, p12);
          break;
        case 1:
          if (tenDigits) sum = PrimeSum(id, data.substr(0, 10), p10, "", {});
          break;
        case 2:
        case 6:  // DATA1, or the account passed in
          if (padded10) sum = PrimeSum(id, ZeroPad(data, 10), p10, "", {});
          break;
        case 3:
          if (merchantOk && tenDigits && amountOk) sum = PrimeSum(id, data.substr(0, 10), p10, amount12, p12);
          break;
        case 4:
          if (merchantOk && padded10 && amountOk) sum = PrimeSum(id, ZeroPad(data, 10), p10, amount15, p15b);
          break;
        case 5:
          if (data.size() <= 13 && Digits(data) && amountOk)
            sum = PrimeSum(id, ZeroPad(data, 13), row32, amount15, p15b);
          break;
      }
      if (raw.size() > 17) sum = -1;  // longer than the field
      // Half the identifiers carry the check value the reference expects.
      if (sum >= 0 && k % 2 == 0) {
        char cv[12];
        snprintf(cv, sizeof cv, "%02ld", sum % 99);
        raw.replace(raw.size() - 2, 2, cv);
      }
      bool expect = sum >= 0 && PrimeCheck(ZeroPad(raw, 17), sum);
      char buf[50] = {};
      snprintf(buf, sizeof buf, "%s", raw.c_str());
      int (*const checks[6])(char*) = {CheckSaleIdAlg1,  CheckSaleIdAlg31, CheckSaleIdAlg37,
                                       CheckSaleIdAlg39, CheckSaleIdAlg42, CheckSaleIdAlg32};
      testing::internal::CaptureStdout();
      int got = form == 6 ? CheckSaleIdAlg53(buf, data.c_str()) : checks[form](buf);
      testing::internal::GetCapturedStdout();
      ASSERT_EQ(got, expect ? 1 : 0) << "alg " << names[form] << " id " << raw << " data " << data << " amount "
                                     << amount << " merchant " << merchant;
      EXPECT_EQ(std::string(buf), ZeroPad(raw, 17)) << "padded in place";
      valid[form] += got;
    }
  }
  for (int form = 0; form < 7; ++form) EXPECT_GT(valid[form], 0) << names[form];
}

TEST_F(SaleIdChecksTest, organisation_code_identifier_and_an_empty_amount) {
  Put("SALE_ALGORITHM.DATA1", "8302801112");
  SetAmount("000000120000");
  EXPECT_EQ(Run(CheckSaleIdAlg1, "12345678909365002"), 1);
  EXPECT_EQ(Run(CheckSaleIdAlg1, "12345678909365003"), 0);
  // The code passed in; DATA1 is neither read nor written.
  Put("SALE_ALGORITHM.DATA1", "1*21$0*x");
  char id[50] = "12345678909365002";
  EXPECT_EQ(CheckSaleIdAlg1Data(id, "8302801112"), 1);
  EXPECT_EQ(CheckSaleIdAlg1(id), 0);
  EXPECT_EQ(StoredValue("SALE_ALGORITHM.DATA1"), "1*21$0*x");
  EXPECT_EQ(Run([](char* t) { return CheckSaleIdAlg1Data(t, "830280111"); }, "12345678909365002"), 0)
      << "nine digits of organisation code";
  // An empty field 4 weighs as zeros: 1772 + 380 = 2152, 2152 % 99 = 73.
  SetAmount("");
  EXPECT_EQ(Run([](char* t) { return CheckSaleIdAlg1Data(t, "8302801112"); }, "12345678909365073"), 1);
  // A short identifier is padded on the left before its check value is read.
  char shortId[50] = "5";
  CheckSaleIdAlg31(shortId);
  EXPECT_STREQ(shortId, "00000000000000005");
}

// ---- Provisioned list, validity date, trimming ---------------------------------------------

TEST_F(SaleIdChecksTest, fixed_list_comes_from_the_provisioning_file) {
  EXPECT_EQ(IsSaleIdInFixedList("12345678"), 0) << "no file: nothing is in the list";
  std::string file = "12345678\r\n87654321\n1234567\n123456789\nabcdefgh\n\n00000001";
  WriteFileBytes(home_.path("appcfg/SALEIDS.TXT"), file);
  struct Case {
    const char* id;
    int in;
  } cases[] = {{"12345678", 1}, {"87654321", 1}, {"00000001", 1}, {"1234567", 0},  {"123456789", 0},
               {"abcdefgh", 0}, {"", 0},         {"11111111", 0}, {"1234567\r", 0}};
  for (const Case& c : cases) EXPECT_EQ(IsSaleIdInFixedList(c.id), c.in) << c.id;
  // The list holds 322 identifiers: the ones after them are not taken.
  std::string many;
  for (int i = 0; i < 330; ++i) many += std::to_string(10000000 + i) + "\n";
  WriteFileBytes(home_.path("appcfg/SALEIDS.TXT"), many);
  EXPECT_EQ(IsSaleIdInFixedList("10000000"), 1);
  EXPECT_EQ(IsSaleIdInFixedList("10000321"), 1);
  EXPECT_EQ(IsSaleIdInFixedList("10000322"), 0);
  // A line too long to be an identifier does not hide the next one.
  WriteFileBytes(home_.path("appcfg/SALEIDS.TXT"), std::string(5000, '1') + "\n22222222\n");
  EXPECT_EQ(IsSaleIdInFixedList("22222222"), 1);
  EXPECT_EQ(IsSaleIdInFixedList("11111111"), 0);
}

// Sets the platform clock to a Gregorian date "YYMMDD" at noon.
void SetClock(const char* yymmdd) {
  uint8_t bcd[6];
  for (int i = 0; i < 3; ++i) bcd[i] = (uint8_t)(((yymmdd[2 * i] - '0') << 4) | (yymmdd[2 * i + 1] - '0'));
  bcd[3] = 0x12;
  bcd[4] = bcd[5] = 0;
  ASSERT_EQ(sysSetTime(bcd), 0);
}

TEST_F(SaleIdChecksTest, validity_year_digit_and_day_against_todays_persian_date) {
  // 2020-06-01 is 1399/03/12, day 74 of the Persian year.
  SetClock("200601");
  EXPECT_EQ(TodayPersianDayOfYear(), 74);
  struct Case {
    const char* id;
    int valid;
  } cases[] = {
      {"12345678909074000", 1},  // 1399, day 74
      {"12345678909073000", 0},  // 1399, day 73
      {"12345678908999000", 0},  // 1398
      {"1234567899074000", 1},   // 16 characters, read padded to 17
  };
  for (const Case& c : cases) EXPECT_EQ(IsSaleIdStillValid(c.id), c.valid) << c.id;
  EXPECT_EQ(SaleIdYearDigit("12345678909074000"), 9);
  EXPECT_EQ(SaleIdDayOfYear("12345678909074000"), 74);
  EXPECT_EQ(SaleIdYearDigit("1234567890"), -1);
  EXPECT_EQ(SaleIdDayOfYear("1234567890907x000"), -1);
  // Year digit 9 is valid whatever its day in every year before 1399.
  SetClock("200301");  // 1398/12/11
  EXPECT_EQ(IsSaleIdStillValid("12345678909000000"), 1);
  // From 1400 on nothing is.
  SetClock("250309");
  for (const char* id : {"12345678909365000", "12345678900365000"}) EXPECT_EQ(IsSaleIdStillValid(id), 0) << id;
}

TEST_F(SaleIdChecksTest, trim_leading_char_removes_the_leading_run) {
  struct Case {
    const char* in;
    char ch;
    const char* out;
    int removed;
  } cases[] = {{"000120", '0', "120", 3},
               {"120", '0', "120", 0},
               {"", '0', "", 0},
               {"0000", '0', "", 4},
               {"  a b", ' ', "a b", 2}};
  for (const Case& c : cases) {
    char buf[16];
    strcpy(buf, c.in);
    EXPECT_EQ(TrimLeadingChar(buf, c.ch), c.removed) << c.in;
    EXPECT_STREQ(buf, c.out) << c.in;
  }
}

}  // namespace
