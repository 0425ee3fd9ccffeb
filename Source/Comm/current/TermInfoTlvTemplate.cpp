// The terminal-information TLV text that opens field 48 of every request of this
// release: interface version, application version, make and model and the
// terminal's address text (14 characters, so the text stays 70 long).
#include "RequestBuilders.h"

#define TERM_INFO_TEXT TERM_INFO_TLV_TEXT("00", "VEK1.1.6")

static_assert(sizeof(TERM_INFO_TEXT) == TERM_INFO_TLV_TEMPLATE_LEN + 1, "the template is 70 characters");

extern const char TermInfoTlvTemplate[TERM_INFO_TLV_TEMPLATE_LEN + 1] = TERM_INFO_TEXT;
