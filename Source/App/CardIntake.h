// Card intake: reading a swiped card into g_TranObj, finding its acquirer and
// issuer from the configured BIN ranges, and the waits for a card.
#pragma once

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
int SelectAcquirer(void);
int CheckCardSwipeSimple(void);
int WaitCardSwipe(int seconds);
void ShowTranResult(void);
