// ISO 8583 codec figures: IsoPack and IsoUnpack of a purchase request (164
// bytes) and of a reply near the 1024-byte receive buffer, in microseconds
// per message.
//
// Usage: iso_codec_bench [iterations (200000)]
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

void Measure(const char* name, const IsoFieldBuffers* src, int iterations) {
  unsigned char msg[2048];
  int len = 0;
  if (IsoPack(g_IsoFieldDefinition, src, msg, sizeof msg, &len) != 1) {
    printf("%s: not built\n", name);
    return;
  }
  volatile int sink = 0;
  double pack = MicrosPerCall(iterations, [&] {
    int n = 0;
    IsoPack(g_IsoFieldDefinition, src, msg, sizeof msg, &n);
    sink = sink + n;
  });
  static IsoFieldBuffers out;
  double unpack = MicrosPerCall(iterations, [&] {
    sink = sink + IsoUnpack(g_IsoFieldDefinition, msg, len, &out);
  });
  printf("%-28s %4d bytes: IsoPack %.3f us, IsoUnpack %.3f us per message\n", name, len, pack, unpack);
}

}  // namespace

int main(int argc, char** argv) {
  int iterations = argc > 1 ? atoi(argv[1]) : 200000;
  if (iterations < 1) iterations = 1;
  static IsoFieldBuffers purchase, reply;
  FillPurchase(&purchase);
  FillLargeReply(&reply);
  Measure("purchase request (0200)", &purchase, iterations);
  Measure("reply with 900-byte field 48", &reply, iterations);
  return 0;
}
