/*
 * Attaches each editor control, records how it follows the window using its rectangle as attached,
 * files its list index under its role and sets its tooltip.
 */
#include "editor/editor_builder.h"

void EditorBuilder::Attach(IControl* control, const Placement& p) {
  mGraphics.AttachControl(control, p.tag, "");
  // This index is read right after attaching, so it is the new control's position, which both the
  // record and the role store.
  const int index = LastIndex();
  const IRECT& r = control->GetRECT();
  const uint8_t f = p.record.flags;
  if (p.record.mode == RecordSpec::kMove)
    mRecords.AppendRecord(RepositionRecord::Move(index, r.L, r.T, f & RecordSpec::kR, f & RecordSpec::kB));
  else if (p.record.mode == RecordSpec::kRect)
    mRecords.AppendRecord(RepositionRecord::Rect(index, r, f & RecordSpec::kL, f & RecordSpec::kT,
                                                 f & RecordSpec::kR, f & RecordSpec::kB));
  if (p.role >= 0) mIndices.role[p.role] = index;
  if (p.tooltip) control->SetTooltip(p.tooltip);
}
