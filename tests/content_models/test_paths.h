// Where the tests find the generated models, their sources and the generator.
#pragma once

#include <string>
#include <vector>

inline const std::string CONTENT_DIR = MODELS_CONTENT_DIR;
inline const std::string SOURCE_DIR = MODELS_SOURCE_DIR;
inline const std::string MANIFEST_DIR = MODELS_MANIFEST_DIR;
inline const std::string MODELGEN = MODELGEN_PATH;

// The resource paths listed with `kind` in a manifest file.
std::vector<std::string> ManifestEntries(const std::string& file, const std::string& kind);
