// The response screen shown after an exchange: the host's response code as text.
#pragma once

// Shows the Farsi text of g_TranObj's response code for 1000 ms (a key ends it
// sooner): kind 11 for "00", kind 30 with the code's text otherwise, kind 2 with
// "قبض پرداخته شده است" for "48" of a bill payment, kind 31 without text for "-1".
void DisplayResponse(void);
