// The names the About box shows for the host ids of the host identification table.
#pragma once

constexpr int kNumNamedHosts = 67;

// The display name of a host id (1 to 67); "Unknown" for every other id, including
// kHostUnknown (0) and kHostNotIdentified (-1).
const char* HostDisplayName(int hostId);
