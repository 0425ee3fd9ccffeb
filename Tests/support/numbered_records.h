// Self-checking record images for record-file tests: the number sits in the first
// 4 bytes (the TransType field) and every other byte follows from the number, so a
// shifted, mixed, partial or zeroed record is recognised.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kRecordSize = 9304;

// Fills rec (kRecordSize bytes) with the record numbered `number`.
void MakeNumberedRecord(int32_t number, void* rec);
std::vector<uint8_t> NumberedRecord(int32_t number);
// The number in the first 4 bytes.
int32_t RecordNumber(const void* rec);
// True when every byte is the one MakeNumberedRecord writes for the record's number.
bool RecordIntact(const void* rec);
// Writes whole numbered records (and `extra` bytes of a following one) straight to a
// file, bypassing the record-file code.
void WriteNumberedFile(const std::string& path, const std::vector<int32_t>& numbers, int extra = 0);
// Numbers of the records of a file read straight from disk; -1 stands for a record
// that is not intact, -2 for a trailing partial record.
std::vector<int32_t> NumbersOnDisk(const std::string& path);
// Numbers of the records of record file n read through the usual pattern
// (first, read, next); -1 stands for a record that is not intact.
std::vector<int32_t> NumbersThroughJournal(int n);
