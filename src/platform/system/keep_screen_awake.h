#pragma once
// Keeps the screen from dimming or locking while `on`. On a desktop, SDL's
// screen saver switch; in a browser, a screen wake lock that the page takes
// again each time it comes back into sight (the browser lets go of it while
// the page is hidden), where the browser offers one.
namespace mj {

void KeepScreenAwake(bool on);

}  // namespace mj
