/*
 * Pure arithmetic turning drag distance, wheel notches and unit steps into normalised values.
 * Functions read the parameter's min, range and step but change nothing. Drag snapping and the
 * stepped wheel apply only to stepped parameters with positive step and range.
 */
#include "editor/value_steps.h"

#include <algorithm>
#include <cmath>

#include "platform/plug/iparam.h"

namespace {

bool SnapsToStep(const IParam* param) {
  return param && param->IsStepped() && param->Step() > 0.0 && param->Range() > 0.0;
}

}  // namespace

double DragDelta(int direction, const IRECT& bounds, float dX, float dY, double gearing, bool fine) {
  const double g = fine ? gearing * 10.0 : gearing;
  // T - B is negative for a rectangle whose B lies below T. With T=0 and B=100, an upward dY of
  // -10 at gearing 16 gives -10 / -100 / 16 = +0.00625, and Shift gives 0.000625. A zero size
  // gives 0.
  const double height = double(bounds.T) - double(bounds.B);
  const double width = double(bounds.R) - double(bounds.L);
  switch (direction) {
    case 1: return width != 0.0 ? dX / width / g : 0.0;
    case 2: return height != 0.0 ? -dY / height / g : 0.0;
    default: return height != 0.0 ? dY / height / g : 0.0;
  }
}

double SnapDragValue(const IParam* param, double value) {
  if (!SnapsToStep(param)) return value;
  const double real = value * param->Range() + param->Min();
  // fmod truncates toward zero. With min 0, range 10 and step 2, value 0.57 is real 5.7, which
  // becomes 4, so 0.4.
  return (real - std::fmod(real, param->Step()) - param->Min()) / param->Range();
}

double WheelValue(const IParam* param, double current, const IMouseMod& mod, float d, WheelGrid grid) {
  if (!SnapsToStep(param) || d == 0.f) {
    const double s = mod.C ? 0.1 : mod.S ? 0.001 : 0.01;
    return current + double(d) * s;
  }
  const double step = param->Step();
  double real = current * param->Range() + param->Min() + (d > 0.f ? step : -step);
  real = std::clamp(real, param->Min(), param->Max());
  // The step grid is 1/step: step 0.25 rounds to quarters.
  const double r = grid == WheelGrid::kThousandths ? 1000.0 : std::pow(10.0, std::log10(1.0 / step));
  real = std::round(real * r) / r;
  return (real - param->Min()) / param->Range();
}

double StepInUnits(const IParam& param, double current, const IMouseMod& mod, float direction) {
  double real = param.FromNormalized(current);
  if (mod.C)
    real = std::round(real / 3.0) * 3.0 + 3.0 * direction;
  else if (mod.S)
    real = std::round(real * 10.0) / 10.0 + 0.1 * direction;
  else
    real = std::round(real) + direction;
  // With Ctrl from 7.2: round(2.4) × 3 + 3 = 9, then rounded to the step if the parameter has one.
  if (param.IsStepped() && param.Step() > 0.0) real = std::round(real / param.Step()) * param.Step();
  real = std::clamp(real, param.Min(), param.Max());
  return std::clamp(param.ToNormalized(real), 0.0, 1.0);
}
