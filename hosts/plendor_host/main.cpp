// plendor-host: a command-line host for the PlendorV4 plug-in.
//
// It loads the plug-in library with dlopen and drives it only through its component
// entry, as a host application does: factory, open, host name, sample rate, block size,
// channels, initialise, parameters, close.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/plendor_host/plugin_instance.h"

namespace {

constexpr const char* kUsage =
    "usage: plendor-host [options] COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  params                 one line per host parameter: index, name, group, minimum,\n"
    "                         maximum, default and the display text of the default (tabs)\n"
    "  set NAME=TEXT...       set parameters by name from typed text, as a user types it\n"
    "                         (\"Freq 3=1k2\"), and print index, name, value and display text\n"
    "  info                   what the plug-in reports: channels, latency, editor\n"
    "\n"
    "Options:\n"
    "  --plugin PATH          the plug-in library (default: ../lib/PlendorV4.so beside this program)\n"
    "  --rate HZ              sample rate (default 48000)\n"
    "  --block FRAMES         maximum frames per block (default 512)\n"
    "  --channels 1|2         mono or stereo (default 2)\n"
    "  --host-name NAME       the host name the plug-in is told (default \"plendor-host\")\n"
    "  --set NAME=TEXT        set a parameter after initialising (repeatable)\n"
    "  --help                 this text\n";

struct Options {
  std::string plugin;
  double rate = 48000.0;
  unsigned block = 512;
  int channels = 2;
  std::string hostName = "plendor-host";
  std::vector<std::string> sets;
  std::string command;
  std::vector<std::string> args;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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
    } else if (a == "--block") {
      const double b = ParseNumberOption(a, value());
      if (b < 1 || b > 65536 || b != int(b)) throw UsageError("--block must be a whole number from 1 to 65536");
      o.block = unsigned(b);
    } else if (a == "--channels") {
      const std::string c = value();
      if (c != "1" && c != "2") throw UsageError("--channels must be 1 or 2");
      o.channels = c == "1" ? 1 : 2;
    } else if (a == "--host-name") {
      o.hostName = value();
    } else if (a == "--set") {
      o.sets.push_back(value());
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

// A typed value's text holds a number when the plug-in's kilo reading would find one:
// the first "k" (else "K") stands for the decimal point.
bool TextHasNumber(const std::string& text) {
  std::string copy = text;
  size_t k = copy.find('k');
  if (k == std::string::npos) k = copy.find('K');
  if (k != std::string::npos) copy[k] = '.';
  const char* begin = copy.c_str();
  char* end = nullptr;
  std::strtod(begin, &end);
  return end != begin;
}

struct Assignment {
  int index;
  double value;
};

// "NAME=TEXT" -> the parameter and the value its own parsing gives; refuses a text that
// is neither a display text of the parameter nor holds a number.
Assignment ParseAssignment(const PluginInstance& plugin, const std::string& spec) {
  const size_t eq = spec.rfind('=');
  if (eq == std::string::npos || eq == 0) throw UsageError("'" + spec + "' is not NAME=TEXT");
  const std::string name = spec.substr(0, eq);
  const std::string text = spec.substr(eq + 1);
  const int index = plugin.FindParameter(name);
  if (index < 0) throw std::runtime_error("no parameter named '" + name + "'");
  const double value = plugin.ValueFromText(index, text);
  if (!TextHasNumber(text) && plugin.ValueText(index, value) != text)
    throw std::runtime_error("'" + text + "' is no value of parameter '" + name + "'");
  return {index, value};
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
  if (o.command != "params" && o.command != "set" && o.command != "info")
    throw UsageError("unknown command '" + o.command + "'");

  PluginInstance plugin(o.plugin);
  plugin.SetHostIdentifier(o.hostName, 1, 0, 0);
  plugin.SetSampleRate(o.rate);
  plugin.SetMaximumFrames(o.block);
  plugin.SetChannels(o.channels);
  plugin.Initialize();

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
  } else if (o.command == "info") {
    int32_t latency = 0;
    uint32_t size = sizeof latency;
    plugin.GetProperty(kPvPropertyLatency, kPvScopeGlobal, 0, &latency, &size);
    std::printf("channels\t%d-%d\nsample rate\t%s\nlatency\t%d\neditor\t%s\n", o.channels, o.channels,
                Number(o.rate).c_str(), latency, plugin.HasEditor() ? "yes" : "no");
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
