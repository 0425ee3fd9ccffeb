// Small helpers beside the external PIN pad: whether the pad's busy window is
// over, and a fresh start of the terminal's own card reader.
#pragma once

// 1 when the busy window of the external pad (m_timeoutPinpad, armed for
// PINPAD_BUSY_MS by each card or PIN command, cleared by a used reply) has run
// out, else 0.
int IsPinpadIdle(void);
// Closes the magnetic-stripe reader, waits 1 s, opens it again.
void ReopenMagReader(void);
