// Replays an event script (editor_script.h) against an open editor: pointer events at the
// script's base coordinates (a drag carries the movement from the last pointer position),
// keys and text, menu choices found by the items' texts through the menu property, answers
// to message boxes, idle ticks and snapshots. Every event is followed by one idle tick and a
// redraw, as a host's timer runs between a user's actions. The answers to file prompts are
// queued and handed out in order. A line the editor cannot carry out throws
// std::runtime_error "FILE:LINE: problem": a menu item not there, a message box not open,
// an event that opens a file prompt no queued answer is left for (the prompt is
// cancelled), and at the end an answer no prompt took.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "hosts/plendor_host/editor_script.h"
#include "hosts/common/editor_session.h"

class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::string scriptPath) : mScriptPath(std::move(scriptPath)) {}

  // The session's file-prompt callback; valid while this object lives.
  EditorSession::PromptFunc PromptFunction();
  void Play(EditorSession& session, const std::vector<ScriptEvent>& events);

 private:
  void PlayOne(EditorSession& session, const ScriptEvent& e);
  void ChooseFromMenu(EditorSession& session, const std::vector<std::string>& path);
  void Click(EditorSession& session, float x, float y);
  void SendPointer(EditorSession& session, uint32_t kind, float x, float y, uint32_t modifiers,
                   float delta = 0.f);

  std::string mScriptPath;
  struct PromptAnswer {
    int line;
    std::optional<std::string> answer;  // nullopt: cancel
  };
  std::deque<PromptAnswer> mPromptAnswers;
  bool mUnansweredPrompt = false;
  int mLine = 0;
  float mPointerX = 0.f, mPointerY = 0.f;
};
