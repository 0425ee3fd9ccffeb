// One look at the card reader for a screen that waits for a swipe among other
// answers.
#pragma once

// With a swiped card: reads it into g_TranObj (MagReadToTranObj); an unreadable
// card shows message kind 12 (up to 1000 ms) and gives 12; a read card gives the
// result of ResolveCardIssuer on its number (0 accepted), as a byte. A card that is
// not accepted leaves fields 2 and 35 wiped and nCardRead 0. Without a card:
// sleeps 20 ms and gives 22.
int MagPollSwipe(void);
