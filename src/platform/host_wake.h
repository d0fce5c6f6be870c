// The wake-up of the main loop: a descriptor that turns readable when any
// thread (or a signal handler) calls Plat_WakeSignal, so that work done
// behind the screen can end the input wait without the wait polling on a
// timer. Signals coalesce: many calls before a drain are one wake-up.
#pragma once

// The descriptor the input wait polls for reading (made on first use);
// -1 when the host gave none, and the wake-up then does nothing.
int Plat_WakeFd();
// Makes the descriptor readable. Safe from any thread and from a signal
// handler: one write of a counter, nothing allocated, no lock taken.
void Plat_WakeSignal();
// Makes the descriptor unreadable again: 1 when a wake-up had been
// signalled since the last drain, else 0. Never blocks.
int Plat_WakeDrain();
// Blocks up to timeoutMs (-1: for ever) until a wake-up is signalled,
// without draining it: 1 when one is there, 0 on time-out. For waits that
// have no terminal to poll (the headless screen of the tests).
int Plat_WakeWait(int timeoutMs);
