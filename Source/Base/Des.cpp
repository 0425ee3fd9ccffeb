// Software DES (FIPS 46) over bit arrays, one byte per bit, with the standard
// permutation tables, two-key triple DES and the ANSI X9.19 retail MAC
// (ISO/IEC 9797-1 MAC algorithm 3, padding method 1). Each call keeps its
// working state on its own stack and wipes it before returning.
#include "Des.h"

#include <string.h>

#include "DesTables.h"
#include "HexBcd.h"

namespace {

const unsigned char Tab_Swap[64] = {33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
                                    49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64,
                                    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                    17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

const char kZeroKeyText[] = "0000000000000000";

// Working state of one DES operation; lives on the caller's stack.
struct DesState {
  unsigned char I_Key[16][64];  // round keys, 48 used bits each
  unsigned char S[8][64];
  unsigned char Rots[16];
  // Element 0 is unused, so the 1-based entries of Tab_Etr need no subtraction.
  unsigned char Ln[33], Rn[33];  // halves, 1-based
  unsigned char data[64], key[64], cd[56], block[64], work[64];
  unsigned char er[48], sout[32], fout[32];
};

// A plain memset of a buffer that is about to go out of scope may be dropped by the optimiser;
// explicit_bzero is not.
void Wipe(void* p, size_t n) { explicit_bzero(p, n); }

// Output bit i comes from the input place named by table[i]. The two arrays must not overlap,
// since a place already written may still be needed as a source. n is the table's length, which
// can be smaller than the input: PC-2 takes 48 of 56 bits.
void Permute(unsigned char* out, const unsigned char* in, const unsigned char* table, int n) {
  for (int i = 0; i < n; ++i) out[i] = in[table[i] - 1];
}

// One DES block over bit arrays: in and out are 64 bits, key 64 bits (parity
// bits ignored); mode 1 encrypts, -1 decrypts.
void DesCore(DesState& st, int mode, const unsigned char* in, const unsigned char* key, unsigned char* out) {
  // The caller may pass an uninitialised state, because what the rounds read is filled here first.
  memcpy(st.S, Tab_S, sizeof st.S);
  memcpy(st.Rots, Tab_Rots, sizeof st.Rots);
  Permute(st.data, in, Tab_InitialTr, 64);
  // PC-1 leaves out bits 8, 16, ... 64, the parity bits, and keeps 56.
  Permute(st.cd, key, Tab_KeyTr1, 56);

  // The 16 round keys are all derived before the first round, because decryption starts with the
  // last one.
  for (int r = 0; r < 16; ++r) {
    for (int k = 0; k < st.Rots[r]; ++k) {
      // The two 28-bit halves rotate separately; rotating all 56 bits as one would carry bits
      // across the middle and give wrong round keys.
      for (int h = 0; h < 56; h += 28) {
        unsigned char first = st.cd[h];
        // Source and destination overlap by 26 bytes, hence memmove; the bit pushed out on the
        // left was saved in first and returns at the right end.
        memmove(st.cd + h, st.cd + h + 1, 27);
        st.cd[h + 27] = first;
      }
    }
    memset(st.I_Key[r], 0, 64);
    Permute(st.I_Key[r], st.cd, Tab_KeyTr2, 48);
  }

  memcpy(st.Ln + 1, st.data, 32);
  memcpy(st.Rn + 1, st.data + 32, 32);
  for (int r = 0; r < 16; ++r) {
    // Decryption runs the same rounds with the keys reversed: round 0 takes key 15, round 15 takes
    // key 0.
    const unsigned char* rk = st.I_Key[mode == 1 ? r : 15 - r];
    for (int i = 0; i < 48; ++i) st.er[i] = (unsigned char)(st.Rn[Tab_Etr[i]] ^ rk[i]);
    for (int b = 0; b < 8; ++b) {
      const unsigned char* g = st.er + 6 * b;
      // The outer two of the six bits choose the row, the inner four the column. Bits 1 0 1 1 0 1
      // give row 3 and column 6; in the first box that is entry 54, value 1, written out as 0 0 0
      // 1. Both indexes stay in range only because the bits are strictly 0 or 1.
      int row = (g[0] << 1) | g[5];
      int col = (g[1] << 3) | (g[2] << 2) | (g[3] << 1) | g[4];
      unsigned char v = st.S[b][16 * row + col];
      for (int k = 0; k < 4; ++k) st.sout[4 * b + k] = (unsigned char)((v >> (3 - k)) & 1);
    }
    Permute(st.fout, st.sout, Tab_Ptr, 32);
    for (int i = 0; i < 32; ++i) {
      // The new right half needs the old left bit, so it is computed before Ln is overwritten.
      // Each pass touches only its own bit, so the halves can be exchanged in place.
      unsigned char newR = (unsigned char)(st.Ln[i + 1] ^ st.fout[i]);
      st.Ln[i + 1] = st.Rn[i + 1];
      st.Rn[i + 1] = newR;
    }
  }
  // The final permutation takes R16 then L16 (FIPS 46): L16 || R16 through the half swap.
  memcpy(st.work, st.Ln + 1, 32);
  memcpy(st.work + 32, st.Rn + 1, 32);
  Permute(st.block, st.work, Tab_Swap, 64);
  Permute(out, st.block, Tab_FinalTr, 64);
}

bool HexBlockToBytes(const char* text, unsigned char* bytes) {
  for (int i = 0; i < 16; ++i) {
    if (UpperHexDigitValue(text[i]) < 0) return false;
  }
  for (int i = 0; i < 8; ++i)
    bytes[i] = (unsigned char)(UpperHexDigitValue(text[2 * i]) * 16 + UpperHexDigitValue(text[2 * i + 1]));
  return true;
}

// Raw 8-byte single DES, state wiped.
void DesBytes(int mode, const unsigned char* in, const unsigned char* key, unsigned char* out) {
  DesState st;
  // Block and key are unpacked into local arrays before out is written, so out may be the same
  // buffer as in.
  unsigned char bits[64], keyBits[64], outBits[64];
  BytesToBits(in, bits);
  BytesToBits(key, keyBits);
  DesCore(st, mode, bits, keyBits, outBits);
  BitsToBytes(outBits, out);
  Wipe(&st, sizeof st);
  Wipe(bits, sizeof bits);
  Wipe(keyBits, sizeof keyBits);
  Wipe(outBits, sizeof outBits);
}

// One single DES step through the hex interface, as the MAC and triple DES
// are built: the block as a 16-character text, crypted in place, read back.
void DesStepHex(int mode, unsigned char* block, const char* keyText) {
  // Bytes8ToHex16 writes 16 upper-case digits and a terminator, a form the hex functions accept.
  // The key texts must come from it too: the return codes are not looked at here, and a refused
  // key would leave the block unchanged.
  char text[17];
  Bytes8ToHex16(block, text);
  if (mode == 1) {
    DesEncryptHex(text, keyText);
  } else {
    DesDecryptHex(text, keyText);
  }
  HexToBinN(block, text, 16);
  Wipe(text, sizeof text);
}

}  // namespace

// Returns 0 when done and -1 for a bad mode, a null pointer or, in hex form, a non-hex character.
// 'B' means 64 bytes of one bit each, 'H' 16 hex characters, and any other letter 8 raw bytes.
// Results are built in a local buffer first, so output may be the same memory as data.
int DesCrypt(int mode, char form, const void* data, const void* key, void* output) {
  if ((mode != 1 && mode != -1) || data == nullptr || key == nullptr || output == nullptr) return -1;
  if (form == 'B' || form == 'b') {
    DesState st;
    unsigned char in[64], k[64], out[64];
    for (int i = 0; i < 64; ++i) {
      // Any non-zero byte becomes 1, as the box indexes in DesCore require. The character '0' is
      // therefore a set bit in this form.
      in[i] = ((const unsigned char*)data)[i] != 0;
      k[i] = ((const unsigned char*)key)[i] != 0;
    }
    DesCore(st, mode, in, k, out);
    memcpy(output, out, 64);
    Wipe(&st, sizeof st);
    Wipe(in, sizeof in);
    Wipe(k, sizeof k);
    Wipe(out, sizeof out);
    return 0;
  }
  if (form == 'H' || form == 'h') {
    unsigned char in[8], k[8], out[8];
    // rc stays -1 unless both texts parse; output is then left as it was, and the wiping below
    // still runs.
    int rc = -1;
    if (HexBlockToBytes((const char*)data, in) && HexBlockToBytes((const char*)key, k)) {
      DesBytes(mode, in, k, out);
      // Writes 17 bytes, terminator included, so a caller's hex output buffer needs that much
      // room.
      Bytes8ToHex16(out, (char*)output);
      rc = 0;
    }
    Wipe(in, sizeof in);
    Wipe(k, sizeof k);
    Wipe(out, sizeof out);
    return rc;
  }
  unsigned char out[8];
  DesBytes(mode, (const unsigned char*)data, (const unsigned char*)key, out);
  memcpy(output, out, 8);
  Wipe(out, sizeof out);
  return 0;
}

// Works in place; when either text is refused the result is -1 and text keeps its content.
int DesEncryptHex(char* text, const char* keyText) { return DesCrypt(1, 'H', text, keyText, text); }

int DesDecryptHex(char* text, const char* keyText) { return DesCrypt(-1, 'H', text, keyText, text); }

int DesEncryptHex2(char* text, const char* keyText) { return DesEncryptHex(text, keyText); }

int DesDecryptHex2(char* text, const char* keyText) { return DesDecryptHex(text, keyText); }

int DesDecryptZeroKey(unsigned char* bytes) {
  static const unsigned char kZero[8] = {0};
  // 'R' is neither of the letters DesCrypt tests for, so it selects the raw 8-byte form.
  return DesCrypt(-1, 'R', bytes, kZero, bytes);
}

int DesEncryptZeroKey(unsigned char* bytes) {
  static const unsigned char kZero[8] = {0};
  return DesCrypt(1, 'R', bytes, kZero, bytes);
}

int DesEncryptHexZeroKey(char* text) { return DesEncryptHex(text, kZeroKeyText); }

// Encrypts one 8-byte block in place under a 16-byte key: encrypt with the first half, decrypt
// with the second, encrypt with the first again. If both halves are equal the first two steps
// cancel and the result is that of single DES.
int TripleDesEncrypt8(unsigned char* data, const unsigned char* key) {
  if (data == nullptr || key == nullptr) return -1;
  char k1[17], k2[17];
  Bytes8ToHex16(key, k1);
  Bytes8ToHex16(key + 8, k2);
  DesStepHex(1, data, k1);
  DesStepHex(-1, data, k2);
  DesStepHex(1, data, k1);
  Wipe(k1, sizeof k1);
  Wipe(k2, sizeof k2);
  return 0;
}

int TripleDesDecrypt16(unsigned char* data, const unsigned char* key) {
  if (data == nullptr || key == nullptr) return -1;
  char k1[17], k2[17];
  Bytes8ToHex16(key, k1);
  Bytes8ToHex16(key + 8, k2);
  // The two blocks are handled independently, without chaining. Each undoes TripleDesEncrypt8: the
  // outer steps decrypt with the first key half and the middle one encrypts with the second.
  for (int half = 0; half < 16; half += 8) {
    DesStepHex(-1, data + half, k1);
    DesStepHex(1, data + half, k2);
    DesStepHex(-1, data + half, k1);
  }
  Wipe(k1, sizeof k1);
  Wipe(k2, sizeof k2);
  return 0;
}

// Chains the data through single DES with the first key half and brings in the second half only at
// the end. out receives 8 bytes and is written after the data has been read, so the two may
// overlap. An empty message is refused with -1.
int CalcRetailMac(unsigned char* out, const unsigned char* data, int length, const unsigned char* key) {
  if (out == nullptr || data == nullptr || key == nullptr || length < 1) return -1;
  char k1[17], k2[17];
  unsigned char chain[8];
  Bytes8ToHex16(key, k1);
  Bytes8ToHex16(key + 8, k2);
  // Starting from zeros means the first data block enters the cipher unchanged.
  memset(chain, 0, sizeof chain);
  // Rounds up: 20 bytes make 3 blocks, the last holding 20 - 16 = 4 bytes. 16 bytes make exactly
  // 2, with no extra padding block.
  int blocks = (length + 7) / 8;
  for (int b = 0; b < blocks; ++b) {
    int n = (b == blocks - 1) ? length - 8 * b : 8;  // the last block is zero-padded
    // Chain bytes beyond n are left alone, which equals XOR with the zero padding, so nothing is
    // read past the end of data.
    for (int i = 0; i < n; ++i) chain[i] ^= data[8 * b + i];
    DesStepHex(1, chain, k1);
  }
  // The last pass of the loop already encrypted with k1, so these two steps complete a triple DES
  // on the final block alone.
  DesStepHex(-1, chain, k2);
  DesStepHex(1, chain, k1);
  memcpy(out, chain, 8);
  Wipe(chain, sizeof chain);
  Wipe(k1, sizeof k1);
  Wipe(k2, sizeof k2);
  return 0;
}

int HexToBinN(unsigned char* out, const char* text, int length) {
  int n = length / 2;
  for (int i = 0; i < n; ++i) {
    // "%02X" reads either case.
    int hi = HexNibble(text[2 * i], HEX_EITHER_CASE);
    int lo = hi < 0 ? -1 : HexNibble(text[2 * i + 1], HEX_EITHER_CASE);
    if (hi < 0 || lo < 0) return -1;
    out[i] = (unsigned char)(hi * 16 + lo);
  }
  return n < 0 ? 0 : n;
}

// Highest bit first, so 0xA0 gives "10100000"; out needs 9 bytes.
void ByteToBitText(unsigned char b, char* out) {
  for (int i = 0; i < 8; ++i) out[i] = (char)('0' + ((b >> (7 - i)) & 1));
  out[8] = '\0';
}

// Reverse of ByteToBitText. Eight characters are read, and one other than '1' counts as 0.
unsigned char BitTextToByte(const char* text) {
  unsigned char b = 0;
  for (int i = 0; i < 8; ++i) b = (unsigned char)((b << 1) | (text[i] == '1'));
  return b;
}

// Bit 0 of the array is the top bit of byte 0, the order the 1-based DES tables assume. The 8
// bytes become 64 elements of 0 or 1.
void BytesToBits(const unsigned char* bytes, unsigned char* bits) {
  for (int i = 0; i < 64; ++i) bits[i] = (unsigned char)((bytes[i / 8] >> (7 - i % 8)) & 1);
}

void BitsToBytes(const unsigned char* bits, unsigned char* bytes) {
  for (int i = 0; i < 8; ++i) {
    unsigned char b = 0;
    // The first of the eight elements ends up as the top bit, matching BytesToBits; a non-zero
    // element counts as 1.
    for (int k = 0; k < 8; ++k) b = (unsigned char)((b << 1) | (bits[8 * i + k] != 0));
    bytes[i] = b;
  }
}

void ByteToHex2(unsigned char b, char* out) { ByteToHexPair(b, out); }

void Bytes8ToHex16(const unsigned char* bytes, char* out) { BytesToHexText(out, bytes, 8); }

int UpperHexDigitValue(char ch) { return HexNibble(ch, HEX_UPPER_CASE); }

int Hex2ToByte(const char* text) {
  int hi = UpperHexDigitValue(text[0]);
  int lo = hi < 0 ? -1 : UpperHexDigitValue(text[1]);
  return (hi < 0 || lo < 0) ? -1 : hi * 16 + lo;
}

int Hex16ToBytes8(const char* text, unsigned char* bytes) {
  unsigned char tmp[8];
  if (!HexBlockToBytes(text, tmp)) return -1;
  memcpy(bytes, tmp, 8);
  Wipe(tmp, sizeof tmp);
  return 0;
}

// Both inputs are parsed before out is written, so out may be the same buffer as a or b. On -1 it
// is unchanged.
int XorHex16(const char* a, const char* b, char* out) {
  unsigned char x[8], y[8];
  int rc = -1;
  if (HexBlockToBytes(a, x) && HexBlockToBytes(b, y)) {
    for (int i = 0; i < 8; ++i) x[i] ^= y[i];
    Bytes8ToHex16(x, out);
    rc = 0;
  }
  Wipe(x, sizeof x);
  Wipe(y, sizeof y);
  return rc;
}

int MapHex16(const char* text, const char* alphabet, char* out) {
  char tmp[17];
  for (int i = 0; i < 16; ++i) {
    int v = UpperHexDigitValue(text[i]);
    if (v < 0) return -1;
    tmp[i] = alphabet[v];
  }
  tmp[16] = '\0';
  memcpy(out, tmp, 17);
  return 0;
}
