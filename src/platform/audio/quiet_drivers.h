#pragma once
// Opening a sound device probes drivers that print their own diagnostics to
// stderr (OpenAL Soft's "AL lib:" lines, ALSA's "ALSA lib" lines), which a
// player reads as errors although the game falls back to silence and says
// so itself. This turns those diagnostics off through the libraries' own
// settings, unless the user chose a level (ALSOFT_LOGLEVEL set). Call before
// the first device is opened.
namespace mj {
void QuietSoundDrivers();
}
