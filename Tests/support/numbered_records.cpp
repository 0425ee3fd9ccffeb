/*
 * Builds record images whose bytes can be recomputed from the number they carry, and checks
 * records read back against that. MakeNumberedRecord and RecordIntact run the same generator from
 * the same seed over bytes 4 to the end, so the two must change together. WriteNumberedFile and
 * NumbersOnDisk work on the raw file, while NumbersThroughJournal walks the same kind of records
 * through the Journal calls, so a test can compare both views.
 */
#include "numbered_records.h"

#include "RecordFiles.h"

#include <cstring>
#include <fstream>

#include "temp_home.h"

namespace {
// xorshift32 stream seeded from the number: distinct per record, never all zero.
uint32_t Seed(int32_t number) { return static_cast<uint32_t>(number) * 2654435761u + 0x9E3779B9u; }
// Advances x in place, so the value of a byte depends on how many were drawn before it. Writer and
// checker must both start at byte 4 and draw one value per byte.
uint8_t NextByte(uint32_t& x) {
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return static_cast<uint8_t>(x);
}
}  // namespace

void MakeNumberedRecord(int32_t number, void* rec) {
  auto* p = static_cast<uint8_t*>(rec);
  std::memcpy(p, &number, sizeof number);
  uint32_t x = Seed(number);
  for (int i = 4; i < kRecordSize; i++) p[i] = NextByte(x);
}

std::vector<uint8_t> NumberedRecord(int32_t number) {
  std::vector<uint8_t> rec(kRecordSize);
  MakeNumberedRecord(number, rec.data());
  return rec;
}

int32_t RecordNumber(const void* rec) {
  int32_t n;
  std::memcpy(&n, rec, sizeof n);
  return n;
}

bool RecordIntact(const void* rec) {
  const auto* p = static_cast<const uint8_t*>(rec);
  // The seed comes from the number stored in the record, so damage to those 4 bytes shows up as a
  // mismatch in the bytes after them.
  uint32_t x = Seed(RecordNumber(rec));
  for (int i = 4; i < kRecordSize; i++)
    if (p[i] != NextByte(x)) return false;
  return true;
}

void WriteNumberedFile(const std::string& path, const std::vector<int32_t>& numbers, int extra) {
  std::string bytes;
  for (int32_t n : numbers) {
    auto rec = NumberedRecord(n);
    bytes.append(reinterpret_cast<const char*>(rec.data()), rec.size());
  }
  if (extra > 0) {
    // The cut-off record takes the next number: {7, 8} with extra 100 ends in the first 100 bytes
    // of record 9. extra must not exceed kRecordSize, as one record supplies the bytes.
    auto rec = NumberedRecord(numbers.empty() ? 0 : numbers.back() + 1);
    bytes.append(reinterpret_cast<const char*>(rec.data()), static_cast<size_t>(extra));
  }
  WriteFileBytes(path, bytes);
}

std::vector<int32_t> NumbersOnDisk(const std::string& path) {
  std::string bytes = ReadFileBytes(path);
  std::vector<int32_t> numbers;
  size_t off = 0;
  // A file of 18708 bytes holds two records of 9304 and 100 bytes over, so the result is two
  // entries and then -2.
  for (; off + kRecordSize <= bytes.size(); off += kRecordSize)
    numbers.push_back(RecordIntact(bytes.data() + off) ? RecordNumber(bytes.data() + off) : -1);
  if (off < bytes.size()) numbers.push_back(-2);
  return numbers;
}

std::vector<int32_t> NumbersThroughJournal(int n) {
  std::vector<int32_t> seen;
  std::vector<uint8_t> rec(kRecordSize);
  if (Journal_MoveFirst(n) < 0) return seen;
  // Journal_MoveFirst has already selected a record, so the loop reads before it moves. A negative
  // result from the read or the move ends the walk with what was seen so far.
  do {
    if (Journal_ReadCurrent(n, rec.data()) < 0) break;
    seen.push_back(RecordIntact(rec.data()) ? RecordNumber(rec.data()) : -1);
  } while (Journal_MoveNext(n) >= 0);
  return seen;
}
