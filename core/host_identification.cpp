/*
 * Maps a host's name to a numeric id. It lower-cases a bounded copy of the name, then scans a
 * fixed table of fragments in order and returns the id of the first fragment found anywhere in the
 * name. Table order is the only precedence, and two fragments may share an id. The last two
 * fragments are tested after every other, so a name that contains one of them and also any other
 * fragment gets the other fragment's id.
 */
#include "core/host_identification.h"

#include <cctype>
#include <cstring>

namespace {

// One table row: a lower-case fragment searched for as a substring, and the id returned when it is
// found.
struct HostFragment {
  const char* fragment;
  int id;
};

// Tested in this order: where one fragment contains another, the longer comes first.
constexpr HostFragment kHostFragments[] = {
    {"vst live", 58},          {"reaper", 1},              {"protools", 2},
    {"cubase", 3},             {"nuendo", 4},              {"cakewalk", 5},
    {"vegas", 6},              {"fruity", 7},              {"samplitude", 8},
    {"live", 9},               {"tracktion", 10},          {"ntracks", 11},
    {"melodyne", 12},          {"vstmanlib", 13},          {"aulab", 14},
    {"forte", 15},             {"chainer", 16},            {"audition", 17},
    {"orion", 18},             {"bias", 19},               {"sawstudio", 20},
    {"logic", 21},             {"garageband", 22},         {"digital", 23},
    {"audiomulch", 25},        {"presonus", 26},           {"vst3plugintesthost", 27},
    {"ardour", 28},            {"renoise", 29},            {"openmpt", 30},
    {"wavelab elements", 32},  {"wavelab", 31},            {"twistedwave", 33},
    {"bitwig studio", 34},     {"reason", 36},             {"gwvst", 37},
    {"waveform", 38},          {"audacity", 39},           {"acoustica", 40},
    {"plugindoctor", 41},      {"izotope rx", 42},         {"savihost", 43},
    {"blue cat's vst host", 44}, {"blue cat's vst3 host", 45}, {"sadie", 46},
    {"spectralayers", 47},     {"vsthost", 48},            {"vst plugin analyser", 49},
    {"wavosaur", 50},          {"mixbus32c", 51},          {"kv_elementfx", 52},
    {"element", 52},           {"juce vst host", 53},      {"komplete kontrol", 54},
    {"vst3shell", 55},         {"com.uaudio.luna", 56},    {"audiogridderserver", 57},
    {"equalizer apo", 59},     {"architect", 60},          {"izotope vst3 host", 61},
    {"cantabile 3", 62},       {"plugin buddy", 63},       {"finalcut", 64},
    {"dream ii", 65},          {"ua vst3 host", 66},       {"metaplugin", 67},
    {"standalone", 24},        {"www", 35},
};

}  // namespace

int IdentifyHost(const char* hostName) {
  if (!hostName) return 0;
  char lower[256];
  size_t n = 0;
  // Each byte goes to tolower as unsigned char, because a negative char other than EOF is
  // undefined behaviour for tolower.
  for (; n < sizeof lower - 1 && hostName[n]; ++n)
    lower[n] = char(std::tolower(static_cast<unsigned char>(hostName[n])));
  // Terminating at n means a short name stops strstr at its own end, and a long one ends at the
  // last slot of the buffer.
  lower[n] = '\0';
  // Linear scan in table order, e.g. a name containing both an earlier and a later fragment gets
  // the earlier one's id.
  for (const auto& entry : kHostFragments)
    if (std::strstr(lower, entry.fragment)) return entry.id;
  return 0;
}
