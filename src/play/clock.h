#pragma once
// CS_Clock: the clock model in the field, four digit cells (tenths, units,
// tens, hundreds) showing the game timer with one decimal, and two groups of
// labels, one for each mode. The game manager sets it and shows or hides it
// with the game state; it does nothing by itself.
//
// Hidden, all its children are inactive; the body is a child like the cells
// and labels, so the clock's own object stays active and keeps its calls.
#include <array>

#include "platform/core/engine.h"

namespace mj {
class MeshRenderer;
}
class CS_GameManager;

class CS_Clock : public mj::Component {
  public:
    mj::Ref<mj::Object> Num_0, Num_1, Num_2, Num_3;
    mj::Ref<mj::Object> Text_0, Text_1;
    // The digit cells' own materials, in the order of Num_0..Num_3 (slot 0 of each renderer).
    std::array<mj::Ref<mj::MeshRenderer>, 4> pMaterial;
    mj::Ref<CS_GameManager> gGameManager;

    void OnFirstFrame() override;
    void GameInit(int theMode);
    void SetNumber(float theNumber);

    // The atlas cell of digit d (0..9), or of the blank cell for -1.
    static glm::vec2 CellOffset(int d);
    // Shows or hides the whole clock (body, cells, labels).
    void SetShown(bool shown);
};
