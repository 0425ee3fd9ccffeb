// The response screen shown after an exchange: the host's response code as text.
#pragma once

// Shows the Farsi text of g_TranObj's response code.
// Not drawn yet: returns without drawing.
void DisplayResponse(void);
