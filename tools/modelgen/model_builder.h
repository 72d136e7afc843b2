// Turns a parsed shape source into one mesh per material: every shape statement is
// built, placed (at=, rot= in degrees about x, then y, then z) and its texture
// coordinates mapped into uv=u0,v0,u1,v1 before it joins its material's mesh.
#pragma once

#include <vector>

#include "mesh.h"
#include "source_file.h"

namespace modelgen {

struct BuiltModel {
    std::vector<MaterialSpec> materials;
    std::vector<Mesh> meshes;  // one per material, same order
};

// Throws SourceError naming the statement's line on any problem.
BuiltModel BuildModel(const ModelSource& source);

}  // namespace modelgen
