// The terminal-information TLV text that opens field 48 of every request of the
// earlier release: interface version "02", application version "JUN1.2.0", make
// and model and the terminal's address text (the text stays 70 long).
#include "RequestBuilders.h"

#define TERM_INFO_TEXT     \
  "0102"                   \
  "02" /* interface */     \
  "4001"                   \
  "2"                      \
  "4308"                   \
  "JUN1.2.0" /* version */ \
  "6D01"                   \
  "0"                      \
  "350E"                   \
  "192.168.100.10"         \
  "6C01"                   \
  "0"                      \
  "440F"                   \
  "0024tel mar5390" /* make and model */

static_assert(sizeof(TERM_INFO_TEXT) == TERM_INFO_TLV_TEMPLATE_LEN + 1, "the template is 70 characters");

extern const char TermInfoTlvTemplate[TERM_INFO_TLV_TEMPLATE_LEN + 1] = TERM_INFO_TEXT;
