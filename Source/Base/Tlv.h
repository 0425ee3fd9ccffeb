// Lookup in the tag-length-value list of field 48: each field is a 2-digit
// decimal tag, a 2-digit hexadecimal value length and the value.
#pragma once

// Copies the value of the first field with the tag into out (size bytes) and
// terminates it; returns the number of value bytes copied. Returns 0 when the
// tag is absent, when a length is not two hexadecimal digits (the scan ends
// there), and when the value does not fit in size - 1 bytes (out untouched). A
// value cut by the end of the list is copied as far as it lies within it.
int FindTlvField(const char* list, int length, int tag, char* out, int size);

// Like FindTlvField, but a value longer than size - 1 bytes is cut to fit rather
// than refused: host tags land in fixed-size targets. Returns the bytes copied
// (0 when absent); out is always terminated.
int FindTlvFieldCut(const char* list, int length, int tag, char* out, int size);
