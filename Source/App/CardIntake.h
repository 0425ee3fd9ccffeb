// Card intake: reading a swiped card into g_TranObj, finding its acquirer and
// issuer from the configured BIN ranges, and the waits for a card.
#pragma once

#include <stdint.h>

// A choice list of acquirers or issuers holds at most this many entries, whatever
// the configuration lists.
#define CARD_CHOICE_MAX 64

// Cards whose BIN range no acquirer lists, in a row (reset by a known card).
extern int m_CounterOfResetMagnet;

// Digit-by-digit comparison of two digit texts, at most 19 positions; stops (0)
// at the first character of either that is not a digit: -1, 0 or 1.
int CompareDigitStrings(const char* a, const char* b);
// 1-based number of the first CARDBINS range holding the PAN, 0 when none.
int FindCardBinRange(const char* pan);
// 0 resolved (AcqNo, issuer name and type set); 12 refused; 1 no choice made.
int ResolveCardIssuer(const char* pan);
// 22 no card (or terminal management never ran); 12 unreadable or unsupported;
// 1 no choice made; 0 accepted.
int CheckCardSwipe(void);
// A key code, 61956 for a touch, 0/1/12 after a swipe, 22 after 20 s.
int IdleWaitInput(void);
// 0 at once when the card of this transaction was read; else 0/1/12 from a
// swipe, 22 on Esc or when the time ran out.
int WaitCardSwipeEx(int mode, int seconds);

// Steps the two releases share, called by their twins.
// A card whose PAN lies in no CARDBINS range: its message; always 12 (a twin).
int RefuseCardOutsideRanges(void);
// CheckCardSwipe without its release's own steps: 22 no swipe (after 20 ms) or
// terminal management never ran, 12 unreadable or unsupported, 1 no choice, 0
// accepted. Only an accepted card stays read (nCardRead 1, fields 2 and 35);
// every refusal sets nCardRead 0 and wipes them.
int ReadSwipedCard(void);
// The background connection of an accepted card when TRANSACTION.PREDIAL begins
// with 'Y', and a 50 ms pause.
void StartCardPreDial(void);
// The idle wait's pieces: its start (font, reader reset, keypad flushed; the
// tick), a completed touch (1), a key (its code, else 0), the reader reset after
// a swipe, and the time limit (1 when over). Each that ends the wait closes the
// framebuffer helper.
uint32_t IdleWaitBegin(void);
int IdleTouchDone(void);
int IdleKeyPressed(void);
void IdleCardTaken(void);
int IdleWaitOver(uint32_t start);

// Not called by any flow; kept in the shapes the card intake had.
// 1 with fewer than 2 acquirers, else the 1-based choice from the list of their
// names, -1 without a choice.
int SelectAcquirer(void);
// CheckCardSwipe without the terminal-management test and the pre-dial.
int CheckCardSwipeSimple(void);
// WaitCardSwipeEx without the read-card test, polling CheckCardSwipeSimple, the
// swipe message titled with the transaction type's name.
int WaitCardSwipe(int seconds);
// The result of g_TranObj's response code as a titled message.
void ShowTranResult(void);
