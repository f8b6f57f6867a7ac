/*
 * Turns the command line into WindowOptions and works out the device buffer size.
 * ParseWindowOptions walks argv once, reads option values through OptionValue and numbers through
 * NumberOption, and throws UsageError at the first bad or unknown argument. DeviceBlock takes the
 * parsed options together with a rate from its caller, so an explicit --block always wins and
 * otherwise the size follows that rate.
 */
#include "hosts/plendor_window/window_options.h"

#include "hosts/common/command_line.h"

// Printed for --help. The defaults it states agree with WindowOptions' initial values and with
// DeviceBlock, which gives 2048 frames at 48 kHz.
const char* const kWindowUsage =
    "usage: plendor-window [options] [AUDIO_FILE]\n"
    "\n"
    "Opens the plug-in's editor in a window and plays AUDIO_FILE (WAV, AIFF, ...; mono or\n"
    "stereo) through the plug-in to the default output device, in a loop: through the\n"
    "desktop's PulseAudio server (PipeWire's too) when one runs, else through SDL's default\n"
    "device. Without a file the plug-in runs on silence. Space pauses and resumes while no\n"
    "text field, menu or message box of the editor is open. Without an audio device the audio\n"
    "is rendered unheard, paced by the clock. Each dropout (the device ran dry: a gap is\n"
    "heard) is reported as it happens, where the PulseAudio server tells it; a device that\n"
    "goes away is reported and tried again every second while the editor stays open.\n"
    "Closing the window, Ctrl-C or a closed terminal ends it; the numbers of late blocks (a\n"
    "render that took longer than the block lasts) and of dropouts (\"not known\" through\n"
    "SDL) are printed then. A window manager that has not shown the window after a few\n"
    "seconds is said (the window is asked for again meanwhile); Ctrl-C ends it there too.\n"
    "\n"
    "Options:\n"
    "  --plugin PATH      the plug-in library (default: ../lib/PlendorV4.so beside this program)\n"
    "  --state FILE       the project's state: restored at start when FILE exists, saved at exit\n"
    "  --block FRAMES     frames per audio buffer (default: at least 40 ms, 2048 at 48 kHz);\n"
    "                     fewer for less latency, at the risk of dropouts on a busy machine\n"
    "  --rate HZ          sample rate without a file (default 48000)\n"
    "  --channels 1|2     channels without a file (default 2)\n"
    "  --host-name NAME   the host name the plug-in is told (default \"plendor-window\")\n"
    "  --screenshot FILE  write the window's pixels to FILE (PNG) on each SIGUSR1\n"
    "  --seconds S        close by itself after S seconds\n"
    "  --stats            print the main thread's and the audio render's CPU use at exit\n"
    "  --help             this text\n";

unsigned DeviceBlock(const WindowOptions& options, double rate) {
  if (options.block != 0) return options.block;
  // The loop doubles from 16 until the block lasts 40 ms or reaches 8192 frames. At 48000 Hz, 40
  // ms is 1920 frames, so 16 climbs to 1024, which is still short, then to 2048. At 8000 Hz, 320
  // frames gives 512. At 384000 Hz, 40 ms is 15360 frames, so the cap stops it at 8192, which
  // lasts only about 21 ms.
  unsigned frames = 16;
  while (frames < rate * 0.040 && frames < 8192) frames *= 2;
  return frames;
}

WindowOptions ParseWindowOptions(int argc, char** argv, const std::string& defaultPlugin) {
  WindowOptions o;
  o.plugin = defaultPlugin;
  // Records whether --rate or --channels was given, so the check after the loop can reject them
  // alongside a file in whichever order the arguments came.
  bool rateOrChannels = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Called only in branches that take a value, so flags such as --stats never consume the
    // argument that follows them.
    auto value = [&] { return OptionValue(argc, argv, i); };
    // Returns at once, so nothing after --help is checked, including the
    // rate-or-channels-with-file rule.
    if (a == "--help" || a == "-h") {
      o.help = true;
      return o;
    } else if (a == "--plugin") {
      o.plugin = value();
    } else if (a == "--state") {
      o.state = value();
    } else if (a == "--screenshot") {
      o.screenshot = value();
    } else if (a == "--host-name") {
      o.hostName = value();
    } else if (a == "--block") {
      const double b = NumberOption(a, value());
      // The range test runs first, so int(b) is only reached for values between 16 and 8192. The
      // equality then rejects fractions: 512.5 fails, 512 passes.
      if (b < 16 || b > 8192 || b != double(int(b))) throw UsageError("--block must be a whole number from 16 to 8192");
      o.block = unsigned(b);
    } else if (a == "--rate") {
      o.rate = NumberOption(a, value());
      // Written as a negated range so that a NaN from NumberOption fails too, rather than slipping
      // past two false comparisons.
      if (!(o.rate >= 8000 && o.rate <= 384000)) throw UsageError("--rate must be from 8000 to 384000");
      rateOrChannels = true;
    } else if (a == "--channels") {
      const std::string c = value();
      if (c != "1" && c != "2") throw UsageError("--channels must be 1 or 2");
      o.channels = c == "1" ? 1 : 2;
      rateOrChannels = true;
    } else if (a == "--seconds") {
      o.seconds = NumberOption(a, value());
      // The negated test also rejects NaN, along with zero and negatives.
      if (!(o.seconds > 0)) throw UsageError("--seconds must be above 0");
    } else if (a == "--stats") {
      o.stats = true;
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError("unknown option " + a);
    } else if (o.audioFile.empty()) {
      o.audioFile = a;
    } else {
      throw UsageError("one audio file at most");
    }
  }
  if (rateOrChannels && !o.audioFile.empty())
    throw UsageError("--rate and --channels are for running without a file; a file brings its own");
  return o;
}
