#pragma once
// CS_Prize: the root of every prize template and of the mystery box. It knows
// the template's meshes (mesh_0 .. mesh_13, any of them none), each carrying a
// CS_ChangeTexture, so the prize manager can dress one model in the texture of
// a prize record and take the object away again.
#include <array>
#include <string>

#include "platform/core/engine.h"

class CS_Prize : public mj::Component {
  public:
    static constexpr int MESH_COUNT = 14;
    using MeshField = mj::Ref<mj::Object> CS_Prize::*;

    mj::Ref<mj::Object> mesh_0, mesh_1, mesh_2, mesh_3, mesh_4, mesh_5, mesh_6, mesh_7, mesh_8,
        mesh_9, mesh_10, mesh_11, mesh_12, mesh_13;

    // mesh_0 .. mesh_13 in order.
    static const std::array<MeshField, MESH_COUNT>& Meshes();

    // Each set mesh in order gets the texture "Texture/" + theTexturePath;
    // the empty path changes nothing.
    void SetTexture(const std::string& theTexturePath);
    // Forgets the meshes and destroys its own object (with them).
    void Erase();
};
