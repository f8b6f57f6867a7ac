// What the user does to a band on the display, carried out by the plug-in: the event
// dispatch of the display-event command, the band actions, the band menu and listening.
#include <algorithm>
#include <cmath>

#include "core/plendor_v4.h"
#include "display/spectrum_control.h"
#include "engine/band_type_traits.h"

namespace {

// The highest routing index, 4, is Side in the 0 .. 4 channel list.
constexpr int kMaxChannelRouting = 4;
constexpr int kMaxSlope = 15;
// The frequency a band is parked at when it is moved out.
constexpr double kMovedOutHz = 48000.0;
constexpr double kMaxListenGainDb = 30.0;

}  // namespace

// Sets the parameter and mirrors it into the cache, but records no undo step; the callers that
// need one call RecordChange themselves.
void PlendorV4::SetBandParam(int index, double value) {
  SetParamFromUi(index, false, value);
  StoreParamInCache(index);
}

// redesign comes from the cache, so it reflects the band's state after the change: an edit to a
// band that is off asks only for a redraw.
PlendorV4::BandActionResult PlendorV4::BandResult(int band) const {
  BandActionResult r;
  r.redesign = mCache.bandActive[band] != 0;
  r.display = true;
  r.band = band;
  return r;
}

// Flips between 0 and 1. The engine is always redesigned here, because a band going off must leave
// it just as one going on must enter it.
PlendorV4::BandActionResult PlendorV4::ToggleBandActive(int b) {
  const int index = BandParamIndex(kFilter_Active, b);
  SetBandParam(index, GetParam(index)->Value() == 0.0 ? 1.0 : 0.0);
  RecordChange(index, -1);
  SyncCurveVisibility(b);
  BandActionResult r;
  r.redesign = r.display = true;
  return r;
}

// A band's list parameter (type, routing, slope) set when it differs, recorded either way.
void PlendorV4::SetBandListParam(int index, int value) {
  // The value is written only when it differs, but the undo record and the cache store happen
  // either way.
  if (GetParam(index)->Value() != value) SetParamFromUi(index, false, value);
  RecordChange(index, -1);
  StoreParamInCache(index);
}

PlendorV4::BandActionResult PlendorV4::SetBandType(int b, int value) {
  SetBandListParam(BandParamIndex(kFilter_Type, b), value);
  return BandResult(b);
}

PlendorV4::BandActionResult PlendorV4::SetBandChannel(int b, int value) {
  SetBandListParam(BandParamIndex(kFilter_Source, b), value);
  SyncCurveVisibility(b);
  return BandResult(b);
}

PlendorV4::BandActionResult PlendorV4::SetBandSlope(int b, int value) {
  SetBandListParam(BandParamIndex(kFilter_Slope, b), value);
  return BandResult(b);
}

PlendorV4::BandActionResult PlendorV4::InvertBandGain(int b) {
  // A band type without editable gain is left untouched and gets a default result, with no undo
  // record.
  if (!BandTypeGainEditable(mCache.bandType[b])) return BandActionResult();
  const int index = BandParamIndex(kFilter_Gain, b);
  SetBandParam(index, -GetParam(index)->Value());
  RecordChange(index, -1);
  return BandResult(b);
}

PlendorV4::BandActionResult PlendorV4::InvertAllBandGains() {
  // Each editable band gets its own undo record. The result always asks for a redesign, even when
  // no band could be inverted.
  for (int b = 0; b < kNumBands; ++b) InvertBandGain(b);
  BandActionResult r;
  r.redesign = r.display = true;
  return r;
}

// Sets six parameters to their defaults; active and solo keep their values. Nothing is recorded
// for undo.
PlendorV4::BandActionResult PlendorV4::ResetBand(int b) {
  for (int base : {kFilter_Type, kFilter_Source, kFilter_Slope, kFilter_Freq, kFilter_Gain, kFilter_Q}) {
    const int index = BandParamIndex(base, b);
    SetBandParam(index, GetParam(index)->GetDefault());
  }
  SyncCurveVisibility(b);
  return BandResult(b);
}

PlendorV4::BandActionResult PlendorV4::MoveBandOut(int b) {
  // Read before the band is switched off, because BandResult afterwards sees it inactive and would
  // not ask for a redesign.
  const bool wasActive = mCache.bandActive[b] != 0;
  const int freq = BandParamIndex(kFilter_Freq, b);
  SetBandParam(freq, kMovedOutHz);
  RecordChange(freq, -1);
  const int active = BandParamIndex(kFilter_Active, b);
  SetBandParam(active, 0.0);
  RecordChange(active, -1);
  SyncCurveVisibility(b);
  // A band that was sounding must leave the engine too (the FIR impulses above all).
  BandActionResult r = BandResult(b);
  r.redesign = r.redesign || wasActive;
  return r;
}

PlendorV4::BandActionResult PlendorV4::ToggleBandSolo(int b) {
  const int index = BandParamIndex(kFilter_Solo, b);
  SetBandParam(index, GetParam(index)->Value() == 0.0 ? 1.0 : 0.0);
  // The FIR impulses carry the solo: they must be rebuilt.
  BandActionResult r;
  // Only a filter mode above 0 asks for a redesign; otherwise the result just names the band.
  r.redesign = mCache.filterMode > 0;
  r.band = b;
  return r;
}

int PlendorV4::DragBandGain(int b, float dragGain, bool fine) {
  // A fine drag moves a tenth as far, and the drag amount is subtracted from the value.
  const double d = fine ? dragGain * 0.1 : dragGain;
  const int type = mCache.bandType[b];
  if (BandTypeGainEditable(type)) {
    const int index = BandParamIndex(kFilter_Gain, b);
    SetBandParam(index, GetParam(index)->Value() - d);
    return index;
  }
  // For a choosable type whose gain is fixed, the drag moves Q in dB instead. Q below 6.309e-8
  // (about -144 dB) counts as -144 dB, and a result at or below -144 dB sets Q to 0. Example: Q 1
  // is 0 dB; a drag of 6 gives -6 dB, so Q becomes about 0.501.
  const BandTypeTraits* traits = FindBandTypeTraits(type);
  if (!traits || !traits->choosable) return -1;
  const double q = std::fabs(mCache.bandQ[b]);
  double db = q > 6.309e-8 ? 20.0 * std::log10(q) : -144.0;
  db -= d;
  const int index = BandParamIndex(kFilter_Q, b);
  SetBandParam(index, db > -144.0 ? std::pow(10.0, db / 20.0) : 0.0);
  // The index is returned for the caller's undo record; -1 means nothing changed.
  return index;
}

int PlendorV4::DragBandFreq(int b, float dragFrequency, bool fine) {
  const double d = fine ? dragFrequency * 0.1 : dragFrequency;
  const int index = BandParamIndex(kFilter_Freq, b);
  // The drag moves the frequency in decades: 0.1 multiplies it by about 1.259, so 1000 Hz becomes
  // about 1259 Hz. The current value must be positive for log10.
  SetBandParam(index, std::pow(10.0, std::log10(GetParam(index)->Value()) + d));
  return index;
}

PlendorV4::BandActionResult PlendorV4::WheelBandQ(int b, float wheel, bool fine) {
  if (!BandTypeWheelChangesQ(mCache.bandType[b])) return BandActionResult();
  const int index = BandParamIndex(kFilter_Q, b);
  // The wheel is subtracted, 0.1 per unit coarse or 0.01 fine: one unit up takes Q 0.7 to 0.6.
  SetBandParam(index, GetParam(index)->Value() - wheel * (fine ? 0.01 : 0.1));
  RecordChange(index, -1);
  return BandResult(b);
}

namespace {

// The wheel's whole steps move a list index by one, held inside 0 .. maximum.
int StepIndex(int current, float wheel, int maximum) {
  // int() truncates toward zero, so a wheel value of 0.5 does not step, and a value of 3 still
  // steps only one place.
  const int steps = int(wheel);
  if (steps > 0) return std::min(current + 1, maximum);
  if (steps < 0) return std::max(current - 1, 0);
  return current;
}

}  // namespace

PlendorV4::BandActionResult PlendorV4::StepBandChannel(int b, float wheel) {
  return SetBandChannel(b, StepIndex(mCache.bandRouting[b], wheel, kMaxChannelRouting));
}

PlendorV4::BandActionResult PlendorV4::StepBandSlope(int b, float wheel) {
  return SetBandSlope(b, StepIndex(mCache.bandSlope[b], wheel, kMaxSlope));
}

PlendorV4::BandActionResult PlendorV4::DispatchBandMenuAction(int b, int action, int value) {
  BandActionResult r;
  switch (action) {
    case kBandMenuToggle: r = ToggleBandActive(b); break;
    case kBandMenuType: r = SetBandType(b, value); break;
    case kBandMenuChannel: r = SetBandChannel(b, value); break;
    case kBandMenuSlope: r = SetBandSlope(b, value); break;
    case kBandMenuReset: r = ResetBand(b); break;
    case kBandMenuInvertGain: r = InvertBandGain(b); break;
    case kBandMenuInvertGainAll: r = InvertAllBandGains(); break;
    // The band is reset first, then parked. The redesign flags are OR'd so that a change in either
    // step still reaches the engine.
    case kBandMenuMoveOut: {
      const BandActionResult reset = ResetBand(b);
      r = MoveBandOut(b);
      r.redesign = r.redesign || reset.redesign;
      break;
    }
    case kBandMenuSolo: r = ToggleBandSolo(b); break;
    // An unknown action returns before UpdateBandControlStates, so no control is refreshed.
    default: return r;
  }
  UpdateBandControlStates();
  return r;
}

void PlendorV4::StartListenFromDisplay(const SpectrumDisplayEvent& event) {
  auto* c = DisplayControl();
  std::lock_guard<std::mutex> lock(mMutex);
  // Read before listenActive is set: it decides whether listening starts afresh or only takes new
  // settings.
  const bool starting = !mCache.listenActive;
  mCache.listenActive = true;
  if (c) c->SetListening(true);
  // The pointer's gain is capped at 30 dB and its frequency at 22000 Hz.
  mListen.gainDb = std::min(double(event.pointerGain), kMaxListenGainDb);
  mListen.centre = std::min(double(event.pointerFrequency), 22000.0);
  // The rate runs at the oversampled speed, for example 48000 Hz × 4 = 192000 Hz.
  const double rate = mCachedSampleRate * OversamplingFactor(mCache.osMode);
  if (starting) {
    mListen.Start(rate);
  } else {
    mListen.Setup(rate);
  }
}

void PlendorV4::StopListening() {
  // The lock is taken only when there is something to clear, but the control is always told that
  // listening has stopped.
  if (mCache.listenActive || mListen.listening) {
    std::lock_guard<std::mutex> lock(mMutex);
    mCache.listenActive = false;
    mListen.listening = false;
  }
  if (auto* c = DisplayControl()) c->SetListening(false);
}

PlendorV4::BandActionResult PlendorV4::PerformDisplayEvent() {
  BandActionResult r;
  auto* c = DisplayControl();
  if (!c) return r;
  const SpectrumDisplayEvent& e = c->Event();
  const BandDataView& v = c->BandView();
  const IMouseMod& mod = v.mouseMod;
  // A hit index outside the bands counts as no band.
  const int b = v.hitBand >= 0 && v.hitBand < kNumBands ? v.hitBand : -1;
  const bool modifier = mod.S || mod.C || mod.A;

  // The release comes first: it still carries the click flag of its press, and the
  // listening it ends must end.
  if (e.buttonUp) {
    StopListening();
    return r;
  }
  if (e.hover) return r;
  // A plain left click on a band selects it as the current filter and refreshes the spectrum and
  // layout; with any modifier it does nothing. A click that hits something other than a band
  // clears the curve selection. Alt-click on empty plot starts listening, but only once the editor
  // is built.
  if (e.click && mod.L) {
    if (b >= 0) {
      if (modifier) return r;
      SyncCurveVisibility(b);
      if (GetParam(kCurrentFilterNr)->Value() != b) SetParamFromUi(kCurrentFilterNr, false, b);
      mCache.currentFilterNr = GetParam(kCurrentFilterNr)->Int();
      UpdateSpectrumSettings();
      UpdateEditorLayout();
    } else if (!e.noHit) {
      SyncCurveVisibility(-1);
    } else if (mod.A && mEditorBuilt) {
      StartListenFromDisplay(e);
    }
    return r;
  }
  if (e.click && mod.R) {
    // A right click acts only on a band without modifiers, and runs the action the control's menu
    // returned.
    if (b >= 0 && !modifier) return DispatchBandMenuAction(b, c->TakeMenuAction(), e.menuValue);
    return r;
  }
  if (e.doubleClick && mod.L) {
    if (b < 0 || mod.S) return r;
    // Ctrl-double-click resets the band and a plain double-click toggles it; Alt or Shift does
    // nothing.
    if (mod.C) {
      r = ResetBand(b);
    } else if (!mod.A) {
      r = ToggleBandActive(b);
    } else {
      return r;
    }
    UpdateBandControlStates();
    return r;
  }
  if (e.drag && mod.L) {
    if (b >= 0) {
      int first = -1, second = -1;
      // Ctrl drags gain only and Alt frequency only; a plain drag moves both. Shift makes either
      // fine. Both indices go into one undo record.
      if (mod.C) {
        first = DragBandGain(b, e.dragGain, mod.S);
      } else {
        if (!mod.A) first = DragBandGain(b, e.dragGain, mod.S);
        second = DragBandFreq(b, e.dragFrequency, mod.S);
      }
      RecordChange(first, second);
      UpdateBandControlStates();
      return BandResult(b);
    }
    // A drag across empty plot with Alt moves the listening band.
    if (e.noHit && mod.A) StartListenFromDisplay(e);
    return r;
  }
  if (e.wheel && b >= 0) {
    // Shift gives fine Q, Ctrl steps the channel, Alt steps the slope, and a plain wheel gives
    // coarse Q.
    if (mod.S) {
      r = WheelBandQ(b, e.wheelValue, true);
    } else if (mod.C) {
      r = StepBandChannel(b, e.wheelValue);
    } else if (mod.A) {
      r = StepBandSlope(b, e.wheelValue);
    } else {
      r = WheelBandQ(b, e.wheelValue, false);
    }
    UpdateBandControlStates();
  }
  return r;
}
