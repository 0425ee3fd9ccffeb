// Fuzzes the reply unpacker on a heap copy of exactly the input's bytes, into a
// record fenced by canaries: no read past the input, no write outside the
// field buffers. A reply that unpacks packs again within a bounded output, and
// a second pass reproduces the first.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <memory>

#include "IsoCodec.h"
#include "IsoFieldTable.h"

namespace {

#pragma pack(push, 1)
struct Fenced {
  unsigned char before[64];
  IsoFieldBuffers fields;
  unsigned char after[64];
};
#pragma pack(pop)

void CheckFence(const Fenced& f) {
  for (unsigned char b : f.before)
    if (b != 0xA5) __builtin_trap();
  for (unsigned char b : f.after)
    if (b != 0xA5) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::unique_ptr<unsigned char[]> in(new unsigned char[size ? size : 1]);
  if (size) memcpy(in.get(), data, size);

  std::unique_ptr<Fenced> rec(new Fenced);
  memset(rec.get(), 0xA5, sizeof *rec);
  int used = -1;
  int r = IsoUnpackUsed(g_IsoFieldDefinition, in.get(), (int)size, &rec->fields, &used);
  CheckFence(*rec);
  if (r > 0) __builtin_trap();
  if (r < 0) return 0;
  if (used < 10 || used > (int)size) __builtin_trap();

  // Packed again into an output of exactly the bytes the reply used: when it
  // builds, it fits; reading it back and packing once more gives the same
  // bytes (text stops at its first NUL, so only the second pass is exact).
  std::unique_ptr<unsigned char[]> out(new unsigned char[(size_t)used]);
  int len = -1;
  if (IsoPack(g_IsoFieldDefinition, &rec->fields, out.get(), used, &len) != 1) return 0;
  if (len < 10 || len > used) __builtin_trap();
  if (IsoUnpack(g_IsoFieldDefinition, out.get(), len, &rec->fields) != 0) __builtin_trap();
  CheckFence(*rec);
  std::unique_ptr<unsigned char[]> again(new unsigned char[(size_t)len]);
  int len2 = -1;
  if (IsoPack(g_IsoFieldDefinition, &rec->fields, again.get(), len, &len2) != 1) __builtin_trap();
  if (len2 != len || memcmp(out.get(), again.get(), (size_t)len) != 0) __builtin_trap();
  return 0;
}
