// The editor's two callbacks: the graphics context when the host opens the editor, and
// the layout, which builds every control the first time and afterwards only moves them.
#include <algorithm>

#include "core/plendor_v4.h"
#include "core/ui_command.h"
#include "editor/control_inventory.h"
#include "editor/corner_resizer.h"
#include "editor/editor_builder.h"
#include "editor/editor_styles.h"
#include "platform/graphics/igraphics.h"

void PlendorV4::InitPlugControls() {
  mMakeGraphicsFunc = [this]() { return MakeEditorGraphics(); };
  mLayoutFunc = [this](IGraphics* graphics) { LayoutEditor(graphics); };
}

IGraphics* PlendorV4::MakeEditorGraphics() {
  return new IGraphics(*this, mEditorWidth, mEditorHeight, int(mFrameRate), float(mEditorScale));
}

void PlendorV4::LayoutEditor(IGraphics* graphics) {
  if (!graphics || !graphics->IsReady()) {
    SetHasUI(false);
    return;
  }
  // The graphics' own size: during a drag the cached size follows only after the layout.
  if (graphics->NControls() > 0) {
    SetSpectrumViewRect(*graphics);
    RepositionControls(*graphics, graphics->Width(), graphics->Height());
    return;
  }
  BuildEditor(*graphics);
}

void PlendorV4::BuildEditor(IGraphics& g) {
  ClearRecords();
  *mEditorIndices = EditorControlIndices();
  for (const EditorFont& font : kEditorFonts) g.LoadFont(font.id, font.file);
  if (!g.HasTextEntryControl()) g.AttachTextEntryControl();
  if (!g.HasPopupMenuControl()) g.AttachPopupMenuControl(MakePopupMenuText(), IRECT());
  g.EnableMouseOver(true);

  g.AttachCornerResizer(new IBCornerResizerControlQV(g.LoadBitmap("button_resize.png", 2), kCmdGuiResized,
                                                     kCmdResetGuiSize, kCmdGuiRescaled, kCmdResetGuiScale,
                                                     IRECT(0.f, 0.f, float(g.Width()), float(g.Height())), 0.f, 0.f),
                        EUIResizerMode::Scale, true);
  const IParam* scale = GetParam(kGuiScale);
  g.SetScaleConstraints(float(std::min(scale->Min(), scale->Max())), float(std::max(scale->Min(), scale->Max())));

  const EditorTextStyles styles = MakeEditorTextStyles();
  EditorBuilder builder(g, *this, *mEditorIndices);
  BuildControlInventory(*this, builder, styles);

  RepositionControls(g, g.Width(), g.Height());
  mEditorBuilt = true;
  UpdateEditorLayout();
  UpdateBandControlStates();
  SyncCurveVisibility(-1);
  UpdateSpectrumSettings();
}
