// Both windows are laid out in twips, 1440 to the inch, and drawn in pixels
// at their DPI.
#pragma once

namespace twips {

// value × numerator / denominator, rounded to the nearest, halves away from
// zero, as MulDiv does. The whole part and the remainder are scaled apart,
// so nothing needs 64 bits (on i686 a 64-bit division pulls in a library
// routine): exact while the result fits and the remainder times the
// numerator does, which any DPI allows.
inline int Scaled(int value, int numerator, int denominator) {
    const int whole = value / denominator;
    const int rest = value % denominator * numerator;  // of value's sign, as whole is
    const int half = denominator / 2;
    return whole * numerator + (rest >= 0 ? (rest + half) / denominator
                                          : (rest - half) / denominator);
}

inline int ToPixels(int twips, int dpi) { return Scaled(twips, dpi, 1440); }

}  // namespace twips
