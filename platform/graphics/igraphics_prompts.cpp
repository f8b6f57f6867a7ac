// The prompts drawn inside the editor: the text field, a parameter's list of values, and
// message boxes, modal until answered and queued behind each other.
#include <algorithm>
#include <cstring>

#include "platform/graphics/graphics_state.h"
#include "platform/graphics/control_bases.h"
#include "platform/plug/iparam.h"
#include "platform/plug/utf8_repair.h"

namespace {

// Byte length of the UTF-8 sequence that starts with b (valid text only).
size_t SeqLen(unsigned char b) { return b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4; }

// Counts characters by stepping from lead byte to lead byte; the field's maximum length is in
// these units, not bytes.
size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += SeqLen(static_cast<unsigned char>(s[i]))) ++n;
  return n;
}

// Steps back over continuation bytes (10xxxxxx) to the start of the character before i; at 0 it
// stays 0.
size_t PrevBoundary(const std::string& s, size_t i) {
  if (i == 0) return 0;
  --i;
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
  return i;
}

// Byte index after the character at i, capped at the end, so a short final sequence cannot move
// the caret past the string.
size_t NextBoundary(const std::string& s, size_t i) {
  return i >= s.size() ? s.size() : std::min(s.size(), i + SeqLen(static_cast<unsigned char>(s[i])));
}

// The characters a field for this parameter accepts; null: any text.
const char* AllowedChars(const IParam* param) {
  if (!param) return nullptr;
  // Bool, int and enum fields accept only digits and signs; any other type also accepts a point
  // and k or K.
  switch (param->Type()) {
    case IParam::kTypeBool:
    case IParam::kTypeInt:
    case IParam::kTypeEnum: return "0123456789-+";
    default: return "0123456789.-+kK";
  }
}

// Used when a caller passes a maximum length of zero or less.
constexpr int kDefaultMaxLength = 255;

// CloseTextEntry refuses a string with no digit unless it matches a listed display text.
bool HoldsDigit(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// ---- Prompt for a value ----

void IGraphics::PromptUserInput(IControl& control, const IRECT& bounds, int valIdx) {
  // A parameter with listed display texts is prompted with a menu of them, the current one
  // checked; anything else gets a text field prefilled with the formatted value, styled like the
  // control when it is a text control.
  const IParam* param = control.GetParam(valIdx);
  const int paramIdx = control.GetParamIdx(valIdx);
  const IRECT area = bounds.Empty() ? control.GetRECT() : bounds;
  if (param && param->NDisplayTexts() > 0) {
    auto menu = std::make_unique<IPopupMenu>();
    // The control's normalized value is converted and constrained before comparing, and exact
    // equality with a listed value decides the check mark.
    const double current = param->Constrain(param->FromNormalized(control.GetValue(valIdx)));
    for (int i = 0; i < param->NDisplayTexts(); ++i) {
      const IParam::DisplayText& dt = param->DisplayTextAt(i);
      menu->AddItem(dt.text, -1, dt.value == current ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
    }
    CreatePopupMenu(control, *menu, area, valIdx);
    PopupMenuState& pm = UIState().popup;
    // Both are set after CreatePopupMenu because it resets promptParam; ClosePopupMenu then
    // releases the menu and routes the choice to the parameter.
    pm.ownedMenu = std::move(menu);
    pm.promptParam = paramIdx;
    return;
  }
  char initial[IParam::kMaxTextLen] = "";
  if (param) param->FormatValueText(control.GetValue(valIdx), true, false, initial);
  IText text(14.f, COLOR_BLACK, "", EAlign::Center, EVAlign::Middle);
  if (const auto* tc = dynamic_cast<const ITextControl*>(&control)) text = tc->GetText();
  // Without a parameter the field reports raw text through OnTextEntryCompletion.
  CreateTextEntry(control, text, area, initial, valIdx, param ? paramIdx : kNoParameter, IParam::kMaxTextLen - 1);
}

// ---- Text field ----

void IGraphics::CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* initial,
                                int valIdx, int paramIdx, int maxLength) {
  // A request while a field is open is ignored, and an open menu is dismissed first; an empty
  // bounds falls back to the control's rect, and the initial text starts wholly selected so the
  // first typed character replaces it.
  IGraphicsUIState& ui = UIState();
  if (ui.entry.IsOpen()) return;
  if (ui.popup.IsOpen()) ClosePopupMenu(nullptr);
  ClearTooltip();
  TextEntryState& e = ui.entry;
  e.control = &control;
  e.text = text;
  e.bounds = bounds.Empty() ? control.GetRECT() : bounds;
  e.valIdx = valIdx;
  e.paramIdx = paramIdx;
  e.maxLength = maxLength > 0 ? maxLength : kDefaultMaxLength;
  // Text is repaired before the boundary helpers walk it, since they expect valid sequences.
  e.str = RepairUtf8(initial ? initial : "");
  // Cut to the maximum length, at a character boundary.
  size_t cut = 0;
  // Example: maxLength 3 and "Gain" leaves "Gai"; "é12x" keeps "é12", three characters in four
  // bytes.
  for (int n = 0; cut < e.str.size() && n < e.maxLength; ++n) cut = NextBoundary(e.str, cut);
  e.str.resize(cut);
  e.caret = e.str.size();
  e.allSelected = !e.str.empty();
  AddDirty(e.Area());
}

bool IGraphics::TextEntryIsOpen() const { return UIState().entry.IsOpen(); }

std::string IGraphics::TextEntryText() const {
  const TextEntryState& e = UIState().entry;
  return e.IsOpen() ? e.str : std::string();
}

// State is reset before delivering, so the handler can open a new field or menu. With a parameter,
// a listed text or anything holding a digit is parsed and set; text without a digit leaves the
// value and queues a message box instead.
void IGraphics::CloseTextEntry(bool commit) {
  TextEntryState& e = UIState().entry;
  if (!e.IsOpen()) return;
  AddDirty(e.Area());
  IControl* control = e.control;
  const std::string str = std::move(e.str);
  const int valIdx = e.valIdx, paramIdx = e.paramIdx;
  e = TextEntryState();
  if (!commit) return;
  const IParam* param = paramIdx >= 0 ? mDelegate.GetParam(paramIdx) : nullptr;
  if (param) {
    double listed = 0.0;
    if (!param->FindDisplayTextValue(str.c_str(), listed) && !HoldsDigit(str)) {
      // Nothing to read a number from: the value stays, and the user is told why.
      const std::string text = "\"" + str + "\" is not a number: " + param->Name() + " keeps its value.";
      ShowMessageBox(text.c_str(), param->Name(), kMB_OK);
      return;
    }
    const double value = param->ParseValueText(str.c_str());
    // Same order as ClosePopupMenu's prompt path: typed value begins, host notice begins, the
    // control sets the value, then both end in reverse.
    mDelegate.BeginTypedValueFromUI(paramIdx, value);
    mDelegate.BeginInformHostOfParamChangeFromUI(paramIdx);
    control->OnTextEntryValue(param->ToNormalized(value), valIdx);
    mDelegate.EndInformHostOfParamChangeFromUI(paramIdx);
    mDelegate.EndTypedValueFromUI();
  } else {
    control->OnTextEntryCompletion(str.c_str(), valIdx);
  }
}

// A click inside only ends the whole selection, putting the caret at the end; a click outside
// commits and closes; either way the click is consumed.
bool IGraphics::TextEntryMouseDown(float x, float y) {
  TextEntryState& e = UIState().entry;
  if (e.bounds.Contains(x, y)) {
    if (e.allSelected) {
      e.allSelected = false;
      e.caret = e.str.size();
      AddDirty(e.Area());
    }
    return true;
  }
  CloseTextEntry(true);
  return true;
}

// Return and Tab commit, Escape cancels; Backspace and Delete first clear a whole selection, else
// remove one character beside the caret; arrows, Home and End move by whole characters and drop
// the selection. Returns true for every key.
bool IGraphics::TextEntryKey(int key) {
  TextEntryState& e = UIState().entry;
  const auto clearSelection = [&]() {
    if (!e.allSelected) return false;
    e.str.clear();
    e.caret = 0;
    e.allSelected = false;
    return true;
  };
  switch (key) {
    case kVK_RETURN:
    case kVK_TAB: CloseTextEntry(true); return true;
    case kVK_ESCAPE: CloseTextEntry(false); return true;
    case kVK_BACK:
      if (!clearSelection() && e.caret > 0) {
        const size_t from = PrevBoundary(e.str, e.caret);
        e.str.erase(from, e.caret - from);
        e.caret = from;
      }
      break;
    case kVK_DELETE:
      if (!clearSelection() && e.caret < e.str.size()) e.str.erase(e.caret, NextBoundary(e.str, e.caret) - e.caret);
      break;
    case kVK_LEFT: e.allSelected = false; e.caret = PrevBoundary(e.str, e.caret); break;
    case kVK_RIGHT: e.allSelected = false; e.caret = NextBoundary(e.str, e.caret); break;
    case kVK_HOME: e.allSelected = false; e.caret = 0; break;
    case kVK_END: e.allSelected = false; e.caret = e.str.size(); break;
    default: break;
  }
  AddDirty(e.Area());
  return true;
}

// Control characters and DEL are dropped; a parameter's field also drops anything outside
// AllowedChars, every multi-byte character included. The first accepted character replaces a whole
// selection, and characters past maxLength are dropped.
void IGraphics::TextEntryInsert(const char* utf8) {
  TextEntryState& e = UIState().entry;
  const std::string in = RepairUtf8(utf8);
  const char* allowed = e.paramIdx >= 0 ? AllowedChars(mDelegate.GetParam(e.paramIdx)) : nullptr;
  for (size_t i = 0; i < in.size();) {
    const size_t n = SeqLen(static_cast<unsigned char>(in[i]));
    const unsigned char c = static_cast<unsigned char>(in[i]);
    const bool ok = c >= 0x20 && c != 0x7F && (!allowed || (n == 1 && std::strchr(allowed, c)));
    if (ok) {
      if (e.allSelected) {
        e.str.clear();
        e.caret = 0;
        e.allSelected = false;
      }
      // Example: maxLength 3 with "12" in the field and "345" pasted keeps "123", since each
      // character is checked against the current length.
      if (CodePoints(e.str) < size_t(e.maxLength)) {
        e.str.insert(e.caret, in, i, n);
        e.caret += n;
      }
    }
    i += n;
  }
  AddDirty(e.Area());
}

// Background, a highlight behind the text when all is selected, the text itself, then the caret.
void IGraphics::DrawTextEntry() {
  const TextEntryState& e = UIState().entry;
  if (!e.IsOpen()) return;
  BeginPaint(e.Area());
  FillRect(e.text.mTextEntryBGColor, e.bounds);
  IText t = e.text;
  t.mFGColor = e.text.mTextEntryFGColor;
  t.mVAlign = EVAlign::Middle;
  t.mAngle = 0.f;
  IRECT box = e.bounds;
  // box is then taken as the drawn text's extent: its left is where the caret is measured from and
  // its height sets the caret's.
  MeasureText(t, e.str.c_str(), box);
  if (e.allSelected) FillRect(IColor(255, 160, 195, 240), box);
  DrawText(t, e.str.c_str(), e.bounds);
  // Caret: the width of the text before it, from where the whole text starts.
  const std::string before = e.str.substr(0, e.caret);
  IRECT unused = e.bounds;
  const float x = box.L + MeasureText(t, before.c_str(), unused);
  const float h = std::max(1.f, box.H());
  DrawVerticalLine(t.mFGColor, x + 0.5f, e.bounds.MH() - 0.5f * h, e.bounds.MH() + 0.5f * h);
  EndPaint();
}

// ---- Message boxes ----

void IGraphics::ShowMessageBox(const char* text, const char* title, EMsgBoxType type) {
  // A box with no callback, so its answer goes nowhere.
  ShowMessageBoxAsync(text, title, type, nullptr);
}

// Only the front box is shown, laid out and answered; null text or title becomes empty. The first
// box into an empty queue resets layout, hides the tooltip and repaints the editor.
void IGraphics::ShowMessageBoxAsync(const char* text, const char* title, EMsgBoxType type,
                                    std::function<void(EMsgBoxResult)> onAnswer) {
  MessageBoxState& b = UIState().boxes;
  b.queue.push_back({RepairUtf8(text ? text : ""), RepairUtf8(title ? title : ""), type, std::move(onAnswer)});
  if (b.queue.size() == 1) {
    b.laidOut = false;
    ClearTooltip();
    AddDirty(GetBounds());
  }
}

bool IGraphics::MessageBoxIsOpen() const { return !UIState().boxes.queue.empty(); }

std::string IGraphics::OpenMessageBoxText() const {
  const MessageBoxState& b = UIState().boxes;
  return b.queue.empty() ? std::string() : b.queue.front().text;
}

std::string IGraphics::OpenMessageBoxTitle() const {
  const MessageBoxState& b = UIState().boxes;
  return b.queue.empty() ? std::string() : b.queue.front().title;
}

// The box is removed before its callback runs, so a callback that shows another box queues it
// normally.
void IGraphics::AnswerMessageBox(EMsgBoxResult result) {
  MessageBoxState& b = UIState().boxes;
  if (b.queue.empty()) return;
  auto onAnswer = std::move(b.queue.front().onAnswer);
  b.queue.pop_front();
  b.laidOut = false;
  AddDirty(GetBounds());
  if (onAnswer) onAnswer(result);
}

// True while a text field, popup or message box is open.
bool IGraphics::WantsKeyboard() const {
  const IGraphicsUIState& ui = UIState();
  return ui.entry.IsOpen() || ui.popup.IsOpen() || !ui.boxes.queue.empty();
}

namespace {

const IText kBoxText(14.f, IColor(255, 225, 225, 225), "", EAlign::Near, EVAlign::Top);
// Padding around all parts, and each button's fixed size.
constexpr float kBoxPad = 14.f, kButtonW = 84.f, kButtonH = 26.f;

}  // namespace

// Runs once per front box until laidOut is cleared: wraps the text, sizes the panel to the widest
// of text, title and buttons, centres it, and places the buttons along the bottom.
void IGraphics::LayoutMessageBox() {
  MessageBoxState& b = UIState().boxes;
  if (b.laidOut || b.queue.empty()) return;
  const MessageBoxState::Box& box = b.queue.front();
  IText t = kBoxText;
  t.mFont = UIState().popupText.mFont;
  const float W = float(mWidth), H = float(mHeight);
  const float maxTextW = std::min(520.f, W - 4.f * kBoxPad);
  b.lines.clear();
  float lineH = 0.f, widest = 0.f;
  // Lines as written, each wrapped at spaces to the box's width.
  size_t start = 0;
  const std::string& s = box.text;
  // start <= size lets an empty text, or one ending in a newline, still yield a final empty line.
  while (start <= s.size()) {
    size_t nl = s.find('\n', start);
    if (nl == std::string::npos) nl = s.size();
    std::string rest = s.substr(start, nl - start);
    do {
      std::string line = rest;
      IRECT r;
      float w = MeasureText(t, line.c_str(), r);
      lineH = std::max(lineH, r.H());
      // Words come off the end until the line fits; a word wider than the box stays whole.
      // Example: "one two three" at a width fitting "one two" gives "one two", then "three".
      while (w > maxTextW) {
        const size_t sp = line.rfind(' ');
        if (sp == std::string::npos || sp == 0) break;
        line.resize(sp);
        w = MeasureText(t, line.c_str(), r);
      }
      widest = std::max(widest, std::min(w, maxTextW));
      b.lines.push_back({line, IRECT()});
      // The rest skips the space where the line was cut, so "three" carries no leading space.
      rest = rest.size() > line.size() ? rest.substr(line.size() + 1) : std::string();
    } while (!rest.empty());
    start = nl + 1;
  }
  if (lineH <= 0.f) lineH = t.mSize * 1.2f;
  IText tt = t.WithSize(16.f);
  IRECT tr;
  const float titleW = MeasureText(tt, box.title.c_str(), tr);
  const float titleH = box.title.empty() ? 0.f : tr.H() + 8.f;
  // One button for kMB_OK, two for any other type.
  const int nButtons = box.type == kMB_OK ? 1 : 2;
  const float boxW = std::min(W - 2.f * kBoxPad,
                              std::max({widest, titleW, nButtons * (kButtonW + 8.f)}) + 2.f * kBoxPad);
  // Stacks padding, title, lines, padding, the button row and padding, cut to the editor's height.
  float boxH = kBoxPad + titleH + lineH * float(b.lines.size()) + kBoxPad + kButtonH + kBoxPad;
  boxH = std::min(boxH, H);
  b.panel = IRECT::MakeXYWH(0.5f * (W - boxW), std::max(0.f, 0.5f * (H - boxH)), boxW, boxH);
  b.titleRect = IRECT(b.panel.L + kBoxPad, b.panel.T + kBoxPad, b.panel.R - kBoxPad, b.panel.T + kBoxPad + titleH);
  float y = b.titleRect.B;
  for (auto& line : b.lines) {
    line.second = IRECT(b.panel.L + kBoxPad, y, b.panel.R - kBoxPad, y + lineH);
    y += lineH;
  }
  b.buttons.clear();
  // Order matters: Return answers with the first button (OK or Yes), Escape with the last, so a
  // lone OK answers both.
  if (box.type == kMB_OK) {
    b.buttons.push_back({kOK, "OK", IRECT()});
  } else if (box.type == kMB_OKCANCEL) {
    b.buttons.push_back({kOK, "OK", IRECT()});
    b.buttons.push_back({kCANCEL, "Cancel", IRECT()});
  } else {
    b.buttons.push_back({kYES, "Yes", IRECT()});
    b.buttons.push_back({kNO, "No", IRECT()});
  }
  float right = b.panel.R - kBoxPad;
  // Placed from the right edge leftward with an 8 gap, so the last button sits rightmost.
  for (auto it = b.buttons.rbegin(); it != b.buttons.rend(); ++it) {
    it->rect = IRECT(right - kButtonW, b.panel.B - kBoxPad - kButtonH, right, b.panel.B - kBoxPad);
    right -= kButtonW + 8.f;
  }
  b.laidOut = true;
}

// Clicks outside every button are still consumed, keeping the box modal.
bool IGraphics::MessageBoxMouseDown(float x, float y) {
  LayoutMessageBox();
  for (const auto& button : UIState().boxes.buttons) {
    if (button.rect.Contains(x, y)) {
      AnswerMessageBox(button.result);
      return true;
    }
  }
  return true;
}

bool IGraphics::MessageBoxKey(int key) {
  MessageBoxState& b = UIState().boxes;
  LayoutMessageBox();
  if (b.buttons.empty()) return true;
  if (key == kVK_RETURN) AnswerMessageBox(b.buttons.front().result);
  else if (key == kVK_ESCAPE) AnswerMessageBox(b.buttons.back().result);
  return true;
}

// Dims the whole editor, then draws panel, title, wrapped lines and buttons; layout also runs
// here, so a box queued before the first click or key is laid out when drawn.
void IGraphics::DrawMessageBox() {
  const MessageBoxState& b = UIState().boxes;
  if (b.queue.empty()) return;
  LayoutMessageBox();
  IText t = kBoxText;
  t.mFont = UIState().popupText.mFont;
  BeginPaint(GetBounds());
  FillRect(IColor(120, 0, 0, 0), GetBounds());
  FillRect(IColor(80, 0, 0, 0), b.panel.GetTranslated(4.f, 4.f));
  FillRoundRect(IColor(255, 38, 41, 46), b.panel, 4.f);
  DrawRoundRect(IColor(255, 95, 100, 108), b.panel, 4.f);
  DrawText(t.WithSize(16.f).WithFGColor(COLOR_WHITE), b.queue.front().title.c_str(), b.titleRect);
  for (const auto& line : b.lines) DrawText(t, line.first.c_str(), line.second);
  for (const auto& button : b.buttons) {
    FillRoundRect(IColor(255, 66, 71, 79), button.rect, 3.f);
    DrawRoundRect(IColor(255, 120, 126, 135), button.rect, 3.f);
    DrawText(t.WithAlign(EAlign::Center).WithVAlign(EVAlign::Middle).WithFGColor(COLOR_WHITE), button.label,
             button.rect);
  }
  EndPaint();
}
