/*
 * Plays parsed script events into an EditorSession one at a time, turning each into session calls
 * followed by an idle tick. Play walks the list and wraps any LineError from PlayOne with the
 * script path and the event's line. PlayOne dispatches by kind: pointer events go through
 * SendPointer, which keeps the last pointer position for movement deltas, and menu choices go
 * through ChooseFromMenu. Prompt lines are not sent but queued in mPromptAnswers, which the
 * callback from PromptFunction drains when the plug-in asks for a file. The callback only records
 * an unanswered prompt, and Play raises it after the event returns.
 */
#include "hosts/plendor_host/editor_script_player.h"

#include <cstdio>
#include <stdexcept>

#include "hosts/common/png_file.h"
#include "hosts/common/status_text.h"

namespace {

class LineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Any status other than kPvNoErr becomes a line error naming what was refused and the status text.
void Check(PvStatus status, const char* what) {
  if (status != kPvNoErr)
    throw LineError(std::string("the plug-in refused ") + what + " (" + StatusText(status) + ")");
}

// Lists the texts of one menu level for an error message, leaving out separators, or gives "none"
// when that level has no such item.
std::string ItemList(const std::vector<EditorSession::MenuItem>& items, int level) {
  std::string list;
  for (const auto& item : items) {
    if (item.level != level || (item.flags & kPvMenuItemSeparator)) continue;
    list += (list.empty() ? "'" : ", '") + item.text + "'";
  }
  return list.empty() ? "none" : list;
}

// True when any item, separator included, sits at the given level; it tells whether a submenu
// opened.
bool HasLevel(const std::vector<EditorSession::MenuItem>& items, int level) {
  for (const auto& item : items)
    if (item.level == level) return true;
  return false;
}

}  // namespace

EditorSession::PromptFunc ScriptPlayer::PromptFunction() {
  // Captures this, so the callback must not be called after the player is gone. An answer queued
  // as nullopt ("prompt cancel") makes it return false as an empty queue does, but without
  // flagging the line.
  return [this](uint32_t, const std::string&, const std::string&, std::string& path) {
    // The plug-in waits for an answer inside this call: nothing may throw through it, so
    // a prompt without an answer is cancelled here and the line fails once the event returns.
    if (mPromptAnswers.empty()) {
      mUnansweredPrompt = true;
      return false;
    }
    const std::optional<std::string> answer = mPromptAnswers.front().answer;
    mPromptAnswers.pop_front();
    if (!answer) return false;
    path = *answer;
    return true;
  };
}

void ScriptPlayer::Play(EditorSession& session, const std::vector<ScriptEvent>& events) {
  for (const ScriptEvent& e : events) {
    mLine = e.line;
    try {
      PlayOne(session, e);
      // Checked after the event returns, so the error belongs to the line whose event opened the
      // prompt.
      if (mUnansweredPrompt)
        throw LineError("the plug-in asked for a file and no 'prompt' line before this one answers it");
    } catch (const LineError& error) {
      throw std::runtime_error(mScriptPath + ":" + std::to_string(e.line) + ": " + error.what());
    }
  }
  // Answers left over mean a 'prompt' line came after its prompt or had none; the error points at
  // the first unused one.
  if (!mPromptAnswers.empty())
    throw std::runtime_error(mScriptPath + ":" + std::to_string(mPromptAnswers.front().line) +
                             ": no file prompt took this answer (a 'prompt' line goes before the event "
                             "that opens the prompt)");
}

void ScriptPlayer::SendPointer(EditorSession& session, uint32_t kind, float x, float y, uint32_t modifiers,
                               float delta) {
  // Deltas are taken from the last position sent, starting at 0,0: after "down 100 50", "drag 130
  // 50" sends dx 30 and dy 0.
  const float dx = x - mPointerX, dy = y - mPointerY;
  Check(session.Send(kind, x, y, modifiers, dx, dy, delta), "the event");
  // The position is stored only after Check passed, since a refused event throws first.
  mPointerX = x;
  mPointerY = y;
}

void ScriptPlayer::Click(EditorSession& session, float x, float y) {
  // A left press and release at one spot, with no tick between them.
  SendPointer(session, kPvEventDown, x, y, kPvModLeft);
  SendPointer(session, kPvEventUp, x, y, kPvModLeft);
}

void ScriptPlayer::PlayOne(EditorSession& session, const ScriptEvent& e) {
  switch (e.kind) {
    case ScriptEventKind::Move: SendPointer(session, kPvEventMove, e.x, e.y, 0); break;
    case ScriptEventKind::Down: SendPointer(session, kPvEventDown, e.x, e.y, e.modifiers); break;
    case ScriptEventKind::Up: SendPointer(session, kPvEventUp, e.x, e.y, e.modifiers); break;
    case ScriptEventKind::Drag: SendPointer(session, kPvEventDrag, e.x, e.y, e.modifiers); break;
    case ScriptEventKind::DoubleClick: SendPointer(session, kPvEventDoubleClick, e.x, e.y, e.modifiers); break;
    case ScriptEventKind::Wheel: SendPointer(session, kPvEventWheel, e.x, e.y, e.modifiers, e.delta); break;
    case ScriptEventKind::Enter: SendPointer(session, kPvEventEnter, e.x, e.y, 0); break;
    // Leave sends no position and leaves the stored pointer position as it was.
    case ScriptEventKind::Leave: Check(session.Send(kPvEventLeave, 0.f, 0.f, 0), "the event"); break;
    case ScriptEventKind::Key: Check(session.SendKey(e.code, e.modifiers), "the key"); break;
    case ScriptEventKind::Text: Check(session.SendText(e.text), "the text"); break;
    case ScriptEventKind::Menu: ChooseFromMenu(session, e.menuPath); break;
    // Prompt answers only queue; like wait and snapshot they return before the trailing tick, so
    // they add no idle time.
    case ScriptEventKind::Prompt: mPromptAnswers.push_back({e.line, e.text}); return;
    case ScriptEventKind::PromptCancel: mPromptAnswers.push_back({e.line, std::nullopt}); return;
    case ScriptEventKind::Drop: Check(session.Drop(e.text, e.x, e.y), "the dropped file"); break;
    case ScriptEventKind::Answer:
      // Any status other than kPvNoErr is reported as no message box being open.
      if (session.Answer(e.code) != kPvNoErr) throw LineError("no message box is open to answer");
      break;
    case ScriptEventKind::Wait:
      // "wait 0" runs no tick at all.
      for (uint32_t i = 0; i < e.code; ++i) session.Tick();
      return;
    case ScriptEventKind::Snapshot: {
      // The PngOutput is made before drawing, and Draw brings the pixels up to date before Surface
      // hands them over.
      PngOutput png(e.text);
      session.Draw();
      const PvEditorSurface s = session.Surface();
      png.Commit(s.pixels, s.width, s.height, s.rowBytes);
      return;
    }
  }
  // The one tick every other event gets, standing for the host's timer between a user's actions.
  session.Tick();
}

// Goes down the path as a user does: over each item that opens a submenu (clicking it when
// hovering did not open the submenu), then a click on the last.
void ScriptPlayer::ChooseFromMenu(EditorSession& session, const std::vector<std::string>& path) {
  // The items are read again at each level, since opening a submenu changes the list.
  for (size_t level = 0; level < path.size(); ++level) {
    const auto items = session.MenuItems();
    if (items.empty()) {
      if (level == 0 && session.MessageBoxIsOpen())
        throw LineError("no popup menu is open: a message box is open ('answer' closes it)");
      if (level == 0) throw LineError("no popup menu is open");
      throw LineError("'" + path[level - 1] + "' opened no submenu");
    }
    const EditorSession::MenuItem* found = nullptr;
    // The loop does not stop at a match, so when two items at this level share the text, the later
    // one is taken.
    for (const auto& item : items)
      if (item.level == int(level) && item.text == path[level] && !(item.flags & kPvMenuItemSeparator)) found = &item;
    if (!found)
      throw LineError("the menu has no item '" + path[level] + "' (its items: " + ItemList(items, int(level)) + ")");
    if (!(found->flags & kPvMenuItemEnabled)) throw LineError("the menu item '" + path[level] + "' is disabled");
    // Items are hit at their centre: left 10, right 50, top 0 and bottom 20 give 30, 10.
    const float x = 0.5f * (found->left + found->right), y = 0.5f * (found->top + found->bottom);
    if (level + 1 == path.size()) {
      Click(session, x, y);
      return;
    }
    if (!(found->flags & kPvMenuItemSubmenu)) throw LineError("the menu item '" + path[level] + "' has no submenu");
    // Hovers first and ticks to let the plug-in react; only when no item of the next level appears
    // is the item clicked as well.
    SendPointer(session, kPvEventMove, x, y, 0);
    session.Tick();
    if (!HasLevel(session.MenuItems(), int(level) + 1)) {
      Click(session, x, y);
      session.Tick();
    }
  }
}
