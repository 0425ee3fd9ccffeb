// The card club (Kuzmir) campaigns: the campaign table the host fills through
// the campaign list reply's field 48, the discount a campaign gives, the list
// the card holder chooses a campaign from, and the club screens that take the
// chosen campaign.
#pragma once

#include "CampaignTable.h"

// A club amount never has more than 11 significant digits in field 4.
#define CAMPAIGN_AMOUNT_TOO_LONG 72

// Fills the campaign table from the campaign list text (zero-terminated):
// "count|" then per campaign ten items separated by '*' and ended by '|' (or
// the end of the text): the name as hexadecimal text of Iran System bytes, the
// identifier, the kind, the percent, the maximum, the minimum and four items
// kept as received. The one-character fields take the item's last character.
// All records are zeroed first; the count is kept within 0 .. the table's 6;
// a name is cut to fit its record (whole UTF-8 characters); any other item too
// long for its field ends the reading, and g_TranObj.nCampaignCount is the
// number of campaigns read whole (never more than the count). Returns 0.
int _FillCampaignStructure(const char* szField48);  // NOLINT(bugprone-reserved-identifier): its given name

// The amount to pay for amount (decimal text, leading '0's allowed, non-digits
// end it) with the discount of the chosen campaign (g_TranObj.nCampaignIdx;
// no discount when the index is not one of the nCampaignCount campaigns):
// D = P x A / 100, bounded below by the minimum and above by a maximum other
// than 0, never more than the amount. Written into result (13 bytes) as 12
// digits; 0, or CAMPAIGN_AMOUNT_TOO_LONG (result emptied) when the amount to pay
// would have 12 significant digits.
int ComputeCampaignDiscount(const char* amount, char* result);

// The list "لیست کمپین" of the campaigns' names, opening at line 1: the line
// chosen (1 .. nCampaignCount), or 0 when none was.
int SelectCampaign(void);

// The club balance for campaign line (1-based): the PIN, then the balance the
// record holds and its receipt on request. 0 when done (also after a result
// other than "00", which is shown), 22 for a line that is not a campaign, the
// PIN entry's non-zero result, or the answer (not yes) of the receipt question.
int KuzmirBalance(int line);
// The club purchase for campaign line (1-based): the amount (GetPurchaseAmount),
// the campaign's discount taken off field 4 (szOrigAmount keeps the amount
// typed), the question with the amount to pay, the PIN, then the response and
// receipts of what the record holds. 0 when done, 22 for a line that is not a
// campaign or any answer but yes to the question, else the non-zero result of
// the amount entry (72 also for an amount to pay of 12 digits) or the PIN entry.
int KuzmirPurchase(int line);
