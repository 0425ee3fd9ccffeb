// Placeholder bodies until the card intake lands.
#include "CardIntake.h"

#include "TranObj.h"

int m_CounterOfResetMagnet = 0;

int WaitCardSwipeEx(int, int) { return g_TranObj.nCardRead == 1 ? 0 : 22; }
