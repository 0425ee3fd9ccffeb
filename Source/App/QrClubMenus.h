// The choosers of the QR purchase and the club (Kuzmir) flows.
#pragma once

// The QR purchase kind on its picture (koodakbd 26, touch screen open): 1, 2 or 3
// by key (Enter or '1', '2', '3') or by touch, 0 for Esc, -2 after 10 s without
// a listed key (other keys restart the window). The framebuffer object is closed
// on every return.
int QrMenu(void);

// The club list "کوزمیر" ("خرید", "موجودی"), starting on the first item: 1 or 2;
// 0 when left (Esc or 20 s).
int KuzmirMenu(void);
