/*
 * Takes numbers apart by repeated division by ten, either to count their digits or to draw them
 * from the units cell leftwards.
 */
#include "screens/digit_row.h"

#include "platform/gui/gui.h"
#include "platform/render/texture.h"

int DigitCount(int theValue) {
    int count = 1;
    for (int v = theValue; v >= 10; v /= 10) ++count;
    return count;
}

void DrawDigitRow(mj::Gui& theGui, const DigitSet& theSet, int theValue, int theCells,
                  float theRowY, float theHiW, float theHiH) {
    constexpr float CELL = 32.0f;
    int rest = theValue < 0 ? 0 : theValue;
    for (int cell = theCells - 1; cell >= 0; --cell) {
        // The units digit always shows; further digits only while some value is left.
        if (cell < theCells - 1 && rest <= 0) break;
        // For 305 in 4 cells, cells 3, 2 and 1 get 5, 0 and 3; cell 0 stays empty.
        theGui.DrawPicture(theSet[rest % 10],
                           {CELL * cell * theHiW, theRowY * theHiH, CELL * theHiW, CELL * theHiH});
        rest /= 10;
    }
}
