// The calling thread's CPU time, for hosts that report what rendering costs.
#pragma once

#include <cstdint>

int64_t ThreadCpuNanoseconds();

// What reading the thread's CPU clock itself costs between two readings (a system call of
// a microsecond or more): taken off every measured call, so that a figure is the plug-in's
// and not the clock's.
int64_t ThreadClockReadingCost();
