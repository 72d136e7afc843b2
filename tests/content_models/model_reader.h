// Reads a generated .glb back into plain triangle lists, one per primitive, checking
// the accessor layout on the way. Used by the tests and by the preview renderer.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

struct ReadPrimitive {
    std::string materialName;
    glm::vec4 colour{1};
    std::string textureUri;  // empty when untextured
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> indices;
};

struct ReadModel {
    std::vector<ReadPrimitive> primitives;
    std::vector<std::string> problems;  // anything malformed, in words
    glm::vec3 lo{1e30f}, hi{-1e30f};    // bounding box over every primitive
};

ReadModel ReadGlb(const std::string& path);
