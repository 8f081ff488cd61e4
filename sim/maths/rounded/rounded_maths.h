// Sine, cosine and arc cosine correctly rounded to double (round to nearest, ties to even), the
// same bits on every platform with IEEE doubles: no C library, no x87, no long double, no fused
// multiply-add. Each is a fast double-double path with a proven error bound and Ziv's rounding
// test, then a wide fixed-point path for the rare inputs the test cannot decide.
//
// Domain: sine and cosine for every finite double (NaN for NaN and the infinities); arc cosine
// for every double in [-1, 1] (NaN outside).
#pragma once

namespace tessarine::maths::rounded {

void sineCosine(double x, double& sine, double& cosine);
double sine(double x);
double cosine(double x);
double arcCosine(double x);

} // namespace tessarine::maths::rounded
