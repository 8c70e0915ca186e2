#pragma once

// Test hooks of the supporter. Only tests call these; nothing of the program's own
// includes this header but the supporter's source that defines them.

// From now on every supporter's timer start fails, as on a system out of timers.
void SetSupporterTimersRefused(bool refused);
