// Framing on the host link: the reply the codec sees for what Comms_Recv
// counted (length prefix taken off on the prefixed media, refused when the
// count cannot hold it), and the big-endian length put in front of a request,
// which the reply side takes off again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Framing.h"
#include "PacketExchange.h"
#include "TranObj.h"
#include "comms.h"

namespace {

const std::string kRefused = "<refused>";

std::string Bytes(size_t n, char fill) { return std::string(n, fill); }

// What TakeReply leaves for the codec: the reply's bytes, or kRefused.
std::string ReplyFor(int medium, const std::string& received, int count) {
  static TranObj rec;
  static PacketBuffers pk;
  std::memset(&rec, 0, sizeof rec);
  rec.nCommType = medium;
  std::memset(&pk, 0xEE, sizeof pk);
  std::memcpy(pk.sRecvPacketBuff, received.data(), std::min(received.size(), sizeof pk.sRecvPacketBuff));
  if (TakeReply(&rec, &pk, count) != 0) {
    EXPECT_EQ(pk.usRecvPacketLen, 0u) << "a refused reply has no length";
    return kRefused;
  }
  if (pk.usRecvPacketLen > PACKET_BUFF_SIZE) return "<length past the buffer>";
  return std::string(reinterpret_cast<const char*>(pk.sRecvPacketBuff), pk.usRecvPacketLen);
}

TEST(Framing, reply_the_codec_sees_for_each_received_count) {
  const std::string full = "\x03\xFE" + Bytes(1022, 'r');
  struct Case {
    const char* label;
    int medium;
    std::string received;
    int count;
    std::string reply;
  } cases[] = {
      {"dial: the count is the reply", COMMS_MEDIA_DIAL, "ABCDE", 5, "ABCDE"},
      {"dial: bytes past the count are not the reply", COMMS_MEDIA_DIAL, "ABCDE", 3, "ABC"},
      {"dial: nothing received", COMMS_MEDIA_DIAL, "ABCDE", 0, kRefused},
      {"dial: receive error", COMMS_MEDIA_DIAL, "ABCDE", -1, kRefused},
      {"dial: a count past the buffer is a full buffer", COMMS_MEDIA_DIAL, Bytes(1024, 'd'), 5000, Bytes(1024, 'd')},
      {"no link: taken as dial", COMMS_MEDIA_NONE,
       std::string("\x00\x03"
                   "ABC",
                   5),
       5,
       std::string("\x00\x03"
                   "ABC",
                   5)},
      {"ip: the prefix is taken off", COMMS_MEDIA_IP,
       std::string("\x00\x03"
                   "ABC",
                   5),
       5, "ABC"},
      {"ip: bytes after the declared reply are ignored", COMMS_MEDIA_IP,
       std::string("\x00\x03"
                   "ABCD",
                   6),
       6, "ABC"},
      {"ip: declared longer than received", COMMS_MEDIA_IP,
       std::string("\x00\x04"
                   "ABC",
                   5),
       5, kRefused},
      {"ip: declared within the buffer but past the count", COMMS_MEDIA_IP,
       std::string("\x00\x03"
                   "ABC",
                   5),
       4, kRefused},
      {"ip: half a prefix", COMMS_MEDIA_IP, std::string("\x00", 1), 1, kRefused},
      {"ip: nothing received", COMMS_MEDIA_IP,
       std::string("\x00\x03"
                   "ABC",
                   5),
       0, kRefused},
      {"ip: receive error", COMMS_MEDIA_IP,
       std::string("\x00\x03"
                   "ABC",
                   5),
       -3, kRefused},
      {"ip: an empty reply is framed right", COMMS_MEDIA_IP, std::string("\x00\x00", 2), 2, ""},
      {"ip: the prefix is big-endian", COMMS_MEDIA_IP, std::string("\x01\x00", 2) + Bytes(256, 'x'), 258,
       Bytes(256, 'x')},
      {"ip: the longest reply the buffer holds", COMMS_MEDIA_IP, full, 1024, Bytes(1022, 'r')},
      {"ip: a count past the buffer is a full buffer", COMMS_MEDIA_IP, full, 5000, Bytes(1022, 'r')},
      {"ip: declared one byte past the buffer", COMMS_MEDIA_IP, "\x03\xFF" + Bytes(1022, 'r'), 5000, kRefused},
      {"ip: the largest declared length", COMMS_MEDIA_IP, "\xFF\xFF" + Bytes(1022, 'r'), 1024, kRefused},
      {"tms gprs: prefixed", COMMS_MEDIA_TMS_GPRS,
       std::string("\x00\x02"
                   "AB",
                   4),
       4, "AB"},
      {"gprs: prefixed", COMMS_MEDIA_GPRS,
       std::string("\x00\x02"
                   "AB",
                   4),
       4, "AB"},
      {"wifi: prefixed", COMMS_MEDIA_WIFI,
       std::string("\x00\x02"
                   "AB",
                   4),
       4, "AB"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplyFor(c.medium, c.received, c.count), c.reply) << c.label;
}

TEST(Framing, request_prefix_is_big_endian_on_prefixed_media_and_comes_off_again) {
  struct Case {
    int medium;
    int length;
    std::string prefix;  // "" where nothing is put in front
  } cases[] = {
      {COMMS_MEDIA_DIAL, 300, ""},
      {COMMS_MEDIA_IP, 300, std::string("\x01\x2C", 2)},
      {COMMS_MEDIA_IP, 9, std::string("\x00\x09", 2)},
      {COMMS_MEDIA_IP, 1022, std::string("\x03\xFE", 2)},
      {COMMS_MEDIA_TMS_GPRS, 256, std::string("\x01\x00", 2)},
      {COMMS_MEDIA_GPRS, 255, std::string("\x00\xFF", 2)},
      {COMMS_MEDIA_WIFI, 513, std::string("\x02\x01", 2)},
  };
  static TranObj rec;
  static PacketBuffers pk;
  for (const Case& c : cases) {
    std::string packet;
    for (int i = 0; i < c.length; ++i) packet.push_back(static_cast<char>(i * 7 + 1));
    std::memset(&rec, 0, sizeof rec);
    rec.nCommType = c.medium;
    std::memset(&pk, 0, sizeof pk);
    std::memcpy(pk.sSendPacketBuff, packet.data(), packet.size());
    pk.usSendPacketLen = static_cast<uint16_t>(c.length);

    const int sent = AddLengthPrefix(&rec, &pk);
    const std::string wire(reinterpret_cast<const char*>(pk.sSendPacketBuff), size_t(sent));
    EXPECT_EQ(wire, c.prefix + packet) << c.medium << "/" << c.length;
    EXPECT_EQ(pk.usSendPacketLen, sent) << c.medium << "/" << c.length;
    // The host's reply framed the same way reaches the codec as the packet.
    EXPECT_EQ(ReplyFor(c.medium, wire, sent), packet) << c.medium << "/" << c.length;
  }
}

}  // namespace
