// Master keys from provisioning: 32 hexadecimal digits per file, blanks allowed;
// anything else is refused and leaves the caller's buffer alone; nothing is printed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "keys.h"
#include "temp_home.h"

namespace {

// Writes key files into a temporary home, reads them with sys_get_master_key and compares the 16
// bytes with these arrays. Selector 0 stands for keys/master.key and 1 for keys/master_pin.key.
const uint8_t kMac[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                          0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
const uint8_t kPin[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                          0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};

TEST(MasterKeys, both_keys_are_read_from_the_key_files) {
  TempHome home(false);
  // The blank in the middle and the line ending are skipped; the 32 digits left make 16 bytes. The
  // other file shows that lower-case digits work too.
  WriteFileBytes(home.path("keys/master.key"), "0123456789ABCDEF FEDCBA9876543210\r\n");
  WriteFileBytes(home.path("keys/master_pin.key"), "00112233445566778899aabbccddeeff");
  // Capturing starts before the first read, so output from either call would be noticed.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  uint8_t key[16];
  ASSERT_EQ(sys_get_master_key(0, key), 0);
  EXPECT_EQ(std::memcmp(key, kMac, 16), 0);
  ASSERT_EQ(sys_get_master_key(1, key), 0);
  EXPECT_EQ(std::memcmp(key, kPin, 16), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(MasterKeys, a_malformed_or_missing_key_file_is_refused) {
  TempHome home(false);
  uint8_t key[16];
  // Several of the bad texts begin with valid digits, so a reader that stored bytes while still
  // checking would overwrite this pattern.
  std::memset(key, 0xAA, sizeof key);
  EXPECT_EQ(sys_get_master_key(0, key), -1) << "missing file";
  const char* bad[] = {"",
                       "0123456789ABCDEFFEDCBA987654321",    // 31 digits
                       "0123456789ABCDEFFEDCBA98765432100",  // 33 digits
                       "0123456789ABCDEFFEDCBA987654321G", "0x23456789ABCDEFFEDCBA9876543210"};
  for (const char* text : bad) {
    WriteFileBytes(home.path("keys/master.key"), text);
    EXPECT_EQ(sys_get_master_key(0, key), -1) << text;
  }
  // Blanks are allowed, but 300 of them before 32 good digits make the file too long to be
  // accepted.
  WriteFileBytes(home.path("keys/master.key"), std::string(300, ' ') + "0123456789ABCDEFFEDCBA9876543210");
  EXPECT_EQ(sys_get_master_key(0, key), -1) << "not a key file";
  // With a good file in place, the next two refusals come from the selector and the null buffer
  // alone.
  WriteFileBytes(home.path("keys/master.key"), "0123456789ABCDEFFEDCBA9876543210");
  EXPECT_EQ(sys_get_master_key(2, key), -1);
  EXPECT_EQ(sys_get_master_key(0, nullptr), -1);
  for (uint8_t b : key) EXPECT_EQ(b, 0xAA) << "a refused key leaves the buffer alone";
}

}  // namespace
