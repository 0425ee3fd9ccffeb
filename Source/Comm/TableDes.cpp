// The table-driven DES of one block (see TableDes.h).
#include "TableDes.h"

#include <stdint.h>
#include <string.h>

#include "DesTables.h"

namespace {

// Bit `from` (1 = most significant of width `inWidth`) of in, placed at each
// output position of the table.
uint64_t Permute(uint64_t in, int inWidth, const uint8_t* table, int outWidth) {
  uint64_t out = 0;
  for (int i = 0; i < outWidth; ++i) out = (out << 1) | ((in >> (inWidth - table[i])) & 1);
  return out;
}

// The S-box of each group of six bits followed by the permutation P: entry
// [s][b] is P of S-box s's output for the six bits b, in its place among 32.
struct SpTables {
  uint32_t sp[8][64];
  SpTables() {
    for (int s = 0; s < 8; ++s) {
      for (int b = 0; b < 64; ++b) {
        int row = ((b & 0x20) >> 4) | (b & 1);
        int col = (b >> 1) & 0x0F;
        uint32_t value = (uint32_t)Tab_S[s][row * 16 + col] << (28 - 4 * s);
        sp[s][b] = (uint32_t)Permute(value, 32, Tab_Ptr, 32);
      }
    }
  }
};

const SpTables& Tables() {
  static const SpTables tables;
  return tables;
}

uint32_t RotateLeft28(uint32_t v, int n) { return ((v << n) | (v >> (28 - n))) & 0x0FFFFFFF; }
uint32_t RotateLeft32(uint32_t v, int n) { return n == 0 ? v : (v << n) | (v >> (32 - n)); }

uint32_t RoundFunction(uint32_t r, uint64_t subkey, const SpTables& t) {
  uint32_t out = 0;
  for (int s = 0; s < 8; ++s) {
    // The expansion gives group s the bits 4s to 4s + 5 of r (bit 0 being bit 32).
    uint32_t group = RotateLeft32(r, (4 * s + 31) % 32) >> 26;
    group ^= (uint32_t)(subkey >> (42 - 6 * s)) & 0x3F;
    out |= t.sp[s][group];
  }
  return out;
}

}  // namespace

void DesBlockCrypt(unsigned char* output, const unsigned char* data, const unsigned char* key, int flag) {
  const SpTables& t = Tables();
  uint64_t k = 0, block = 0;
  for (int i = 0; i < 8; ++i) {
    k = (k << 8) | key[i];
    block = (block << 8) | data[i];
  }
  uint64_t cd = Permute(k, 64, Tab_KeyTr1, 56);
  uint32_t c = (uint32_t)(cd >> 28) & 0x0FFFFFFF;
  uint32_t d = (uint32_t)cd & 0x0FFFFFFF;
  uint64_t subkeys[16];
  for (int round = 0; round < 16; ++round) {
    c = RotateLeft28(c, Tab_Rots[round]);
    d = RotateLeft28(d, Tab_Rots[round]);
    subkeys[round] = Permute(((uint64_t)c << 28) | d, 56, Tab_KeyTr2, 48);
  }
  block = Permute(block, 64, Tab_InitialTr, 64);
  uint32_t l = (uint32_t)(block >> 32), r = (uint32_t)block;
  for (int round = 0; round < 16; ++round) {
    uint64_t subkey = subkeys[flag == 1 ? round : 15 - round];
    uint32_t next = l ^ RoundFunction(r, subkey, t);
    l = r;
    r = next;
  }
  block = Permute(((uint64_t)r << 32) | l, 64, Tab_FinalTr, 64);
  for (int i = 7; i >= 0; --i) {
    output[i] = (unsigned char)block;
    block >>= 8;
  }
  // Nothing of the key stays behind.
  explicit_bzero(subkeys, sizeof subkeys);
}
