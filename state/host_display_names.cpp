/*
 * Maps a host id to the name the About box shows for it, by indexing a fixed table whose entries
 * are ordered by id and start at id 1. HostDisplayName is the only lookup, and it checks the id
 * against kNumNamedHosts before touching the table. Adding a host therefore means appending its
 * name in id order and raising that constant to match.
 */
#include "state/host_display_names.h"

namespace {

// Index = host id - 1.
constexpr const char* kHostDisplayNames[kNumNamedHosts] = {
    "Reaper",                // 1
    "Protools",              // 2
    "Cubase",                // 3
    "Nuendo",                // 4
    "Cakewalk",              // 5
    "Vegas",                 // 6
    "FL Studio",             // 7
    "Samplitude",            // 8
    "Ableton Live",          // 9
    "Tracktion",             // 10
    "n-Track Studio",        // 11
    "Melodyne",              // 12
    "Vst-Scanner",           // 13
    "Aulab",                 // 14
    "Forte",                 // 15
    "Chainer",               // 16
    "Audition",              // 17
    "Orion",                 // 18
    "Bias",                  // 19
    "Sawstudio",             // 20
    "Logic Pro",             // 21
    "Garageband",            // 22
    "Digital Performer",     // 23
    "Standalone",            // 24
    "Audiomulch",            // 25
    "Studio One",            // 26
    "Vst3 Test Host",        // 27
    "Ardour",                // 28
    "Renoise",               // 29
    "OpenMPT",               // 30
    "Wavelab",               // 31
    "Wavelab Elements",      // 32
    "TwistedWave",           // 33
    "Bitwig Studio",         // 34
    "WWW",                   // 35
    "Reason",                // 36
    "GoldWave",              // 37
    "Waveform",              // 38
    "Audacity",              // 39
    "Acoustica",             // 40
    "Plugindoctor",          // 41
    "Izotope RX",            // 42
    "Savihost",              // 43
    "Blue Cat's Vst Host",   // 44
    "Blue Cat's Vst3 Host",  // 45
    "Sadie",                 // 46
    "SpectraLayers",         // 47
    "VSTHost",               // 48
    "VST Plugin Analyser",   // 49
    "Wavosaur",              // 50
    "Mixbus32C",             // 51
    "Kushview Element",      // 52
    "Juce VST Host",         // 53
    "NI Komplete Kontrol",   // 54
    "VST3Shell",             // 55
    "UAD Luna Mac",          // 56
    "AudioGridderServer",    // 57
    "VST Live",              // 58
    "Equalizer APO",         // 59
    "Architect",             // 60
    "Izotope VST3 Host",     // 61
    "Cantabile 3",           // 62
    "Plugin Buddy",          // 63
    "FinalCut",              // 64
    "DaVinci Resolve",       // 65
    "UAD Luna Win",          // 66
    "DDMF MetaPlugin",       // 67
};

}  // namespace

// This function keeps no state. The returned pointer is a string literal with static storage, so
// callers may keep it for the life of the program and must never free it.
const char* HostDisplayName(int hostId) {
  // Both bounds are checked because 0 (kHostUnknown) and -1 (kHostNotIdentified) are real inputs,
  // and an id past the table would read outside the array. For example, 0, -1 and 68 all yield
  // "Unknown".
  if (hostId < 1 || hostId > kNumNamedHosts) return "Unknown";
  // The table is zero-based while ids start at 1, so id 1 reads entry 0 and id 67 reads the last
  // entry, entry 66.
  return kHostDisplayNames[hostId - 1];
}
