// Hexadecimal text to right-aligned bytes, and the start-up of the cash-register
// link: after it a write to a socket the peer closed fails with EPIPE instead of
// ending the program.
#include <gtest/gtest.h>

#include <errno.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "HexCase.h"
#include "PcPosLink.h"

namespace {

TEST(HexToBinCase, right_aligns_and_refuses_bad_characters) {
  struct Case {
    const char* text;
    int outLength;
    int digitsOnly;
    int result;
    std::string bytes;
  } cases[] = {
      {"ABC", 2, 0, 1, std::string("\x0A\xBC", 2)},    {"0a1B", 2, 0, 1, std::string("\x0A\x1B", 2)},
      {"0a1B", 2, 1, 0, std::string("\x00\x00", 2)},   {"12", 3, 1, 1, std::string("\x00\x00\x12", 3)},
      {"123456", 2, 0, 1, std::string("\x12\x34", 2)},  // characters past the output are ignored
      {"12G4", 2, 0, 0, std::string("\x00\x00", 2)},   {"", 2, 0, 1, std::string("\x00\x00", 2)},
  };
  for (const Case& c : cases) {
    unsigned char out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(HexToBinCase(out, c.text, c.outLength, int(strlen(c.text)), c.digitsOnly), c.result) << c.text;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), size_t(c.outLength)), c.bytes) << c.text;
    EXPECT_EQ(out[c.outLength], 0xEE) << c.text << ": nothing written past the output";
  }
}

TEST(PcPosLink, write_to_a_closed_socket_gives_epipe_after_start_up) {
  InitPcPosTcp();
  InitPcPosTcp();  // a second start-up changes nothing
  EXPECT_EQ(PcPosRxAvailable(), 0);
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
  close(sv[1]);
  errno = 0;
  EXPECT_EQ(write(sv[0], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  close(sv[0]);
}

}  // namespace
