// The per-control steps of the editor's build: attach with a tag and the group "", append
// the control's RepositionRecord, store its index for a role, set its tooltip.
#pragma once

#include <cstdint>

#include "editor/editor_control_indices.h"
#include "editor/reposition.h"
#include "platform/graphics/igraphics.h"

// How a control follows the window: none, move (R = keeps its distance to the right edge,
// B = to the bottom edge) or rectangle (each edge flag keeps that edge's distance).
struct RecordSpec {
  enum Mode : uint8_t { kNone, kMove, kRect };
  enum Flags : uint8_t { kL = 1, kT = 2, kR = 4, kB = 8 };
  Mode mode = kNone;
  uint8_t flags = 0;
};

constexpr RecordSpec kNoRecord{};
constexpr RecordSpec kMove{RecordSpec::kMove, 0};
constexpr RecordSpec kMoveR{RecordSpec::kMove, RecordSpec::kR};
constexpr RecordSpec kMoveB{RecordSpec::kMove, RecordSpec::kB};
constexpr RecordSpec kMoveRB{RecordSpec::kMove, RecordSpec::kR | RecordSpec::kB};
constexpr RecordSpec kRectR{RecordSpec::kRect, RecordSpec::kR};
constexpr RecordSpec kRectRB{RecordSpec::kRect, RecordSpec::kR | RecordSpec::kB};
constexpr RecordSpec kRectTRB{RecordSpec::kRect, RecordSpec::kT | RecordSpec::kR | RecordSpec::kB};

struct Placement {
  RecordSpec record;
  int role = -1;  // EditorControlRole, -1 for none
  const char* tooltip = nullptr;
  int tag = kNoTag;
};

class EditorBuilder {
 public:
  EditorBuilder(IGraphics& graphics, IExtGuiRePosHelper& records, EditorControlIndices& indices)
      : mGraphics(graphics), mRecords(records), mIndices(indices) {}

  IGraphics& Graphics() const { return mGraphics; }
  EditorControlIndices& Indices() const { return mIndices; }
  IBitmap Bitmap(const char* file, int frames) const { return mGraphics.LoadBitmap(file, frames); }

  template <class Control>
  Control* Add(Control* control, const Placement& placement) {
    Attach(control, placement);
    return control;
  }
  // The list position of the control attached last.
  int LastIndex() const { return mGraphics.NControls() - 1; }

 private:
  void Attach(IControl* control, const Placement& placement);

  IGraphics& mGraphics;
  IExtGuiRePosHelper& mRecords;
  EditorControlIndices& mIndices;
};
