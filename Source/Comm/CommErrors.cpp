// Error codes of the older communication library: which count as failures, and
// their English texts.
#include <stdio.h>
#include <string.h>

#include "CommLibrary.h"

// One entry of an error table (40 bytes): the code, a text of the entry's own
// language left empty, the English text. A code of 0 ends a table.
typedef struct CommErrEntry {
  int32_t nCode;
  char szLocal[17];
  char szText[19];
} CommErrEntry;
static_assert(sizeof(CommErrEntry) == 40, "error table entries are 40 bytes");

static const CommErrEntry kLibraryErrors[] = {
    {-1, "", "INVALID PARAM"},
    {-2, "", "INV COMM TYPE"},
    {-3, "", "USER CANCEL"},
    {-4, "", "TIMEOUT"},
    {-5, "", "COMM ERROR"},
    {-6, "", "DATA TOO BIG"},
    {0, "", ""},
};

static const CommErrEntry kPortErrors[] = {
    {1, "", "OVERFLOW"},      {2, "", "INVALID PORT"},    {3, "", "PORT CLOSED"}, {5, "", "NO PORT AVAIL"},
    {240, "", "PORT OCCUPY"}, {254, "", "INVALID PARAM"}, {255, "", "TIMEOUT"},   {0, "", ""},
};

static const CommErrEntry kModemErrors[] = {
    {3072, "", "MODEM ERROR"},    {3073, "", "MODEM BUSY"},     {3074, "", "NO DIAL TONE"},
    {3075, "", "LINE BREAK"},     {3076, "", "LINE READY ?"},   {3077, "", "NO ACK"},
    {3078, "", "PLS ONHOOK"},     {3079, "", "LINE BUSY"},      {3080, "", "UNOBTAINABLE"},
    {3081, "", "LINE REVERSAL"},  {3082, "", "PHONE OCCUPIED"}, {1000, "", "TIMEOUT"},
    {4, "", "LINE BREAK "},       {5, "", "LINE BREAK "},       {16, "", "MODEM BUSY"},
    {22, "", "INVALID ARGUMENT"}, {110, "", "TIME OUT"},        {62, "", "TIME OUT"},
    {-7, "", "TIME OUT"},         {-8, "", "MODEM INIT ERROR"}, {0, "", ""},
};

static const CommErrEntry kNetErrors[] = {
    {1000, "", "TIMEOUT"},         {1024, "", "CHECK MODULE"},
    {1025, "", "NO SIM CARD"},     {1026, "", "NEED SIM PIN"},
    {1027, "", "NEED SIM PUK"},    {1028, "", "SIM PIN ERROR"},
    {1029, "", "NO SIM/NEED PIN"}, {1030, "", "SIGNAL TOO WEAK"},
    {1031, "", "NO CARRIER"},      {1032, "", "LINK OK"},
    {1034, "", "SEEKING NETWORK"}, {1033, "", "DETTACH NETWORK"},
    {1035, "", "PLS CHECK SIM"},   {1036, "", "ACCEPTED ERR"},
    {1037, "", "COMMINICATE ERR"}, {1038, "", "LINKING"},
    {1039, "", "UNKNOW ERR"},      {1040, "", "UNKNOW ERR"},
    {-10, "", "ATTACHED ERROR"},   {0, "", ""},
};

static const CommErrEntry* FindEntry(const CommErrEntry* table, int code, int detail) {
  for (; table->nCode != 0; table++)
    if (table->nCode == code || table->nCode == detail) return table;
  return NULL;
}

void CommErrToText(int code, char* out) {
  if (out == NULL) return;
  char* text = out + 17;
  const size_t room = COMM_ERR_TEXT_SIZE - 17;
  int detail = code & COMM_DETAIL_MASK;
  if (code < 0) {
    // The library's own codes have texts of their own; any other negative value
    // shows as a code.
    const CommErrEntry* tables[] = {kLibraryErrors, kModemErrors, kNetErrors};
    for (const CommErrEntry* t : tables) {
      for (const CommErrEntry* e = t; e->nCode != 0; e++) {
        if (e->nCode == code) {
          snprintf(text, room, "%.16s", e->szText);
          return;
        }
      }
    }
    snprintf(text, room, "ERR CODE:%04X", detail);
    return;
  }
  const CommErrEntry* table = NULL;
  const char* prefix;
  switch (code & COMM_FAMILY_MASK) {
    case COMM_ERR_LIBRARY:
      prefix = "COMM ERR";
      table = kLibraryErrors;
      break;
    case COMM_ERR_PORT:
      prefix = "PORT ERR";
      table = kPortErrors;
      break;
    case COMM_ERR_MODEM:
      prefix = "MODEM ERR";
      table = kModemErrors;
      break;
    case COMM_ERR_TCPIP:
      prefix = "TCPIP ERR";
      table = kNetErrors;
      break;
    case COMM_ERR_WIRELESS:
      prefix = "WIRE ERR";
      table = kNetErrors;
      break;
    case COMM_ERR_PPP:
      prefix = "ModemPPP ERR";
      table = kNetErrors;
      break;
    default: prefix = "ERR CODE"; break;
  }
  snprintf(text, room, "%s:%04X", prefix, detail);
  const CommErrEntry* e = table != NULL ? FindEntry(table, code, detail) : NULL;
  if (e != NULL) snprintf(text, room, "%.16s", e->szText);
}

int CommCheckError(int code) {
  int detail = code & COMM_DETAIL_MASK;
  int type = gstCurCommCfg.ucType;
  if (code == -2 || type == 0 || type == COMM_TYPE_NONE) {
    CommErrorHook(code, detail);
    return 22;
  }
  switch (type) {
    case COMM_TYPE_SERIAL:
    case COMM_TYPE_MODEM:
    case COMM_TYPE_LAN:
    case COMM_TYPE_WIFI:
    case COMM_TYPE_MODEM_PPP:
      if (detail == 0) return 0;
      CommErrorHook(code, detail);
      return 22;
    case COMM_TYPE_WIRELESS_8:
    case COMM_TYPE_WIRELESS_16:
      if (detail == 1029 || detail == 1025) {
        CommErrorHook(code, detail);
        return 22;
      }
      return 0;
    default: CommErrorHook(code, detail); return 22;
  }
}
