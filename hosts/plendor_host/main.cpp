// plendor-host: a command-line host for the PlendorV4 plug-in.
//
// It loads the plug-in library with dlopen and drives it only through its component
// entry, as a host application does: factory, open, host name, sample rate, block size,
// channels, initialise, parameters, idle ticks, render, close.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/plendor_host/parameter_text.h"
#include "hosts/plendor_host/plugin_instance.h"
#include "hosts/plendor_host/preset_options.h"
#include "hosts/plendor_host/render_command.h"
#include "hosts/plendor_host/usage_error.h"

namespace {

constexpr const char* kUsage =
    "usage: plendor-host [options] COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  params                 one line per host parameter: index, name, group, minimum,\n"
    "                         maximum, default and the display text of the default (tabs)\n"
    "  set NAME=TEXT...       set parameters by name from typed text, as a user types it\n"
    "                         (\"Freq 3=1k2\"), and print index, name, value and display text;\n"
    "                         a list parameter also takes an entry's index (\"OS Mode=1\" is 2x)\n"
    "  info                   what the plug-in reports: channels, latency, editor, preset\n"
    "  render IN OUT          renders the audio file IN (WAV, AIFF, ...; mono or stereo) into\n"
    "                         OUT, a 32-bit float WAV at IN's rate; prints the latency\n"
    "  presets                the presets the plug-in offers, one a line (tabs): \"factory\"\n"
    "                         and the name of each built-in one in order, then \"folder\" and\n"
    "                         the name of each preset file it accepts in its folder\n"
    "                         (<user data folder>/PlendorV4)\n"
    "  state-save FILE        saves the plug-in's state into FILE as a host does when it saves\n"
    "                         a project (after the options below have set it up)\n"
    "  state-load FILE        hands FILE's state back as a host does when it opens a project,\n"
    "                         then prints index, name, value and display text of every\n"
    "                         parameter (tabs)\n"
    "\n"
    "Options:\n"
    "  --plugin PATH          the plug-in library (default: ../lib/PlendorV4.so beside this program)\n"
    "  --rate HZ              sample rate (default 48000; render takes IN's)\n"
    "  --block FRAMES         maximum frames per block (default 512)\n"
    "  --channels 1|2         mono or stereo (default 2; render takes IN's)\n"
    "  --host-name NAME       the host name the plug-in is told (default \"plendor-host\");\n"
    "                         --host is the same\n"
    "  --state-in FILE        restore a saved state after initialising\n"
    "  --preset FILE.qvp      then load a preset file, as the editor's \"Load preset ...\" does\n"
    "  --factory NAME         then recall a built-in preset, as the editor's preset browser does\n"
    "  --set NAME=TEXT        then set a parameter (repeatable)\n"
    "\n"
    "Options of render:\n"
    "  --stats                print the CPU time spent inside the render calls and the\n"
    "                         real-time factor\n"
    "  --latency-compensate   drop the plug-in's latency from the front of the output, so\n"
    "                         that it keeps IN's length and lines up with it\n"
    "  --automate NAME=FROM:TO  sweep a parameter linearly over the render, set from the\n"
    "                         main thread at every idle tick (repeatable)\n"
    "  --deterministic        no render thread: an idle tick between blocks every\n"
    "                         1/60 s of audio, so that runs repeat exactly\n"
    "  --state-out FILE       save the plug-in's state after the render\n"
    "  --help                 this text\n";

struct Options {
  std::string plugin;
  double rate = 48000.0;
  unsigned block = 512;
  int channels = 2;
  std::string hostName = "plendor-host";
  std::vector<std::string> sets;
  PresetOptions presets;
  std::string stateOut;
  std::vector<std::string> automations;
  bool rateOrChannelsGiven = false;
  bool stats = false;
  bool latencyCompensate = false;
  bool deterministic = false;
  std::string command;
  std::vector<std::string> args;
};

std::string DefaultPluginPath() {
  char exe[4096];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "PlendorV4.so";
  exe[n] = '\0';
  std::string dir(exe);
  dir = dir.substr(0, dir.rfind('/'));
  return dir + "/../lib/PlendorV4.so";
}

std::string Number(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

double ParseNumberOption(const std::string& name, const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0') throw UsageError(name + ": not a number: '" + text + "'");
  return v;
}

Options ParseCommandLine(int argc, char** argv) {
  Options o;
  o.plugin = DefaultPluginPath();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UsageError(a + " needs a value");
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      o.command = "help";
      return o;
    } else if (a == "--plugin") {
      o.plugin = value();
    } else if (a == "--rate") {
      o.rate = ParseNumberOption(a, value());
      if (!(o.rate > 0)) throw UsageError("--rate must be above 0");
      o.rateOrChannelsGiven = true;
    } else if (a == "--block") {
      const double b = ParseNumberOption(a, value());
      if (b < 1 || b > 65536 || b != int(b)) throw UsageError("--block must be a whole number from 1 to 65536");
      o.block = unsigned(b);
    } else if (a == "--channels") {
      const std::string c = value();
      if (c != "1" && c != "2") throw UsageError("--channels must be 1 or 2");
      o.channels = c == "1" ? 1 : 2;
      o.rateOrChannelsGiven = true;
    } else if (a == "--host-name" || a == "--host") {
      o.hostName = value();
    } else if (a == "--set") {
      o.sets.push_back(value());
    } else if (a == "--state-in") {
      o.presets.stateIn = value();
    } else if (a == "--preset") {
      o.presets.preset = value();
    } else if (a == "--factory") {
      o.presets.factory = value();
    } else if (a == "--state-out") {
      o.stateOut = value();
    } else if (a == "--automate") {
      o.automations.push_back(value());
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a == "--latency-compensate") {
      o.latencyCompensate = true;
    } else if (a == "--deterministic") {
      o.deterministic = true;
    } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
      throw UsageError("unknown option " + a);
    } else if (o.command.empty()) {
      o.command = a;
    } else {
      o.args.push_back(a);
    }
  }
  if (o.command.empty()) throw UsageError("no command given");
  return o;
}

void PrintParameter(const PluginInstance& plugin, int index) {
  for (const auto& p : plugin.Parameters()) {
    if (p.index != index) continue;
    const double v = plugin.GetParameter(index);
    std::printf("%d\t%s\t%s\t%s\n", index, p.info.name, Number(v).c_str(),
                plugin.ValueText(index, v).c_str());
  }
}

int Run(const Options& o) {
  if (o.command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (o.command == "render") {
    if (o.args.size() != 2) throw UsageError("render needs an input and an output file: render IN OUT");
    if (o.rateOrChannelsGiven) throw UsageError("render takes the sample rate and channels from its input file");
    RenderOptions r;
    r.input = o.args[0];
    r.output = o.args[1];
    r.plugin = o.plugin;
    r.hostName = o.hostName;
    r.block = o.block;
    r.sets = o.sets;
    r.automations = o.automations;
    r.stats = o.stats;
    r.latencyCompensate = o.latencyCompensate;
    r.deterministic = o.deterministic;
    r.presets = o.presets;
    r.stateOut = o.stateOut;
    RunRender(r);
    return 0;
  }
  if (o.command != "params" && o.command != "set" && o.command != "info" && o.command != "presets" &&
      o.command != "state-save" && o.command != "state-load")
    throw UsageError("unknown command '" + o.command + "'");
  if (o.stats || o.latencyCompensate || o.deterministic || !o.automations.empty() || !o.stateOut.empty())
    throw UsageError("--stats, --latency-compensate, --automate, --deterministic and --state-out belong to render");
  if ((o.command == "state-save" || o.command == "state-load") && o.args.size() != 1)
    throw UsageError(o.command + " needs one file: " + o.command + " FILE");
  if (o.command == "presets" && !o.args.empty()) throw UsageError("presets takes no arguments");

  PluginInstance plugin(o.plugin);
  plugin.SetHostIdentifier(o.hostName, 1, 0, 0);
  plugin.SetSampleRate(o.rate);
  plugin.SetMaximumFrames(o.block);
  plugin.SetChannels(o.channels);
  plugin.Initialize();

  ApplyPresetOptions(plugin, o.presets);
  std::vector<Assignment> assignments;
  for (const auto& s : o.sets) assignments.push_back(ParseAssignment(plugin, s));
  for (const auto& a : assignments) plugin.SetParameter(a.index, a.value);

  if (o.command == "params") {
    if (!o.args.empty()) throw UsageError("params takes no arguments");
    for (const auto& p : plugin.Parameters()) {
      std::printf("%d\t%s\t%s\t%s\t%s\t%s\t%s\n", p.index, p.info.name, p.info.group,
                  Number(p.info.minValue).c_str(), Number(p.info.maxValue).c_str(),
                  Number(p.info.defaultValue).c_str(),
                  plugin.ValueText(p.index, p.info.defaultValue).c_str());
    }
  } else if (o.command == "set") {
    if (o.args.empty()) throw UsageError("set needs at least one NAME=TEXT");
    std::vector<Assignment> sets;
    for (const auto& s : o.args) sets.push_back(ParseAssignment(plugin, s));
    for (const auto& a : sets) {
      plugin.SetParameter(a.index, a.value);
      PrintParameter(plugin, a.index);
    }
  } else if (o.command == "presets") {
    for (const auto& p : ListPresets(plugin)) std::printf("%s\t%s\n", p.source.c_str(), p.name.c_str());
  } else if (o.command == "state-save") {
    SaveStateFile(plugin, o.args[0]);
  } else if (o.command == "state-load") {
    LoadStateFile(plugin, o.args[0]);
    for (const auto& p : plugin.Parameters()) {
      const double v = plugin.GetParameter(p.index);
      std::printf("%d\t%s\t%s\t%s\n", p.index, p.info.name, Number(v).c_str(), plugin.ValueText(p.index, v).c_str());
    }
  } else if (o.command == "info") {
    const int latency = plugin.Latency();
    std::printf("channels\t%d-%d\nsample rate\t%s\nlatency\t%d\neditor\t%s\npreset\t%s\n", o.channels, o.channels,
                Number(o.rate).c_str(), latency, plugin.HasEditor() ? "yes" : "no", CurrentPresetName(plugin).c_str());
  }
  plugin.Uninitialize();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(ParseCommandLine(argc, argv));
  } catch (const UsageError& e) {
    std::fprintf(stderr, "plendor-host: %s\n(plendor-host --help lists the commands)\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "plendor-host: %s\n", e.what());
    return 1;
  }
}
