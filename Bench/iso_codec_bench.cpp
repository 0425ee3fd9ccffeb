// ISO 8583 codec figures: IsoPack and IsoUnpack of a purchase request (164
// bytes) and of a reply near the 1024-byte receive buffer, each beside a
// memcpy of the same message in the same run (alternating runs, median and
// min): the least any codec must do is move the message's bytes once.
// Instruction counts (steadier than times on a loaded machine) come from
//   valgrind --tool=callgrind iso_codec_bench 1
//
// Usage: iso_codec_bench [rounds (15)]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "Bitmap.h"
#include "IsoCodec.h"
#include "IsoFieldTable.h"
#include "bench_timing.h"

namespace {

const char kTemplate[] = "010200400124308VEK1.1.66D010350E192.168.100.106C010440F0024tel mar5390";

void FillPurchase(IsoFieldBuffers* f) {
  static const unsigned char bitmap[8] = {0x70, 0x38, 0x05, 0x80, 0x20, 0x81, 0x90, 0x05};
  memset(f, 0, sizeof *f);
  strcpy(f->szMsgCode, "0200");
  memcpy(f->ucBitMap, bitmap, 8);
  strcpy(f->szPan, "5894631234567890");
  strcpy(f->szProcCode, "000000");
  strcpy(f->szAmount, "000000050000");
  strcpy(f->szTraceNo, "000123");
  strcpy(f->szLocalTime, "101530");
  strcpy(f->szLocalDate, "1221");
  strcpy(f->szEntryMode, "021");
  f->ucNIIField[0] = 0x03;
  strcpy(f->szField25, "10");
  strcpy(f->szTrack2, "5894631234567890=2512101");
  strcpy(f->szTermId, "1234");
  IsoSetVarField(g_IsoFieldDefinition, f, 48, kTemplate, 70);
  strcpy(f->szCurrency, "364");
  memset(f->ucPinBlock, 0x5A, 8);
  IsoSetVarField(g_IsoFieldDefinition, f, 62, "14200000097531864", 17);
}

// A reply with a 900-byte field 48: 0210, 3, 4, 11, 12, 13, 24, 37, 39, 41, 48.
void FillLargeReply(IsoFieldBuffers* f) {
  FillPurchase(f);
  strcpy(f->szMsgCode, "0210");
  memset(f->ucBitMap, 0, 8);
  for (int n : {4, 11, 12, 13, 24, 37, 39, 41, 48}) BitmapSetBit(f->ucBitMap, n);
  strcpy(f->szRrn, "123456789012");
  strcpy(f->szRespCode, "00");
  char big[900];
  memset(big, 'x', sizeof big);
  IsoSetVarField(g_IsoFieldDefinition, f, 48, big, 900);
}

// Seconds per call of f over a batch of n calls.
template <typename F>
double PerCall(int n, F&& f) {
  return SecondsOf([&] {
           for (int i = 0; i < n; ++i) f();
         }) /
         n;
}

void Measure(const char* name, const IsoFieldBuffers* src, int rounds) {
  static unsigned char msg[2048], copy[2048];
  int len = 0;
  if (IsoPack(g_IsoFieldDefinition, src, msg, sizeof msg, &len) != 1) {
    printf("%s: not built\n", name);
    return;
  }
  static IsoFieldBuffers out;
  volatile int sink = 0;
  auto pack = [&] {
    int n = 0;
    IsoPack(g_IsoFieldDefinition, src, copy, sizeof copy, &n);
    sink = sink + n;
  };
  auto unpack = [&] { sink = sink + IsoUnpack(g_IsoFieldDefinition, msg, len, &out); };
  auto move = [&] {
    memcpy(copy, msg, size_t(len));
    asm volatile("" ::: "memory");  // the copy is made every time
  };
  // Batches of a few milliseconds each.
  const int codecBatch = 2000, copyBatch = 200000;
  RatioFigure p = AlternatingRatio(
      rounds, [&] { return PerCall(codecBatch, pack); }, [&] { return PerCall(copyBatch, move); });
  RatioFigure u = AlternatingRatio(
      rounds, [&] { return PerCall(codecBatch, unpack); }, [&] { return PerCall(copyBatch, move); });
  char label[96];
  snprintf(label, sizeof label, "IsoPack %s (%d bytes)", name, len);
  PrintRatio(label, "memcpy of the message", p, 1e9, "ns");
  snprintf(label, sizeof label, "IsoUnpack %s (%d bytes)", name, len);
  PrintRatio(label, "memcpy of the message", u, 1e9, "ns");
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? atoi(argv[1]) : 15;
  if (rounds < 1) rounds = 1;
  static IsoFieldBuffers purchase, reply;
  FillPurchase(&purchase);
  FillLargeReply(&reply);
  Measure("purchase request (0200)", &purchase, rounds);
  Measure("reply with 900-byte field 48", &reply, rounds);
  return 0;
}
