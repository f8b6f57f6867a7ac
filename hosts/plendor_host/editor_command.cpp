/*
 * Runs the headless editor command, in this order: it reads the event script and opens OUT.png and
 * the input audio before loading the plug-in, then sets up the plug-in and restores its size,
 * opens an EditorSession, optionally renders audio with idle ticks, replays events, and commits
 * the surface. Parameter values are snapshotted before the session opens and compared after it is
 * destroyed, so the report covers every change the editor or the render made.
 */
#include "hosts/plendor_host/editor_command.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "hosts/common/audio_file.h"
#include "hosts/plendor_host/editor_script.h"
#include "hosts/plendor_host/editor_script_player.h"
#include "hosts/common/editor_session.h"
#include "hosts/plendor_host/parameter_text.h"
#include "hosts/common/plugin_instance.h"
#include "hosts/common/png_file.h"
#include "hosts/plendor_host/render_command.h"
#include "hosts/plendor_host/render_loop.h"

namespace {

void SetByName(PluginInstance& plugin, const char* name, double value) {
  const int index = plugin.FindParameter(name);
  // The thrown message names the missing parameter and says it was wanted for the editor's size.
  if (index < 0) throw std::runtime_error(std::string("the plug-in has no parameter '") + name + "' for the editor's size");
  plugin.SetParameter(index, value);
}

// The editor's size and scale are the plug-in's own parameters, which it takes from a
// restored state, not from a host's change: set them, then hand the state back as a saved
// project does when it reopens.
void RestoreEditorSize(PluginInstance& plugin, const EditorOptions& o) {
  // Nothing is touched, not even the state round-trip, when neither --size nor --scale was given.
  if (o.width == 0 && o.scale == 0.0) return;
  // Height is set only together with width, so a nonzero width always comes with its height.
  if (o.width != 0) {
    SetByName(plugin, "GUI Width", o.width);
    SetByName(plugin, "GUI Height", o.height);
  }
  if (o.scale != 0.0) SetByName(plugin, "GUI Scale", o.scale);
  // The round-trip through GetState and SetState is what makes the plug-in adopt the size
  // parameters just written.
  SetState(plugin, GetState(plugin), "with the editor's size");
}

void RenderWhileOpen(PluginInstance& plugin, EditorSession& session, AudioFileSource& input, const EditorOptions& o) {
  std::vector<Automation> automations;
  // Every automation is parsed before any is applied, so a bad "NAME=FROM:TO" throws with no
  // parameter changed.
  for (const auto& s : o.automations) automations.push_back(ParseAutomation(plugin, s));
  for (const auto& a : automations) {
    plugin.SetParameter(a.index, a.from);
    TellNotes(a.notes);
  }
  RenderStream stream(input, input.Frames(), nullptr, 0);  // the output is dropped
  // The timer redraws the editor on each tick, so frames produced during the render reach the
  // surface.
  IdleTimer timer(plugin, automations, input.Frames(), [&session] { session.Draw(); });
  RenderWithTicks(plugin, stream, o.block, o.deterministic ? RenderMode::kDeterministic : RenderMode::kPaced, timer);
  // A tick may hold the newest of the frames waiting for the next; the second takes it.
  session.Tick();
  session.Tick();
}

void OpenURL(const std::string& url) {
  // Goes to stderr so that stdout carries only the changed-parameter report.
  std::fprintf(stderr, "plendor-host: the plug-in asks to open %s (a headless host opens nothing)\n", url.c_str());
}

}  // namespace

void RunEditor(const EditorOptions& o) {
  // The script is read, and the output and input are opened, before the plug-in loads, so a bad
  // argument fails before any plug-in work.
  const std::vector<ScriptEvent> events = o.events.empty() ? std::vector<ScriptEvent>() : ReadEventScript(o.events);
  PngOutput output(o.output);
  std::unique_ptr<AudioFileSource> input;
  if (!o.render.empty()) input = std::make_unique<AudioFileSource>(OpenAudioToRender(o.render));

  PluginInstance plugin(o.plugin);
  // A rendered file's rate and channel count take the place of --rate and --channels.
  SetUpPlugin(plugin, o, input ? input->Rate() : o.rate, input ? input->Channels() : o.channels);
  RestoreEditorSize(plugin, o);
  // One idle tick lets the plug-in act on the restored state before its parameters are
  // snapshotted.
  plugin.RunIdle();

  const std::vector<HostParameter> params = plugin.Parameters();
  std::vector<double> before;
  for (const auto& p : params) before.push_back(plugin.GetParameter(p.index));

  ScriptPlayer player(o.events);
  {
    EditorSession session(plugin, 1.0f, player.PromptFunction(), [](const std::string& url) {
      OpenURL(url);
      // Returning false tells the editor the URL was not opened.
      return false;
    });
    session.Tick();
    if (input) RenderWhileOpen(plugin, session, *input, o);
    player.Play(session, events);
    session.Draw();
    const PvEditorSurface s = session.Surface();
    // The surface is committed while the session still exists, because the pixels belong to it.
    output.Commit(s.pixels, s.width, s.height, s.rowBytes);
  }

  for (size_t i = 0; i < params.size(); ++i) {
    const double v = plugin.GetParameter(params[i].index);
    // Values are compared exactly, so any change at all, however small, is reported.
    if (v == before[i]) continue;
    std::printf("%d\t%s\t%s\t%s\n", params[i].index, params[i].info.name, NumberText(v).c_str(),
                plugin.ValueText(params[i].index, v).c_str());
  }
  // Runs after the session's scope has closed, so the editor is gone before the plug-in is
  // uninitialised.
  plugin.Uninitialize();
}
