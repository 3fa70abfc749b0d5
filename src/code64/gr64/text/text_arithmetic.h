// The integer and table arithmetic of text output: sizes and angles from a
// font transform, sines and cosines in 2.14 fixed point.
#pragma once
#include <windows.h>

// trunc(e x n), the product in single precision.
LONG ScaleByFloat(FLOAT e, LONG n);
// The smallest r >= max(|a|, |b|) with r x r >= a x a + b x b.
LONG IntegerHypotenuse(LONG a, LONG b);
// The angle of (x, y), y down the page, in whole degrees -180 to 180.
LONG DegreesFromVector(SHORT x, SHORT y);
// The tangent-table index (tenths of a degree) for 32767 x tangent `value`,
// searched between lo and hi.
LONG SearchTangentTable(LONG lo, LONG hi, SHORT value);
// 16384 x sin(n) and 16384 x cos(n) for whole degrees n >= 0.
LONG SineQ14(LONG n);
LONG CosineQ14(LONG n);

// The tables, for tests.
extern const LONG kSineTable[91];
extern const SHORT kTangentTable[450];
