// The journal on the display: the totals panel of the whole journal (purchases,
// bill payments, charges, all), the browsers that step through its approved
// records newest first, and the detail screen of one record, from which Enter
// prints the record again.
//
// Records are read from the journal one at a time into g_TranObj; no list of
// records is built. The screens leave the journal cursor and g_TranObj at the last
// record read (the idle loop clears the record before the next transaction).
#pragma once

#include <stdint.h>

// What the detail screen asks of its browser.
enum { DETAIL_OLDER = 0, DETAIL_NEWER = 1, DETAIL_END = -1 };

// Longest wait of the panel and the detail screen for a key (ms); a screen left
// alone this long ends as if an unknown key had been pressed.
#define JOURNAL_KEY_WAIT_MS 60000
// How long the "nothing found" picture of the browser stays up (ms).
#define JOURNAL_NOT_FOUND_MS 1000

// Counts and sums the approved records of the whole journal (first to last):
// type 1 as purchases, 8 and 25 as charges, 13 as bill payments; a record whose
// result is not "00" is passed over, one of any other type ends the count. Then
// shows them on the totals panel. Returns the panel's result.
int ShowJournalTotals(void);

// The totals panel: the purchase, bill, charge and total rows with their counts
// and sums in Rials. Keys: '1' browses the purchases, '2' the bill payments, '3'
// the charge vouchers and then the direct top-ups (each browser with its own
// count), '4' every approved record; the panel is drawn again after the browser.
// Any other key, or none within JOURNAL_KEY_WAIT_MS (KEY_TIMEOUT), ends the panel
// and is returned.
int ShowTotalsPanel(int purchaseCount, int64_t purchaseSum, int chargeCount, int64_t chargeSum, int billCount,
                    int64_t billSum);

// Steps through the approved records of types 1, 8, 13 and 25, newest first, one
// detail screen each; "(n از total)" counts the records shown, and with total 0
// the browser counts them itself first. Older goes to the next older such record
// (past the oldest the browser ends), newer to the next newer one (on the newest
// the same record is shown again); any other answer ends it. An empty journal
// shows the not-found message; a journal without such a record shows the
// not-found picture for JOURNAL_NOT_FOUND_MS.
void BrowseTransactions(int total);

// As BrowseTransactions for the approved records of one type; an empty journal or
// one without such a record shows the not-found message.
void BrowseTransType(int type, int total);

// The detail screen of the record in g_TranObj, record n + 1 of total: type,
// masked card number, time and date, trace and reference numbers, amount. Up
// gives DETAIL_NEWER, down DETAIL_OLDER; Enter prints the record again and gives
// DETAIL_END, as does any other key or none within JOURNAL_KEY_WAIT_MS.
int ShowTransDetailIndexed(int n, int total);
