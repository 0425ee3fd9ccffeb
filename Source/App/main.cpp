// The terminal application: start-up, then the idle loop for ever. Both are
// release twins, so each program runs its own release's steps. The program ends
// through the exit menu, a reboot or the second-instance exit at start-up.
#include "IdleLoop.h"

int main(int argc, char** argv) {
  AppStartUp(&argc, &argv);
  for (;;) IdleLoopPass();
}
