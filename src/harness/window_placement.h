#pragma once
// Where the window was and how big, kept for the next start in a small text
// file of its own beside the game's store (the store holds the game's own
// values only): one line "x y width height". A file that cannot be read is
// logged and ignored; the window then opens at its default size.
#include <filesystem>
#include <optional>

struct WindowPlacement {
    int x = 0, y = 0, w = 0, h = 0;
};

std::optional<WindowPlacement> LoadWindowPlacement(const std::filesystem::path& file);
// Logs and keeps the old file when it cannot be written.
void SaveWindowPlacement(const std::filesystem::path& file, const WindowPlacement& placement);
