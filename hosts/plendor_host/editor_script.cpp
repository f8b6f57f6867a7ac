/*
 * Turns an event script's text into a checked list of ScriptEvent values before any of them is
 * played. ReadEventScript reads the whole file, skips blank and comment lines, and hands every
 * other line to ParseLine. ParseLine splits the line into words, picks the event by its first word
 * and fills the event's fields through the small readers Number, ReadPoint, ReadModifiers, Rest
 * and MenuPath. Each reader reports a bad line by throwing LineError. ReadEventScript catches it
 * and rethrows it as a std::runtime_error that names the file and line, so the first bad line
 * stops the whole read.
 */
#include "hosts/plendor_host/editor_script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "hosts/common/file_kind.h"
#include "hosts/plendor_host/output_names.h"
#include "platform/component/component_abi.h"
#include "platform/files/outside_file.h"

namespace {

// One script word and the kPv constant it stands for; the tables below are searched by exact,
// case-sensitive match, so "return" is no key.
struct NamedCode {
  const char* name;
  uint32_t code;
};

constexpr NamedCode kKeys[] = {
    {"Backspace", kPvKeyBackspace}, {"Tab", kPvKeyTab}, {"Return", kPvKeyReturn},
    {"Escape", kPvKeyEscape},       {"Left", kPvKeyLeft}, {"Right", kPvKeyRight},
    {"Up", kPvKeyUp},               {"Down", kPvKeyDown}, {"Home", kPvKeyHome},
    {"End", kPvKeyEnd},             {"Delete", kPvKeyDelete}};
constexpr NamedCode kAnswers[] = {
    {"ok", kPvAnswerOK}, {"cancel", kPvAnswerCancel}, {"yes", kPvAnswerYes}, {"no", kPvAnswerNo}};
constexpr NamedCode kModifiers[] = {
    {"shift", kPvModShift}, {"ctrl", kPvModControl}, {"alt", kPvModAlt}, {"right", kPvModRight}};
// The largest N a 'wait' line takes.
constexpr int kMaxWaitTicks = 1000000;
// Scripts above 16 MiB (16 << 20 bytes) are refused when the file is read.
constexpr size_t kMaxScriptBytes = size_t(16) << 20;

// Thrown for a problem within one line, and kept apart from other runtime_error types so that only
// line problems get the FILE:LINE prefix.
class LineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Leaves *code untouched when no entry matches, so callers throw on false rather than read it.
template <size_t N>
bool FindCode(const NamedCode (&table)[N], const std::string& word, uint32_t* code) {
  for (const auto& entry : table)
    if (word == entry.name) {
      *code = entry.code;
      return true;
    }
  return false;
}

template <size_t N>
std::string Names(const NamedCode (&table)[N]) {
  std::string names;
  for (const auto& entry : table) names += (names.empty() ? "" : ", ") + std::string(entry.name);
  return names;
}

// Splits on any whitespace, so runs of blanks and tabs never give empty words.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Takes a word only when strtod reads all of it. For example, "12px" stops at 'p', "1e400" sets
// ERANGE, and "inf" or "nan" fail isfinite; all three are refused. The double is narrowed to float
// only after these checks.
float Number(const std::string& word, const char* what) {
  char* end = nullptr;
  // Cleared first because strtod only sets errno on failure and never clears it.
  errno = 0;
  const double v = std::strtod(word.c_str(), &end);
  if (word.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
    throw LineError(std::string(what) + " '" + word + "' is not a number");
  return float(v);
}

// X Y, then the modifier words from `first` on.
void ReadPoint(ScriptEvent& e, const std::vector<std::string>& w, const std::string& verb) {
  // Reads only words 1 and 2; the caller decides what may follow them.
  if (w.size() < 3) throw LineError("'" + verb + "' needs X and Y");
  e.x = Number(w[1], "X");
  e.y = Number(w[2], "Y");
}

void ReadModifiers(ScriptEvent& e, const std::vector<std::string>& w, size_t first) {
  // A pointer event presses the left button unless 'right' is given: "down 5 5 right shift" ends
  // as shift|right, with the left bit cleared after the loop.
  e.modifiers = kPvModLeft;
  for (size_t i = first; i < w.size(); ++i) {
    uint32_t m = 0;
    if (!FindCode(kModifiers, w[i], &m))
      throw LineError("'" + w[i] + "' is no modifier (" + Names(kModifiers) + ")");
    e.modifiers |= m;
  }
  if (e.modifiers & kPvModRight) e.modifiers &= ~uint32_t(kPvModLeft);
}

void NoMore(const std::vector<std::string>& w, size_t count, const std::string& verb) {
  // w[count] is the first surplus word, and the message names it.
  if (w.size() > count) throw LineError("'" + verb + "' takes no '" + w[count] + "'");
}

// The rest of the line after its first `words` words and one blank.
std::string Rest(const std::string& line, int words) {
  // Skips any blanks before each word but drops exactly one character after the last. So "text
  // hi" (two spaces) gives " hi", keeping one leading space, and "text" alone gives an empty
  // string, since 5 is not below its size of 4.
  size_t i = 0;
  auto blank = [&](size_t at) { return line[at] == ' ' || line[at] == '\t'; };
  for (int n = 0; n < words; ++n) {
    while (i < line.size() && blank(i)) ++i;
    while (i < line.size() && !blank(i)) ++i;
  }
  return i + 1 < line.size() ? line.substr(i + 1) : std::string();
}

// Splits at every '>' and refuses any empty piece: "A>B" gives A and B, while "A>>B" or a trailing
// "A>" throws.
std::vector<std::string> MenuPath(const std::string& text) {
  std::vector<std::string> path;
  size_t start = 0;
  for (;;) {
    const size_t gt = text.find('>', start);
    path.push_back(text.substr(start, gt == std::string::npos ? std::string::npos : gt - start));
    if (path.back().empty()) throw LineError("the menu path '" + text + "' has an empty item");
    if (gt == std::string::npos) return path;
    start = gt + 1;
  }
}

// Expects at least one word, which ReadEventScript ensures by skipping blank lines before calling
// it.
ScriptEvent ParseLine(const std::string& line) {
  const std::vector<std::string> w = Words(line);
  const std::string& verb = w[0];
  ScriptEvent e;
  struct PointVerb {
    const char* name;
    ScriptEventKind kind;
  };
  static const PointVerb kPointVerbs[] = {{"move", ScriptEventKind::Move},
                                          {"down", ScriptEventKind::Down},
                                          {"up", ScriptEventKind::Up},
                                          {"drag", ScriptEventKind::Drag},
                                          {"double", ScriptEventKind::DoubleClick},
                                          {"enter", ScriptEventKind::Enter}};
  for (const auto& p : kPointVerbs) {
    if (verb != p.name) continue;
    e.kind = p.kind;
    ReadPoint(e, w, verb);
    // move and enter carry no button, so any word after X Y is refused instead of being read as a
    // modifier.
    if (e.kind == ScriptEventKind::Move || e.kind == ScriptEventKind::Enter) {
      NoMore(w, 3, verb);
    } else {
      ReadModifiers(e, w, 3);
    }
    return e;
  }
  if (verb == "wheel") {
    e.kind = ScriptEventKind::Wheel;
    if (w.size() < 4) throw LineError("'wheel' needs X, Y and DELTA");
    ReadPoint(e, w, verb);
    e.delta = Number(w[3], "DELTA");
    ReadModifiers(e, w, 4);
    // A wheel turn keeps shift, ctrl and alt but no button bit, so both the left default and any
    // 'right' are cleared; unknown words were already refused by ReadModifiers.
    e.modifiers &= ~uint32_t(kPvModLeft | kPvModRight);
  } else if (verb == "leave") {
    e.kind = ScriptEventKind::Leave;
    NoMore(w, 1, verb);
  } else if (verb == "key") {
    e.kind = ScriptEventKind::Key;
    if (w.size() < 2) throw LineError("'key' needs a key name");
    if (!FindCode(kKeys, w[1], &e.code)) throw LineError("'" + w[1] + "' is no key (" + Names(kKeys) + ")");
    ReadModifiers(e, w, 2);
    // A key likewise keeps only shift, ctrl and alt.
    e.modifiers &= ~uint32_t(kPvModLeft | kPvModRight);
  } else if (verb == "text") {
    e.kind = ScriptEventKind::Text;
    e.text = Rest(line, 1);
    if (e.text.empty()) throw LineError("'text' needs the text to type");
  } else if (verb == "menu") {
    e.kind = ScriptEventKind::Menu;
    e.text = Rest(line, 1);
    if (e.text.empty()) throw LineError("'menu' needs an item, or a path such as A>B");
    e.menuPath = MenuPath(e.text);
  } else if (verb == "prompt") {
    e.text = Rest(line, 1);
    if (e.text.empty()) throw LineError("'prompt' needs a path, or cancel");
    // Only the exact text "cancel" cancels, so a file of that name has to be written ./cancel.
    e.kind = e.text == "cancel" ? ScriptEventKind::PromptCancel : ScriptEventKind::Prompt;
  } else if (verb == "drop") {
    e.kind = ScriptEventKind::Drop;
    if (w.size() < 4) throw LineError("'drop' needs X, Y and a path");
    ReadPoint(e, w, verb);
    // The path is everything after X and Y, so it may contain blanks.
    e.text = Rest(line, 3);
  } else if (verb == "answer") {
    e.kind = ScriptEventKind::Answer;
    if (w.size() < 2 || !FindCode(kAnswers, w[1], &e.code))
      throw LineError("'answer' needs one of " + Names(kAnswers));
    NoMore(w, 2, verb);
  } else if (verb == "wait") {
    e.kind = ScriptEventKind::Wait;
    if (w.size() < 2) throw LineError("'wait' needs a number of idle ticks");
    const float n = Number(w[1], "N");
    // Refuses "wait 2.5", "wait -1" and anything above kMaxWaitTicks; the tick count goes into
    // code.
    if (n < 0 || n > kMaxWaitTicks || n != std::floor(n))
      throw LineError("'wait' takes a whole number of ticks from 0 to " + std::to_string(kMaxWaitTicks));
    e.code = uint32_t(n);
    NoMore(w, 2, verb);
  } else if (verb == "snapshot") {
    e.kind = ScriptEventKind::Snapshot;
    e.text = Rest(line, 1);
    if (e.text.empty()) throw LineError("'snapshot' needs a file name");
    // PngNameProblem's result is empty for an acceptable name, else it is the message thrown.
    if (const std::string problem = PngNameProblem(e.text, "'snapshot'"); !problem.empty()) throw LineError(problem);
  } else {
    throw LineError("unknown event '" + verb +
                    "' (move, down, up, drag, double, wheel, enter, leave, key, text, menu, prompt, "
                    "drop, answer, wait, snapshot)");
  }
  return e;
}

}  // namespace

// Reads the file whole, up to kMaxScriptBytes. Lines are numbered from 1, skipped lines included,
// so the numbers in errors match the file.
std::vector<ScriptEvent> ReadEventScript(const std::string& path) {
  std::string text;
  if (const std::string why = ReadOutsideFile(path, kMaxScriptBytes, text); !why.empty())
    throw std::runtime_error("cannot read event script '" + path + "': " + why);
  std::istringstream in(text);
  std::vector<ScriptEvent> events;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // getline leaves the carriage return of a CRLF line end on the line, so it is dropped here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> w = Words(line);
    // A line is a comment when its first word starts with '#', so blanks may come before the '#'.
    if (w.empty() || w[0][0] == '#') continue;
    try {
      ScriptEvent e = ParseLine(line);
      e.line = number;
      events.push_back(std::move(e));
    } catch (const LineError& error) {
      // Runs only once a line has failed to parse, so a script that parses never goes through
      // RefuseOtherKind.
      RefuseOtherKind(path, {}, "an event script");
      throw std::runtime_error(path + ":" + std::to_string(number) + ": " + error.what());
    }
  }
  return events;
}
