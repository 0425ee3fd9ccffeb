// The transaction record: reset and clear images, and the copy that record files keep.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PrinterHandle.h"
#include "RecordFiles.h"
#include "TranObj.h"
#include "temp_home.h"

namespace {

using Image = std::vector<uint8_t>;

// Turns a TranObj into raw bytes so that whole records can be compared, including bytes no test
// names. ResetTranObj is checked against the earlier image patched at fixed offsets, and
// ClearTranObjects against zeros with one word set. The storage test fills g_TranObj, derives a
// copy with MakeStoredRecord, inserts it in a journal and reads it back. The last test checks the
// masking of the card number by itself.
Image ImageOf(const TranObj& t) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&t);
  return Image(p, p + sizeof t);
}

void Fill(Image& img, size_t off, size_t len, uint8_t v) { std::memset(img.data() + off, v, len); }

// Copies four bytes in the machine's own order, as an int member would hold them; -1 becomes four
// 0xFF bytes.
void PutWord(Image& img, size_t off, int32_t v) { std::memcpy(img.data() + off, &v, 4); }

// The image a reset must leave, written from the record's offset table.
Image ExpectedResetOf(const Image& before) {
  Image img = before;
  // PAN, amount, trace number, track 2, reference number, PIN block, PIN copy.
  const std::pair<size_t, size_t> zeroed[] = {{2848, 21}, {2877, 14}, {2951, 8},  {3114, 39}, {3153, 14},
                                              {5973, 10}, {1784, 16}, {974, 100}, {1074, 10}, {1818, 14},
                                              {1832, 14}, {1846, 14}, {1860, 14}, {2696, 14}, {1874, 500},
                                              {2542, 45}, {2601, 15}, {2740, 50}, {2812, 11}};
  for (auto [off, len] : zeroed) Fill(img, off, len, 0);
  // The account and the two flags of a sale by identifier.
  Fill(img, 873, 30, 0);
  Fill(img, 903, 2, 0);
  std::memcpy(img.data() + 3175, "-3", 2);
  std::memcpy(img.data() + 768, "-3", 2);
  for (size_t off : {764u, 2808u}) PutWord(img, off, 0);  // nCardRead, nShebaIdx
  for (size_t off : {869u,  870u,  2488u, 2824u, 756u,  758u,  760u,  761u,  762u,  871u,  2483u, 2484u, 2485u, 2486u,
                     2489u, 2490u, 2491u, 2493u, 2512u, 2513u, 2600u, 2732u, 2733u, 2804u, 2805u, 2806u, 2823u})
    Fill(img, off, 1, 0);
  for (size_t off : {712u, 2516u, 2588u, 2736u, 2792u, 2800u}) PutWord(img, off, 0);
  for (size_t off : {696u, 708u, 2432u, 2436u, 2504u, 2592u, 2712u, 2716u, 2720u, 2724u, 2728u, 2796u})
    PutWord(img, off, -1);
  PutWord(img, 0, 0);  // TransType
  return img;
}

void ExpectSameImage(const Image& got, const Image& want) {
  // The sizes have to match before the loop indexes both vectors. A fatal assertion leaves just
  // this helper, so a mismatch reports its first offset and the calling test goes on.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i)
    ASSERT_EQ(got[i], want[i]) << "offset " << i << std::hex << " got 0x" << int(got[i]) << " want 0x" << int(want[i]);
}

TEST(TranObj, reset_clears_card_data_and_marks_result_minus_three) {
  std::memset(&g_TranObj, 0xAA, sizeof g_TranObj);
  TransTypeMenu = TRANS_VOUCHER;
  Image before = ImageOf(g_TranObj);
  ResetTranObj();
  ExpectSameImage(ImageOf(g_TranObj), ExpectedResetOf(before));
  EXPECT_EQ(TransTypeMenu, TRANS_NONE);
  EXPECT_EQ(g_TranObj.bRespRecv, 0xAA) << "the reply flag lives until the next clear";
  EXPECT_EQ(std::string(g_TranObj.IsoFields.szRespCode, 2), "-3");
}

TEST(TranObj, clear_zeroes_every_copy_and_selects_acquirer_one) {
  for (TranObj* t :
       {&g_TranObj, &g_BkupTranObj, &g_BkupTranObj_400_Bug_1, &g_BkupTranObj_400_Bug_2, &g_BkupTranObj_Temp})
    std::memset(t, 0x55, sizeof *t);
  ClearTranObjects();
  Image want(TRANOBJ_SIZE, 0);
  std::memcpy(want.data() + 104, "\x01\x00\x00\x00", 4);
  ExpectSameImage(ImageOf(g_TranObj), want);
  Image zero(TRANOBJ_SIZE, 0);
  for (TranObj* t : {&g_BkupTranObj, &g_BkupTranObj_400_Bug_1, &g_BkupTranObj_400_Bug_2, &g_BkupTranObj_Temp})
    ExpectSameImage(ImageOf(*t), zero);
}

// A transaction with every secret filled in.
void FillTransaction(const char* pan) {
  ClearTranObjects();
  g_TranObj.TransType = TRANS_PURCHASE;
  std::strcpy(g_TranObj.IsoFields.szPan, pan);
  std::strcpy(g_TranObj.IsoFields.szAmount, "000000120000");
  std::strcpy(g_TranObj.IsoFields.szTraceNo, "000042");
  std::strcpy(g_TranObj.IsoFields.szProcCode, "000000");
  std::strcpy(g_TranObj.IsoFields.szTrack2, "6037991234567890=29121010000000000");
  std::memset(g_TranObj.IsoFields.ucPinBlock, 0x5C, 8);
  std::memset(g_TranObj.ucPinBlockCopy, 0x5C, 8);
  std::strcpy(g_TranObj.szVoucherPin, "1234567890123456");
  g_TranObj.IsoFields.ucField48[0] = 0;
  g_TranObj.IsoFields.ucField48[1] = 3;
  std::memcpy(g_TranObj.IsoFields.ucField48 + 2, "XYZ", 3);
}

// The card as the two receipt layouts print it: six stars or four.
std::string Receipt(const char* pan, const char* stars) {
  char out[64];
  if (std::strcmp(stars, "******") == 0)
    std::snprintf(out, sizeof out, "%.6s******%.4s", pan, pan + 12);
  else
    std::snprintf(out, sizeof out, "%.6s****%.4s", pan, pan + 12);
  return out;
}

TEST(TranObj, stored_copies_never_hold_secrets_and_journals_mask_the_card) {
  TempHome home;
  Journal_Init();
  const std::string pan = "6037991234567890";
  for (int file = 0; file < 5; ++file) {
    if (file == JOURNAL_OFFLINE_VOUCHERS) continue;  // never written
    FillTransaction(pan.c_str());
    TranObj copy;
    MakeStoredRecord(&g_TranObj, &copy, file);
    // Journal_Insert reports success as 1, whereas the move and read calls below report it as 0.
    ASSERT_EQ(Journal_Insert(file, &copy), 1);
    // The current transaction keeps what it needs until it is reset.
    EXPECT_STREQ(g_TranObj.IsoFields.szTrack2, "6037991234567890=29121010000000000");
    EXPECT_EQ(g_TranObj.IsoFields.ucPinBlock[0], 0x5C);

    TranObj back;
    ASSERT_EQ(Journal_MoveFirst(file), 0);
    ASSERT_EQ(Journal_ReadCurrent(file, &back), 0);
    Image img = ImageOf(back);
    // Offsets 1784, 3114 and 5973 are the PIN copy, track 2 and PIN block from the reset table.
    // FillTransaction gave them nonzero content, so zeros here show that the stored copy dropped
    // it.
    for (auto [off, len] : {std::pair<size_t, size_t>{307, 33}, {1784, 16}, {3114, 39}, {5973, 10}})
      for (size_t i = off; i < off + len; ++i) ASSERT_EQ(img[i], 0) << "file " << file << " offset " << i;
    EXPECT_STREQ(back.IsoFields.szAmount, "000000120000");
    EXPECT_STREQ(back.IsoFields.szTraceNo, "000042");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back.IsoFields.ucField48 + 2), 3), "XYZ");
    // These two journals hold the masked number; the others tested here keep the full one.
    bool masked = file == JOURNAL_TRANSACTION || file == JOURNAL_LASTTKT;
    EXPECT_EQ(std::string(back.IsoFields.szPan), masked ? "603799******7890" : pan) << "file " << file;
  }
}

TEST(TranObj, stored_copies_keep_no_charge_pin_of_a_voucher_reply) {
  // Field 48 of a voucher reply: the serial (tag 70), then the PIN (tag 71).
  const std::string list =
      "700E1234-5678-0001"
      "71101234567890124321"
      "0102AB";
  ClearTranObjects();
  g_TranObj.TransType = TRANS_VOUCHER;
  uint8_t* f = g_TranObj.IsoFields.ucField48;
  f[0] = static_cast<uint8_t>(list.size() >> 8);
  f[1] = static_cast<uint8_t>(list.size());
  std::memcpy(f + 2, list.data(), list.size());
  std::strcpy(g_TranObj.szVoucherPin, "1234567890124321");
  for (int file = 0; file < 5; ++file) {
    TranObj copy;
    MakeStoredRecord(&g_TranObj, &copy, file);
    std::string image(reinterpret_cast<const char*>(&copy), sizeof copy);
    EXPECT_EQ(image.find("1234567890124321"), std::string::npos) << "file " << file;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(copy.IsoFields.ucField48 + 2), list.size()),
              "700E1234-5678-0001"
              "7110****************"
              "0102AB")
        << "the rest of the list is kept";
  }
  EXPECT_STREQ(g_TranObj.szVoucherPin, "1234567890124321") << "the current record keeps it for the receipt";
  // A list cut or broken before the end stops the scan and is kept as it is.
  const std::string broken =
      "70ZZ1234"
      "71041234";
  f[0] = 0;
  f[1] = static_cast<uint8_t>(broken.size());
  std::memcpy(f + 2, broken.data(), broken.size());
  TranObj copy;
  MakeStoredRecord(&g_TranObj, &copy, JOURNAL_TRANSACTION);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(copy.IsoFields.ucField48 + 2), broken.size()), broken);
}

TEST(TranObj, masked_card_prints_like_the_full_card_for_every_length) {
  const std::string digits = "6037991234567890123";
  // Masking covers indexes 6 to 11, so 13 digits become "603799******7" and 19 become
  // "603799******7890123". Receipt reads around that gap, which is why both versions print alike.
  for (size_t len = 13; len <= 19; ++len) {
    std::string pan = digits.substr(0, len);
    char masked[21] = {0};
    std::memcpy(masked, pan.data(), len);
    MaskStoredPan(masked);
    EXPECT_EQ(std::string(masked).size(), len);
    for (const char* stars : {"******", "****"})
      EXPECT_EQ(Receipt(masked, stars), Receipt(pan.c_str(), stars)) << "length " << len;
    EXPECT_EQ(std::string(masked).substr(6, 6), "******");
  }
}

}  // namespace
