// Which host application runs the plug-in, from its name. Hosts differ in when they
// accept a new latency, so the plug-in identifies the host once and hands the latency
// over at the moment that host needs it.
#pragma once

// -1 (not identified yet) and 0 (unknown host) are the framework's kHostNotIdentified
// and kHostUnknown.
enum HostId {
  kHostProTools = 2,
  kHostFLStudio = 7,
  kHostLive = 9,
  kHostLogic = 21,
  kHostGarageBand = 22,
  kHostStudioOne = 26,
  kHostWaveform = 38,
  kHostSadie = 46,
};

// The id of the first fragment of the table found in the lower-cased name (its first
// 255 bytes); 0 when none is found or the name is absent.
int IdentifyHost(const char* hostName);
