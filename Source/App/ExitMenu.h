// The exit menu: restart the terminal or end the program.
#pragma once

// '1' or the left area restarts the terminal, '2' or the right area ends the
// program with status 0 (after three beeps and Comms_Deinitialize; neither comes
// back). 0 for Esc, 8 after Back (the main menu ran), 254 after 10 s.
int ExitMenu(void);
