// plendor-host: a command-line host for the PlendorV4 plug-in.
//
// It loads the plug-in library with dlopen and drives it only through its component
// entry, as a host application does: factory, open, host name, sample rate, block size,
// channels, initialise, parameters, idle ticks, render, close.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/common/file_kind.h"
#include "hosts/common/signal_cleanup.h"
#include "hosts/plendor_host/editor_command.h"
#include "hosts/plendor_host/output_names.h"
#include "hosts/plendor_host/parameter_text.h"
#include "hosts/common/plugin_instance.h"
#include "hosts/plendor_host/preset_options.h"
#include "hosts/plendor_host/render_command.h"
#include "hosts/common/command_line.h"

namespace {

// The text printed for --help. Its option list is written by hand, so an option added to
// ParseCommandLine needs its line here too.
constexpr const char* kUsage =
    "usage: plendor-host [options] COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  params                 one line per host parameter: index, name, group, minimum,\n"
    "                         maximum, default and the display text of the default (tabs)\n"
    "  set NAME=TEXT...       set parameters by name from typed text, as a user types it\n"
    "                         (\"Freq 3=1k2\", \"Freq 3=1.2 kHz\", \"Gain 3=6 dB\"), and print\n"
    "                         index, name, value and display text; a list parameter also\n"
    "                         takes an entry's index (\"OS Mode=1\" is 2x) or the number an\n"
    "                         entry reads (\"Slope 1=24\" is 24 dB), but not a number that\n"
    "                         could be either of two (\"Slope 1=12\": 12 dB, or 78 dB of\n"
    "                         index 12; give the entry's text). Nothing lasts: the instance\n"
    "                         ends with the command, so it only shows what the values\n"
    "                         would be (--set with state-save or render keeps them)\n"
    "  info                   what the plug-in reports: channels, latency, editor, preset\n"
    "  render IN OUT          renders the audio file IN (WAV, AIFF, ...; mono or stereo) into\n"
    "                         OUT, a 32-bit float WAV at IN's rate (named .wav or .wave, or\n"
    "                         with no extension); prints the latency\n"
    "  presets                the presets the plug-in offers, one a line (tabs): \"factory\"\n"
    "                         and the name of each built-in one in order, then \"folder\", the\n"
    "                         preset's name and the file's name for each preset file it\n"
    "                         accepts in its folder (<user data folder>/PlendorV4)\n"
    "  state-save FILE        saves the plug-in's state into FILE as a host does when it saves\n"
    "                         a project (after the options below have set it up)\n"
    "  state-load FILE        hands FILE's state back as a host does when it opens a project,\n"
    "                         then prints index, name, value and display text of every\n"
    "                         parameter (tabs)\n"
    "  editor OUT.png         opens the plug-in's editor headless, as a host with a window\n"
    "                         opens it, replays --events, writes its pixels to OUT.png (named\n"
    "                         .png, or with no extension) and prints every parameter the\n"
    "                         session changed: index, name, value and display text (tabs)\n"
    "\n"
    "An existing output is replaced only by one of its kind (a state, a WAV file, a PNG\n"
    "picture) and never when it is the command's input; an empty file is replaced too.\n"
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
    "                         (in any letter case, and \"Telephone\" for \"Master:Telephone\"\n"
    "                         when one preset has that name)\n"
    "  --set NAME=TEXT        then set a parameter (repeatable); where a number stood for a\n"
    "                         list entry, or was brought into the range, that is said on\n"
    "                         stderr\n"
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
    "\n"
    "Options of editor:\n"
    "  --size WxH             open the editor at this size (872x632 to 2616x1896) and\n"
    "  --scale S              scale (0.5 to 3), restored as a saved project restores them\n"
    "  --render IN            render the audio file IN first (rate and channels from IN, the\n"
    "                         output dropped) while the editor is open and the host's timer\n"
    "                         ticks, so that the display shows its spectrum; --block,\n"
    "                         --automate and --deterministic apply to it as to render,\n"
    "                         but the render thread waits at each tick for the timer,\n"
    "                         so that the picture is the one playing would leave\n"
    "  --events FILE          replay an event script, one event a line, in the editor's\n"
    "                         unscaled coordinates; MODS: shift ctrl alt right\n"
    "                           move X Y | down X Y [MODS] | up X Y [MODS] | drag X Y [MODS]\n"
    "                           double X Y [MODS] | wheel X Y DELTA [MODS] | enter X Y | leave\n"
    "                           key Return|Escape|Tab|Backspace|Delete|Left|Right|Up|Down|Home|End [MODS]\n"
    "                           text TEXT          typed text (the rest of the line)\n"
    "                           menu A>B>C         an item of the open popup menu by its text,\n"
    "                                              through submenus\n"
    "                           prompt PATH|cancel the answer to the next file prompt\n"
    "                           drop X Y PATH      a file dropped on the editor\n"
    "                           answer ok|cancel|yes|no   answers the open message box\n"
    "                           wait N             N idle ticks\n"
    "                           snapshot FILE.png  the editor's pixels at that point\n"
    "                         lines starting with # are comments; each event is followed by\n"
    "                         one idle tick and a redraw\n"
    "  --help                 this text\n";

// Everything the command line gave, before Run sorts out which command may use which part; setup
// goes to the plug-in set-up of every command.
struct Options {
  PluginSetup setup;
  // Defaults to 48000 Hz. render and editor --render take the input file's rate instead, which is
  // why rateOrChannelsGiven is kept.
  double rate = 48000.0;
  int channels = 2;
  std::string stateOut;
  std::vector<std::string> automations;
  // Set by --rate or --channels, so that commands taking rate and channels from a file can refuse
  // both.
  bool rateOrChannelsGiven = false;
  bool stats = false;
  bool latencyCompensate = false;
  bool deterministic = false;
  std::string render;
  std::string events;
  // 0 means --size was not given, since a given size is at least 872x632.
  int width = 0, height = 0;
  // 0 means --scale was not given, since a given scale is from 0.5 to 3.
  double scale = 0.0;
  std::string command;
  std::vector<std::string> args;
};

// "WxH" within the editor's limits.
void ParseSize(const std::string& text, int* width, int* height) {
  // sscanf returns 2 only when nothing follows the height. For example, "900x700px" also fills
  // tail and returns 3, so it is refused.
  unsigned w = 0, h = 0;
  char tail = 0;
  if (std::sscanf(text.c_str(), "%ux%u%c", &w, &h, &tail) != 2)
    throw UsageError("--size: '" + text + "' is not WIDTHxHEIGHT");
  // The bounds are the editor's smallest size, 872x632, and three times it, 2616x1896.
  if (w < 872 || w > 2616 || h < 632 || h > 1896)
    throw UsageError("--size must be from 872x632 to 2616x1896");
  *width = int(w);
  *height = int(h);
}

// Options may come before or after the command. The first word that is not an option becomes the
// command, and later ones become its arguments. A lone "-" is not an option, so it lands among
// those words.
Options ParseCommandLine(int argc, char** argv) {
  Options o;
  o.setup.plugin = DefaultPluginPath();
  o.setup.hostName = "plendor-host";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // value() fetches the option's argument through OptionValue, which gets the loop index by
    // reference.
    auto value = [&] { return OptionValue(argc, argv, i); };
    // --help returns at once, so the words after it are never checked and no command is needed.
    if (a == "--help" || a == "-h") {
      o.command = "help";
      return o;
    } else if (a == "--plugin") {
      o.setup.plugin = value();
    } else if (a == "--rate") {
      o.rate = NumberOption(a, value());
      // !(rate > 0) refuses NaN as well as zero and negative rates.
      if (!(o.rate > 0)) throw UsageError("--rate must be above 0");
      o.rateOrChannelsGiven = true;
    } else if (a == "--block") {
      const double b = NumberOption(a, value());
      // b != int(b) refuses fractions such as 512.5.
      if (b < 1 || b > 65536 || b != int(b)) throw UsageError("--block must be a whole number from 1 to 65536");
      o.setup.block = unsigned(b);
    } else if (a == "--channels") {
      const std::string c = value();
      if (c != "1" && c != "2") throw UsageError("--channels must be 1 or 2");
      o.channels = c == "1" ? 1 : 2;
      o.rateOrChannelsGiven = true;
    } else if (a == "--host-name" || a == "--host") {
      o.setup.hostName = value();
    } else if (a == "--set") {
      o.setup.sets.push_back(value());
    } else if (a == "--state-in") {
      o.setup.presets.stateIn = value();
    } else if (a == "--preset") {
      o.setup.presets.preset = value();
    } else if (a == "--factory") {
      o.setup.presets.factory = value();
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
    } else if (a == "--render") {
      o.render = value();
    } else if (a == "--events") {
      o.events = value();
    } else if (a == "--size") {
      ParseSize(value(), &o.width, &o.height);
    } else if (a == "--scale") {
      o.scale = NumberOption(a, value());
      if (!(o.scale >= 0.5 && o.scale <= 3.0)) throw UsageError("--scale must be from 0.5 to 3");
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError("unknown option '" + a + "'");
    } else if (o.command.empty()) {
      o.command = a;
    } else {
      o.args.push_back(a);
    }
  }
  // An option list with no command is a usage error; only --help does without one.
  if (o.command.empty()) throw UsageError("no command given");
  return o;
}

// Exactly `count` arguments for the command: else the message names the one missing or
// the first one too many (and --set where it looks like an assignment).
void ExpectArguments(const Options& o, size_t count, const std::string& what, const std::string& shape) {
  if (o.args.size() < count) throw UsageError(o.command + " needs " + what + ": " + shape);
  if (o.args.size() == count) return;
  const std::string& extra = o.args[count];
  // For example, "params Gain=3" gives "params takes no arguments: 'Gain=3' is one too many",
  // followed by the --set hint below.
  std::string message = o.command + " takes " + (count == 0 ? "no arguments" : what + " (" + shape + ")") + ": '" +
                        extra + "' is one too many";
  if (extra.find('=') != std::string::npos) message += "; to set a parameter: --set \"" + extra + "\"";
  throw UsageError(message);
}

// Which of this host's commands takes a file of the kind given in the wrong place.
const char* WhatTakes(FileKind kind) {
  // Every audio kind is answered before the switch; kinds no command loads give an empty suffix.
  if (IsAudioKind(kind)) return ": render reads it";
  switch (kind) {
    case FileKind::PluginState: return ": --state-in loads it";
    case FileKind::Preset: return ": --preset loads it";
    default: return "";
  }
}

// Searches the parameter list for the index and prints nothing when none has it. The value is read
// back from the plug-in, not taken from the assignment.
void PrintParameter(const PluginInstance& plugin, int index) {
  for (const auto& p : plugin.Parameters()) {
    if (p.index != index) continue;
    const double v = plugin.GetParameter(index);
    std::printf("%d\t%s\t%s\t%s\n", index, p.info.name, NumberText(v).c_str(),
                plugin.ValueText(index, v).c_str());
  }
}

// Checks each command's arguments, and any options that belong to other commands, before any
// plug-in is loaded, so a usage error never opens the library. render and editor hand off to their
// own runners; the other commands share one instance set up here.
int Run(const Options& o) {
  if (o.command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (o.command == "render") {
    ExpectArguments(o, 2, "an input and an output file", "render IN OUT");
    // The output name is checked first, then the options that render takes from its input instead.
    if (const std::string problem = WavNameProblem(o.args[1]); !problem.empty()) throw UsageError(problem);
    if (o.rateOrChannelsGiven) throw UsageError("render takes the sample rate and channels from its input file");
    if (!o.render.empty() || !o.events.empty() || o.width != 0 || o.scale != 0.0)
      throw UsageError("--render, --events, --size and --scale belong to editor");
    RenderOptions r;
    // Copies the shared set-up into the PluginSetup base of RenderOptions; the other fields follow
    // one by one.
    static_cast<PluginSetup&>(r) = o.setup;
    r.input = o.args[0];
    r.output = o.args[1];
    r.automations = o.automations;
    r.stats = o.stats;
    r.latencyCompensate = o.latencyCompensate;
    r.deterministic = o.deterministic;
    r.stateOut = o.stateOut;
    RunRender(r);
    return 0;
  }
  if (o.command == "editor") {
    ExpectArguments(o, 1, "one output file", "editor OUT.png");
    if (const std::string problem = PngNameProblem(o.args[0], "editor"); !problem.empty()) throw UsageError(problem);
    if (o.stats || o.latencyCompensate || !o.stateOut.empty())
      throw UsageError("--stats, --latency-compensate and --state-out belong to render");
    // Without --render there is no audio to automate or to tick deterministically.
    if (o.render.empty() && (o.deterministic || !o.automations.empty()))
      throw UsageError("--automate and --deterministic need --render");
    if (!o.render.empty() && o.rateOrChannelsGiven)
      throw UsageError("editor --render takes the sample rate and channels from its input file");
    EditorOptions e;
    static_cast<PluginSetup&>(e) = o.setup;
    e.output = o.args[0];
    e.rate = o.rate;
    e.channels = o.channels;
    e.render = o.render;
    e.automations = o.automations;
    e.deterministic = o.deterministic;
    e.events = o.events;
    e.width = o.width;
    e.height = o.height;
    e.scale = o.scale;
    RunEditor(e);
    return 0;
  }
  // Reached only by commands other than render and editor.
  if (!o.render.empty() || !o.events.empty() || o.width != 0 || o.scale != 0.0)
    throw UsageError("--render, --events, --size and --scale belong to editor");
  // A command word holding '=' gets the --set hint, since it was most likely meant as an
  // assignment.
  if (o.command != "params" && o.command != "set" && o.command != "info" && o.command != "presets" &&
      o.command != "state-save" && o.command != "state-load")
    throw UsageError("unknown command '" + o.command + "'" +
                     (o.command.find('=') != std::string::npos ? "; to set a parameter: --set \"" + o.command + "\"" : ""));
  if (o.stats || o.latencyCompensate || o.deterministic || !o.automations.empty() || !o.stateOut.empty())
    throw UsageError("--stats, --latency-compensate, --automate, --deterministic and --state-out belong to render");
  if (o.command == "state-save" || o.command == "state-load") ExpectArguments(o, 1, "one file", o.command + " FILE");
  if (o.command == "params" || o.command == "info" || o.command == "presets") ExpectArguments(o, 0, "", "");
  // set's arguments are not counted, but at least one is needed.
  if (o.command == "set" && o.args.empty()) throw UsageError("set needs at least one NAME=TEXT");

  // The plug-in library is loaded and set up with rate and channels only after every usage check
  // has passed.
  PluginInstance plugin(o.setup.plugin);
  SetUpPlugin(plugin, o.setup, o.rate, o.channels);

  if (o.command == "params") {
    for (const auto& p : plugin.Parameters()) {
      std::printf("%d\t%s\t%s\t%s\t%s\t%s\t%s\n", p.index, p.info.name, p.info.group,
                  NumberText(p.info.minValue).c_str(), NumberText(p.info.maxValue).c_str(),
                  NumberText(p.info.defaultValue).c_str(),
                  plugin.ValueText(p.index, p.info.defaultValue).c_str());
    }
  } else if (o.command == "set") {
    std::vector<Assignment> sets;
    // All assignments are parsed before any is set, so a bad NAME=TEXT throws before anything is
    // set or printed.
    for (const auto& s : o.args) sets.push_back(ParseAssignment(plugin, s));
    for (const auto& a : sets) {
      plugin.SetParameter(a.index, a.value);
      // Each assignment's notes are told right before its parameter line is printed.
      TellNotes(a.notes);
      PrintParameter(plugin, a.index);
    }
  } else if (o.command == "presets") {
    for (const auto& p : ListPresets(plugin))
      std::printf("%s\t%s%s%s\n", p.source.c_str(), p.name.c_str(), p.file.empty() ? "" : "\t", p.file.c_str());
  } else if (o.command == "state-save") {
    SaveStateFile(plugin, o.args[0]);
  } else if (o.command == "state-load") {
    LoadStateFile(plugin, o.args[0]);
    for (const auto& p : plugin.Parameters()) {
      const double v = plugin.GetParameter(p.index);
      std::printf("%d\t%s\t%s\t%s\n", p.index, p.info.name, NumberText(v).c_str(), plugin.ValueText(p.index, v).c_str());
    }
  } else if (o.command == "info") {
    // The plug-in hands a latency its settings changed to the host from its idle tick, as a
    // host's timer fires it once they are in; render reads it after that tick too.
    plugin.RunIdle();
    const int latency = plugin.Latency();
    // Channels print as a range whose two ends are the same, e.g. 2-2.
    std::printf("channels\t%d-%d\nsample rate\t%s\nlatency\t%d\neditor\t%s\npreset\t%s\n", o.channels, o.channels,
                NumberText(o.rate).c_str(), latency, plugin.HasEditor() ? "yes" : "no", CurrentPresetName(plugin).c_str());
  }
  // Reached by every command other than render and editor once it has succeeded.
  plugin.Uninitialize();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit fails with EFBIG and is reported, with the old file
  // kept, instead of ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  RemoveUnfinishedSavesOnSignals();
  try {
    return Run(ParseCommandLine(argc, argv));
  } catch (const UsageError& e) {
    std::fprintf(stderr, "plendor-host: %s\n(plendor-host --help lists the commands)\n", e.what());
    return 2;
  } catch (const WrongKindError& e) {
    std::fprintf(stderr, "plendor-host: %s%s\n", e.what(), WhatTakes(e.Found()));
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "plendor-host: %s\n", e.what());
    return 1;
  }
}
