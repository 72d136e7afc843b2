/*
 * Textures or releases the meshes of a prize through one table of member pointers, so both loops
 * walk the same fields. A new mesh field must also enter that table and MESH_COUNT, or SetTexture
 * and Erase pass it by.
 */
#include "prizes/prize.h"

#include "play/change_texture.h"

const std::array<CS_Prize::MeshField, CS_Prize::MESH_COUNT>& CS_Prize::Meshes() {
    static const std::array<MeshField, MESH_COUNT> fields = {
        &CS_Prize::mesh_0,  &CS_Prize::mesh_1,  &CS_Prize::mesh_2,  &CS_Prize::mesh_3,
        &CS_Prize::mesh_4,  &CS_Prize::mesh_5,  &CS_Prize::mesh_6,  &CS_Prize::mesh_7,
        &CS_Prize::mesh_8,  &CS_Prize::mesh_9,  &CS_Prize::mesh_10, &CS_Prize::mesh_11,
        &CS_Prize::mesh_12, &CS_Prize::mesh_13,
    };
    return fields;
}

void CS_Prize::SetTexture(const std::string& theTexturePath) {
    for (MeshField field : Meshes())
        if (mj::Object* mesh = (this->*field).Get())
            if (auto* change = mesh->Get<CS_ChangeTexture>()) change->SetTexture(theTexturePath);
}

void CS_Prize::Erase() {
    for (MeshField field : Meshes()) (this->*field).Reset();
    GetEngine().Destroy(&GetObject());
}
