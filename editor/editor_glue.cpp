// The plug-in's side of the built editor: band controls by filter type, the output-gain
// mode, the compact and large views, the meters, the bypass indicator, the editor's size
// and scale, and the idle tick's editor steps. Main thread only; each does nothing until
// the editor is built.
#include <algorithm>
#include <cmath>

#include "core/plendor_v4.h"
#include "display/control_tags.h"
#include "display/spectrum_view_rect.h"
#include "editor/band_control_states.h"
#include "editor/editor_control_indices.h"
#include "editor/switch_controls.h"
#include "editor/meter_display.h"
#include "editor/text_control.h"
#include "platform/graphics/igraphics.h"

namespace {

// A value that does not change draws nothing new, so it costs no redraw.
void SetValueAndRedraw(IControl* c, double value) {
  if (!c) return;
  const double before = c->GetValue();
  c->SetValue(value);
  // The value is compared after SetValue because the control may change the value it is given;
  // only a real change redraws the control.
  if (c->GetValue() != before) c->SetDirty(false);
}

// Sets a two-state indicator only when it changes.
void SetIndicator(IControl* c, bool on) {
  if (c && (c->GetValue() > 0.0) != on) SetValueAndRedraw(c, on ? 1.0 : 0.0);
}

// Reaches every control bound to the parameter, so duplicate controls for one parameter stay in
// step.
void SetDisabled(IGraphics& g, int param, bool disabled) {
  g.ForMatchingControls([disabled](IControl& c) { c.SetDisabled(disabled); }, param);
}

}  // namespace

IGraphics* PlendorV4::BuiltEditor() const {
  IGraphics* g = GraphicsExist() ? GetUI() : nullptr;
  // A context with no controls, or the flag still unset, gives null, so callers never apply stored
  // indices to an empty list.
  return g && mEditorBuilt && g->NControls() > 0 ? g : nullptr;
}

IControl* PlendorV4::EditorControl(int index) const {
  IGraphics* g = GetUI();
  // This has no built check of its own; callers check BuiltEditor first, and an index of -1 from
  // an unbuilt role is passed straight to GetControl.
  return g ? g->GetControl(index) : nullptr;
}

void PlendorV4::UpdateBandControlStates() {
  for (int b = 0; b < kNumBands; ++b) UpdateBandControlState(b, unsigned(mCache.bandType[b]));
}

void PlendorV4::UpdateBandControlState(int band, unsigned type) {
  IGraphics* g = BuiltEditor();
  if (!g) return;
  const int slope = BandParamIndex(kFilter_Slope, band);
  const int gain = BandParamIndex(kFilter_Gain, band);
  const int q = BandParamIndex(kFilter_Q, band);
  // All three controls are re-enabled first so that a type change cannot leave one disabled from
  // the previous type; then the ones the new type does not use are disabled again.
  for (int p : {slope, gain, q}) SetDisabled(*g, p, false);
  const BandControlUse use = BandControlsUsed(type);
  if (!use.slope) SetDisabled(*g, slope, true);
  if (!use.gain) SetDisabled(*g, gain, true);
  if (!use.q) SetDisabled(*g, q, true);
}

void PlendorV4::SetSpectrumViewRect(IGraphics& g) const {
  IControl* view = g.GetControlWithTag(kCtrlTagSpectrum);
  if (!view) return;
  // The rectangle depends on the window size and on whether the large view is on.
  view->SetTargetAndDrawRECTs(SpectrumViewRect(g.Width(), g.Height(), mCache.largeScope != 0));
  // Clears any hover state left from the old rectangle, then lets the view lay itself out again.
  view->ClearMouseOver();
  view->OnResize();
}

void PlendorV4::UpdateEditorLayout() {
  IGraphics* g = BuiltEditor();
  if (!g) return;
  const int* role = mEditorIndices->role;
  auto show = [&](int index, bool shown) {
    if (IControl* c = EditorControl(index)) c->Hide(!shown);
  };

  g->EnableTooltips(mCache.toggleTooltips > 0);

  // All five gain overlays and fields are hidden first, then the set for the mode is shown; a
  // dualGainMode other than 0 or 1 leaves all five hidden.
  for (int r : {kRoleSingleGainOverlay, kRoleDualGainOverlay, kRoleOutputGain, kRoleLeftOutputGain,
                kRoleRightOutputGain})
    show(role[r], false);
  if (mCache.dualGainMode == 1) {
    for (int r : {kRoleDualGainOverlay, kRoleLeftOutputGain, kRoleRightOutputGain}) show(role[r], true);
  } else if (mCache.dualGainMode == 0) {
    for (int r : {kRoleSingleGainOverlay, kRoleOutputGain}) show(role[r], true);
  }

  // Only values 0 (compact) and 1 (large) change the panels; any other value leaves them as they
  // are.
  if (mCache.largeScope == 0 || mCache.largeScope == 1) {
    const bool compact = mCache.largeScope == 0;
    for (int r : {kRoleBandStripPanel, kRoleUpperPanel, kRoleFirstRoundedPanel, kRoleCompactCurveOverlay,
                  kRoleBottomOverlay})
      show(role[r], compact);
    for (int r : {kRoleLargePanel, kRoleSecondRoundedPanel, kRoleLargeCurveOverlay}) show(role[r], !compact);
    // Every band control follows the view: the large view hides the whole strip.
    for (const auto& band : mEditorIndices->band)
      for (int index : band) show(index, compact);
    SetSpectrumViewRect(*g);
    for (int s = 0; s < 5; ++s) {
      show(role[kRoleCompactCurveSwitch + s], compact);
      show(role[kRoleLargeCurveSwitch + s], !compact);
    }
    // This runs after the strip is shown, because UpdateBandFrames does nothing in the large view.
    UpdateBandFrames();
  }

  // Channel mode 5 disables, not hides, each meter's bar, hold line and readout; the over LEDs are
  // left untouched.
  const bool metersOff = mCache.mainMeterChannelMode == 5;
  for (int m = 0; m < 2; ++m)
    for (int r : {kRoleMeterBar, kRoleMeterHoldLine, kRoleMeterReadout})
      if (IControl* c = EditorControl(role[r + m])) c->SetDisabled(metersOff);
  SetDisabled(*g, kMainMeterMode, metersOff);

  IdleBypassIndicator();
}

void PlendorV4::UpdateBandFrames() {
  // The large view hides the strip; showing it again runs this.
  if (!BuiltEditor() || mCache.largeScope != 0) return;
  // Example: with currentFilterNr 2, band 2's frame goes to 1 and every other frame to 0; a number
  // outside the band range leaves every frame at 0.
  const int selected = mCache.currentFilterNr;
  for (int b = 0; b < kNumBands; ++b)
    SetValueAndRedraw(EditorControl(mEditorIndices->bandFrame[b]), b == selected ? 1.0 : 0.0);
}

void PlendorV4::UpdateMeterDisplays() {
  if (!BuiltEditor()) return;
  UpdateMeterDisplay(0, mMeterA, mOverA);
  UpdateMeterDisplay(1, mMeterB, mOverB);
}

void PlendorV4::UpdateMeterDisplay(int meter, const LevelMeter& level, const PeakHoldEnvelope& over) {
  const int* role = mEditorIndices->role;
  // The bar shows the scaled current level, while the hold line and the readout show the held
  // value; both use the same display factor.
  const double factor = level.DisplayDbFactor();
  const double held = level.Hold().Value();
  SetValueAndRedraw(EditorControl(role[kRoleMeterBar + meter]),
                    MeterFraction(level.Level() * level.DisplayScale(), factor));
  SetValueAndRedraw(EditorControl(role[kRoleMeterHoldLine + meter]), MeterFraction(held, factor));
  // The readout is updated only if the control at that index is a text control of this type.
  if (auto* readout = dynamic_cast<IVTextControlQV*>(EditorControl(role[kRoleMeterReadout + meter])))
    readout->SetText(MeterReadoutText(held, factor).c_str());
  SetValueAndRedraw(EditorControl(role[kRoleMeterOverLed + meter]), over.Value());
}

double PlendorV4::FixedGuiScaleFactor(int choice) const {
  // Example: choice 0 gives the parameter's minimum, choices 1 to 9 give 0.75 to 2.75 in steps of
  // 0.25 (choice 4 gives 1.5), choice 10 gives the maximum, and any other choice gives the
  // default.
  static constexpr double kInnerScales[] = {0.75, 1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 2.75};
  const IParam* scale = GetParam(kGuiScale);
  if (choice == 0) return scale->Min();
  if (choice >= 1 && choice <= 9) return kInnerScales[choice - 1];
  if (choice == 10) return scale->Max();
  return scale->GetDefault();
}

void PlendorV4::SetGuiSize(int width, int height) {
  // The cache holds what the parameters can hold.
  const IParam* w = GetParam(kGuiWidth);
  const IParam* h = GetParam(kGuiHeight);
  // A size beyond a parameter's range becomes that range's nearest bound before it is cached.
  mEditorWidth = int(std::clamp(double(width), w->Min(), w->Max()));
  mEditorHeight = int(std::clamp(double(height), h->Min(), h->Max()));
  // Parameters are written only when their integer value differs, so repeating the current size
  // sends nothing.
  if (w->Int() != mEditorWidth) SetParamFromUi(kGuiWidth, false, mEditorWidth);
  if (h->Int() != mEditorHeight) SetParamFromUi(kGuiHeight, false, mEditorHeight);
  mCache.guiWidth = mEditorWidth;
  mCache.guiHeight = mEditorHeight;
  // The window itself changes later, on the next IdleResize that finds no popup open.
  mResizePending = true;
}

void PlendorV4::TakeGuiSizeFromEditor() {
  IGraphics* g = GraphicsExist() ? GetUI() : nullptr;
  if (g) SetGuiSize(g->Width(), g->Height());
}

void PlendorV4::TakeGuiScaleFromEditor() {
  IGraphics* g = GraphicsExist() ? GetUI() : nullptr;
  if (!g) return;
  // The draw scale is taken into the cache and the parameter without clamping, and no resize is
  // queued.
  mEditorScale = g->GetDrawScale();
  mCache.guiScale = mEditorScale;
  SetParamFromUi(kGuiScale, false, mEditorScale);
}

void PlendorV4::IdleResize() {
  IGraphics* g = GetUI();
  // While a popup menu is open the flag stays set, so a later tick does the resize.
  if (!mResizePending || !g || g->PopupMenuIsOpen()) return;
  mResizePending = false;
  // Resizes to the cached size at the cached scale in one call, so a size change and a scale
  // change apply together.
  g->Resize(mEditorWidth, mEditorHeight, float(mEditorScale));
}

void PlendorV4::IdleUpdateIndicator() {
  if (BuiltEditor()) SetIndicator(EditorControl(mEditorIndices->role[kRoleUpdateIcon]), gUpdateAvailable);
}

void PlendorV4::IdleBypassIndicator() {
  if (!BuiltEditor()) return;
  auto* bypass = dynamic_cast<IBSwitchControlBypassQV*>(EditorControl(mEditorIndices->role[kRoleBypassSwitch]));
  // The switch is forced when either the cached filter bypass or the host's bypass is on.
  const bool force = mCache.filterBypass > 0 || GetBypassed();
  // Only a change of force redraws, so the idle tick usually costs nothing.
  if (bypass && bypass->GetForce() != force) {
    bypass->SetForce(force);
    bypass->SetDirty(false);
  }
}

void PlendorV4::IdleUndoRedoButtons() {
  if (!BuiltEditor()) return;
  // Each button is lit only while its action is available.
  SetIndicator(EditorControl(mEditorIndices->role[kRoleUndoButton]), CanUndo());
  SetIndicator(EditorControl(mEditorIndices->role[kRoleRedoButton]), CanRedo());
}

void PlendorV4::IdleLevmatchLed() {
  if (!BuiltEditor()) return;
  // Lit only in matcher mode 0 with a manual gain more than 0.1 away from zero in either
  // direction.
  const bool lit = mMatcher.Mode() == 0 && std::fabs(mMatcher.ManualGain()) > 0.1;
  SetIndicator(EditorControl(mEditorIndices->role[kRoleLevmatchLed]), lit);
}
