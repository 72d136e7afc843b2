#pragma once
// Numbers drawn from 32 x 32 digit pictures. A colour set is eleven pictures:
// digits 0-9 at indices 0-9 and a dot (or a sign) at index 10.
//
// A row is drawn inside a GUI group whose left edge is the row's left edge:
// cell k sits at (32 k, row y) in logical units, scaled by the screen metrics
// (inside a group only the scale applies). The number is right-aligned, units
// digit in the last cell, no leading zeros; 0 shows as one "0". The caller
// owns the pictures; a none picture leaves its cell empty.
#include <array>
#include <memory>

namespace mj {
class Gui;
class Picture;
}  // namespace mj

using DigitSet = std::array<std::shared_ptr<mj::Picture>, 11>;

// Decimal digits of a non-negative value; 1 for 0 (and for anything below).
int DigitCount(int theValue);

// Draws theValue in a row of theCells cells at logical y theRowY of the open
// group. A value below 0 is shown as 0; digits that do not fit in the cells
// (more digits than cells) are left out from the left.
void DrawDigitRow(mj::Gui& theGui, const DigitSet& theSet, int theValue, int theCells,
                  float theRowY, float theHiW, float theHiH);
