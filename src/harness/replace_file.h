#pragma once
// Writes a small text file whole: beside it first (its name and `part`),
// then moved over it, so a crash mid-write leaves the old file. Makes the
// folder if need be. The reason, empty when it was written.
#include <filesystem>
#include <string>

std::string ReplaceFile(const std::filesystem::path& file, const std::string& text,
                        const std::string& part = ".part");
