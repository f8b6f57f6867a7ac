// The arithmetic of the value controls' drag, wheel and unit steps, on normalised values.
// A null parameter means a control without one: no snapping, no step wheel.
#pragma once

#include "platform/graphics/igraphics_types.h"

class IParam;

// Change of a drag step. direction: 0 vertical (up increases), 1 horizontal (right
// increases), 2 vertical with down increasing. Shift makes the gearing ten times finer.
double DragDelta(int direction, const IRECT& bounds, float dX, float dY, double gearing, bool fine);

// A stepped parameter's drag value taken down to a multiple of its step (counted from 0 on
// the real scale); others unchanged.
double SnapDragValue(const IParam* param, double value);

// Where the wheel takes the normalised value `current`. Non-stepped: 1 % of the range per
// unit of d, 0.1 % with Shift, 10 % with Ctrl (Ctrl wins). Stepped: one step whatever d,
// clamped, then on a grid: 0.001 for the fields, the step's own decimals for the knobs.
enum class WheelGrid { kThousandths, kStep };
double WheelValue(const IParam* param, double current, const IMouseMod& mod, float d, WheelGrid grid);

// One unit of the real scale (Shift 0.1, Ctrl 3) up or down from the rounded value,
// rounded to the step when stepped, clamped, normalised into 0..1.
double StepInUnits(const IParam& param, double current, const IMouseMod& mod, float direction);
