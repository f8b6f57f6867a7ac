// Conversions of interleaved complex pairs between rectangular (re, im) and polar
// (magnitude, phase = atan2(im, re)) form. Source and destination may be the same array.
#pragma once

void RectToPolar(const double* src, double* dst, int pairs);
void PolarToRect(const double* src, double* dst, int pairs);
