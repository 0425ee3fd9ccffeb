// The '|' message parsers on arbitrary text (one byte of room after it, as
// they require): no access out of bounds, lists of at most 10 items, every
// slot terminated.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "PipeMessages.h"

namespace {

// Taking the slot by array reference keeps its size N, so the search stops at the slot's end even
// when no zero byte is there.
template <size_t N>
void CheckSlot(const char (&slot)[N]) {
  if (memchr(slot, 0, N) == NULL) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte only picks the parser, so a one-byte input tests the empty text, n = 0.
  size_t n = size - 1;
  // The spare byte is left unset: a parser gets its end from n, not from a terminator already in
  // place.
  char* text = (char*)malloc(n + 1);
  memcpy(text, data + 1, n);
  // For example, a first byte of 7 gives 7 % 5 = 2, the triple list.
  switch (data[0] % 5) {
    case 0: {
      PcPosCommandMsg m;
      ParseCommandMsg(text, (int)n, &m);
      if (m.type < 0 || m.type > 2) abort();
      break;
    }
    case 1: {
      PcPosTypedMsg m;
      ParseTypedMsg(text, (int)n, &m);
      if (m.type < 0 || m.type > 9) abort();
      break;
    }
    case 2: {
      PcPosTripleList* l = (PcPosTripleList*)malloc(sizeof *l);
      ParseTripleList(text, (int)n, l);
      if (l->count < 0 || l->count > PIPE_LIST_MAX) abort();
      // This walks the whole array, not just count items, and malloc left it unfilled, so the
      // parser itself must terminate the unused slots too.
      for (const PcPosTripleItem& it : l->items) {
        CheckSlot(it.a);
        CheckSlot(it.b);
        CheckSlot(it.c);
      }
      free(l);
      break;
    }
    case 3: {
      PcPosPairList* l = (PcPosPairList*)malloc(sizeof *l);
      ParsePairList(text, (int)n, l);
      if (l->count < 0 || l->count > PIPE_LIST_MAX) abort();
      for (const PcPosPairItem& it : l->items) {
        CheckSlot(it.a);
        CheckSlot(it.b);
      }
      free(l);
      break;
    }
    default: {
      PcPosRecordList* l = (PcPosRecordList*)malloc(sizeof *l);
      ParseRecordList(text, (int)n, l);
      if (l->count < 0 || l->count > PIPE_LIST_MAX) abort();
      for (const PcPosRecordItem& it : l->items) {
        CheckSlot(it.f1);
        CheckSlot(it.f2);
        CheckSlot(it.f3);
        CheckSlot(it.f4);
        CheckSlot(it.f5);
        CheckSlot(it.f6);
        CheckSlot(it.f7);
      }
      free(l);
      break;
    }
  }
  free(text);
  return 0;
}
