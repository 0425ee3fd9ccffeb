// Card intake: a swiped card read into g_TranObj, its acquirer and issuer found
// from the configured BIN ranges, and the waits for a card. Configuration is
// outside input: every list it feeds is bounded here, and configured texts (an
// issuer identifier included) only ever reach a key or a format as arguments.
#include "CardIntake.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "CardTracks.h"
#include "ConfigBackup.h"
#include "ListMenus.h"
#include "MessageScreens.h"
#include "QELUIDisplay.h"
#include "RespText.h"
#include "Touch.h"
#include "TranObj.h"
#include "Workers.h"
#include "config.h"
#include "keypad.h"
#include "mag.h"
#include "sys.h"

int m_CounterOfResetMagnet = 0;

#define PAN_DIGITS_COMPARED 19
#define BIN_BOUND_SIZE 20    // at most 19 digits
#define ACQ_NAME_SIZE 128    // at most 127 bytes
#define ISSUER_ID_SIZE 32    // at most 31 bytes
#define RANGE_NAME_SIZE 33   // at most 32 bytes
#define ISSUER_NAME_SIZE 65  // at most 64 bytes
#define ISSUER_TYPE_SIZE 21  // at most 20 bytes
#define NO_SWIPE_PAUSE_MS 20
#define PREDIAL_PAUSE_MS 50
#define CARD_MESSAGE_MS 1000
#define IDLE_WAIT_LIMIT_MS 19999
#define IDLE_POLL_MS 10

static const char kTitleAcquirers[] = "انتخاب پذیرنده";
static const char kTitleIssuers[] = "انتخاب صادرکننده";

static_assert(sizeof(((TranObj*)0)->szIssuerName) == ISSUER_NAME_SIZE, "issuer name field");
static_assert(sizeof(((TranObj*)0)->szIssuerType) == ISSUER_TYPE_SIZE, "issuer type field");

// A configured text read whole or cut to size - 1 bytes; "" when missing.
static void ReadCfgText(const char* key, char* out, int size) {
  memset(out, 0, (size_t)size);
  if (GetCfgData(key, out, size) < 0) out[0] = '\0';
}

int CompareDigitStrings(const char* a, const char* b) {
  for (int i = 0; i < PAN_DIGITS_COMPARED; i++) {
    char x = a[i], y = b[i];
    if (x < '0' || x > '9' || y < '0' || y > '9') return 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

int FindCardBinRange(const char* pan) {
  int count = GetCfgInt("CARDBINS.COUNT");
  for (int n = 1; n <= count; n++) {
    char low[BIN_BOUND_SIZE], high[BIN_BOUND_SIZE];
    ReadCfgText(ConfigPath("CARDBINS.RANGE_%d.HIGH", n), high, sizeof high);
    ReadCfgText(ConfigPath("CARDBINS.RANGE_%d.LOW", n), low, sizeof low);
    if (CompareDigitStrings(low, pan) <= 0 && CompareDigitStrings(pan, high) <= 0) return n;
  }
  return 0;
}

// How many times issuer m of acquirer a lists the range name.
static int IssuerListings(int a, int m, const char* rangeName) {
  int listings = 0;
  int count = GetCfgInt(ConfigPath("ACQS._%d.ISSUERS._%d.BINRANGES.COUNT", a, m));
  for (int k = 1; k <= count; k++) {
    char name[RANGE_NAME_SIZE];
    ReadCfgText(ConfigPath("ACQS._%d.ISSUERS._%d.BINRANGES._%d", a, m, k), name, sizeof name);
    if (strcmp(name, rangeName) == 0) listings++;
  }
  return listings;
}

// Fills acq with the acquirers one of whose issuers lists the range (each once,
// in order, at most CARD_CHOICE_MAX); their number.
static int CollectAcquirers(const char* rangeName, int* acq) {
  int listed = 0;
  int count = GetCfgInt("ACQS.COUNT");
  for (int a = 1; a <= count && listed < CARD_CHOICE_MAX; a++) {
    int issuers = GetCfgInt(ConfigPath("ACQS._%d.ISSUERS.COUNT", a));
    for (int m = 1; m <= issuers; m++) {
      if (IssuerListings(a, m, rangeName) > 0) {
        acq[listed++] = a;
        break;
      }
    }
  }
  return listed;
}

// Fills issuer with the issuers of acquirer a that list the range, once per
// listing (at most CARD_CHOICE_MAX); their number.
static int CollectIssuers(int a, const char* rangeName, int* issuer) {
  int listed = 0;
  int count = GetCfgInt(ConfigPath("ACQS._%d.ISSUERS.COUNT", a));
  for (int m = 1; m <= count && listed < CARD_CHOICE_MAX; m++) {
    int listings = IssuerListings(a, m, rangeName);
    for (int i = 0; i < listings && listed < CARD_CHOICE_MAX; i++) issuer[listed++] = m;
  }
  return listed;
}

static void ReadIssuerId(int a, int m, char* id) {
  ReadCfgText(ConfigPath("ACQS._%d.ISSUERS._%d.ID", a, m), id, ISSUER_ID_SIZE);
}

// The issuer's key built with its identifier as an argument, never as a format.
static void ReadIssuerText(const char* id, const char* what, char* out, int size) {
  ReadCfgText(ConfigPath("ISSUER.%s.%s", id, what), out, size);
}

// A list of texts on a cleared screen: the 1-based choice, or -1.
static int ChooseFrom(const char* title, char (*texts)[ACQ_NAME_SIZE], int count) {
  const char* items[CARD_CHOICE_MAX];
  for (int i = 0; i < count; i++) items[i] = texts[i];
  DispCls();
  return ListSelectMenu(title, NULL, items, count, 1, 1, 1);
}

int ResolveCardIssuer(const char* pan) {
  int range = FindCardBinRange(pan);
  if (range == 0) return RefuseCardOutsideRanges();
  char rangeName[RANGE_NAME_SIZE];
  snprintf(rangeName, sizeof rangeName, "RANGE_%d", range);

  int acq[CARD_CHOICE_MAX];
  int acqCount = CollectAcquirers(rangeName, acq);
  if (acqCount == 0) {
    m_CounterOfResetMagnet++;
    UiShowMessage(MSG_ERROR_CARD, NULL, NULL, NULL, CARD_MESSAGE_MS);
    printf("Errrr4\n");
    return 12;
  }
  BackupInternalCfg();
  m_CounterOfResetMagnet = 0;

  static char texts[CARD_CHOICE_MAX][ACQ_NAME_SIZE];
  int chosenAcq = acq[0];
  if (acqCount > 1) {
    for (int i = 0; i < acqCount; i++) ReadCfgText(ConfigPath("ACQS._%d.NAME", acq[i]), texts[i], ACQ_NAME_SIZE);
    int choice = ChooseFrom(kTitleAcquirers, texts, acqCount);
    if (choice < 1 || choice > acqCount) return 1;
    chosenAcq = acq[choice - 1];
  }

  int issuer[CARD_CHOICE_MAX] = {0};
  int issuerCount = CollectIssuers(chosenAcq, rangeName, issuer);
  int chosenIssuer = issuer[0];
  char id[ISSUER_ID_SIZE];
  if (issuerCount > 1) {
    for (int i = 0; i < issuerCount; i++) {
      ReadIssuerId(chosenAcq, issuer[i], id);
      ReadIssuerText(id, "NAME", texts[i], ISSUER_NAME_SIZE);
    }
    int choice = ChooseFrom(kTitleIssuers, texts, issuerCount);
    if (choice < 1 || choice > issuerCount) return 1;
    chosenIssuer = issuer[choice - 1];
  }

  g_TranObj.AcqNo = chosenAcq;
  ReadIssuerId(chosenAcq, chosenIssuer, id);
  ReadIssuerText(id, "NAME", g_TranObj.szIssuerName, ISSUER_NAME_SIZE);
  ReadIssuerText(id, "TYPE", g_TranObj.szIssuerType, ISSUER_TYPE_SIZE);
  return 0;
}

// A card that is not taken leaves nothing behind: not read, no card data.
static void ForgetCard(void) {
  g_TranObj.nCardRead = 0;
  explicit_bzero(g_TranObj.IsoFields.szTrack2, sizeof g_TranObj.IsoFields.szTrack2);
  explicit_bzero(g_TranObj.IsoFields.szPan, sizeof g_TranObj.IsoFields.szPan);
}

static void WakeBacklight(void) {
  int seconds = 0;
  sys_backlight_get_time(&seconds);
  sys_backlight_set_time(-1);
  sys_backlight_set_time(seconds);
}

// The swipe read and resolved: 22 without a swipe (after a short pause), 12 when
// unreadable (the diagnostic line given) or unsupported, 1 without a choice, 0
// resolved. Every refusal forgets the card.
static int ReadAndResolveCard(const char* unreadableLine) {
  if (!magSwiped()) {
    sysDelayMs(NO_SWIPE_PAUSE_MS);
    return 22;
  }
  WakeBacklight();
  if (MagReadToTranObj() == 12) {
    UiShowMessage(MSG_ERROR_CARD, NULL, NULL, NULL, CARD_MESSAGE_MS);
    printf("%s\n", unreadableLine);
    return 12;
  }
  int r = ResolveCardIssuer(g_TranObj.IsoFields.szPan);
  if (r != 0) ForgetCard();
  return r;
}

int ReadSwipedCard(void) {
  int r = ReadAndResolveCard("Errrr3");
  if (r != 0) return r;
  char needTms[3] = {0};
  GetCfgData("TERMINAL.NEEDTMS", needTms, sizeof needTms);
  if (atoi(needTms) == 0) {
    ForgetCard();
    UiShowMessage(MSG_ERROR_CONFIG, NULL, NULL, NULL, CARD_MESSAGE_MS);
    return 22;
  }
  return 0;
}

void StartCardPreDial(void) {
  if (GetCfgChar("TRANSACTION.PREDIAL") != 'Y') return;
  StartPreDial();
  sysDelayMs(PREDIAL_PAUSE_MS);
}

uint32_t IdleWaitBegin(void) {
  DispSetFont(DispLoadFont("../fonts/koodakbd.ttf", 20));
  magReset();
  uint32_t start = sysGetTimerCount();
  kbFlush();
  return start;
}

int IdleTouchDone(void) {
  if (!TouchRead()) return 0;
  TouchFbClose();
  return 1;
}

int IdleKeyPressed(void) {
  int key = kbGetKey();
  if (key != KEY_NONE) TouchFbClose();
  return key;
}

void IdleCardTaken(void) {
  magReset();
  TouchFbClose();
}

int IdleWaitOver(uint32_t start) {
  if (sysGetTimerCount() - start <= IDLE_WAIT_LIMIT_MS) return 0;
  TouchFbClose();
  return 1;
}

// The wait for a card shared by both forms: the swipe-card message (titled or
// not), then keys restart the count and Esc gives up; a swipe read by readCard
// that ends (12, 0, 1) is returned; 22 when the time ran out.
static int AwaitSwipe(const char* title, int seconds, int (*readCard)(void)) {
  UiShowMessage(MSG_SWIPE_CARD, title, NULL, NULL, 0);
  uint32_t limit = seconds > 0 ? (uint32_t)seconds * 1000u : 0;
  uint32_t start = sysGetTimerCount();
  while (sysGetTimerCount() - start < limit) {
    int key = kbGetKey();
    if (key == KEY_ESC) return 22;
    if (key != KEY_NONE) start = sysGetTimerCount();
    int r = readCard();
    if (r == 12 || r == 0 || r == 1) return r;
  }
  return 22;
}

int WaitCardSwipeEx(int mode, int seconds) {
  (void)mode;
  if (g_TranObj.nCardRead == 1) return 0;
  return AwaitSwipe(NULL, seconds, CheckCardSwipe);
}

int SelectAcquirer(void) {
  int count = GetCfgInt("ACQS.COUNT");
  if (count < 2) return 1;
  if (count > CARD_CHOICE_MAX) count = CARD_CHOICE_MAX;
  static char names[CARD_CHOICE_MAX][ACQ_NAME_SIZE];
  for (int a = 1; a <= count; a++) ReadCfgText(ConfigPath("ACQS._%d.NAME", a), names[a - 1], ACQ_NAME_SIZE);
  int choice = ChooseFrom(kTitleAcquirers, names, count);
  return choice >= 1 && choice <= count ? choice : -1;
}

int CheckCardSwipeSimple(void) { return (uint8_t)ReadAndResolveCard("Errrr2"); }

int WaitCardSwipe(int seconds) {
  return AwaitSwipe(GetTranTypeName(g_TranObj.TransType), seconds, CheckCardSwipeSimple);
}

void ShowTranResult(void) {
  static const char kTitle[] = "نتیجه تراکنش";
  char code[3] = {g_TranObj.szResultCode[0], g_TranObj.szResultCode[1], '\0'};
  if (strcmp(code, "-1") == 0) {
    UiShowMessage(MSG_ERROR, kTitle, "تراکنش انجام نشده است", NULL, 500);
    return;
  }
  char text[RESP_TEXT_SIZE] = {0};
  RespCodeToText(code, text);
  UiShowMessage(strcmp(code, "00") == 0 ? MSG_INFO : MSG_ERROR, kTitle, text, NULL, 10);
}
