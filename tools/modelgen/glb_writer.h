// Writes a built model as one glTF 2.0 binary: one mesh, one primitive per material
// (POSITION, NORMAL, TEXCOORD_0, indices), baseColorFactor from the material colour and,
// for a textured material, a baseColorTexture whose image is an external .png addressed
// relative to the model's own resource path. The same model always gives the same bytes.
#pragma once

#include <string>

#include "model_builder.h"

namespace modelgen {

// resourcePath is the model's path without extension, e.g. "models/goal/goal0".
std::string GlbBytes(const BuiltModel& model, const std::string& resourcePath);

// "Texture/field" seen from "models/field/ground" is "../../Texture/field.png".
std::string TextureUri(const std::string& resourcePath, const std::string& textureResource);

}  // namespace modelgen
