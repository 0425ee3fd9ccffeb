// The customer's transaction menu and the dispatcher that runs the chosen flow.
#pragma once

// 13/49, 50, 51, 52 (the key that chose), 0 (a touch chose), 22 (Esc, or
// terminal management never ran), 254 (10 s without a key).
int CustomerMenu5390(void);
// Waits for the card (unless read), then the transaction menu: 22 when no
// card was read, else CustomerMenu5390's result.
int CustomerMenu(void);
// Runs the flow of g_TranObj.TransType: its result; 22 when a check refused;
// 3 when the type names no flow.
int DoTransaction(void);
// 1 when the journal is full, else 0 (after a warning near the ceiling).
int CheckJournalCeiling(void);
// 1 when terminal management has run, else 22 after a message.
int CheckTmsDone(void);
