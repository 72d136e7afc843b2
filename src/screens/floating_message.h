#pragma once
// CS_FloatingMessage: the points of one right delivery, drawn as a small row
// of digit pictures ("7x3": the base points, the sign x, the level) that rises
// from the goal and is gone after two seconds.
//
// Made by the display's FloatingScore from the template "Pf/Pf_FloatingMessage"
// and set up at once by InitAsScore, which projects the goal's point to the
// screen a single time; from then on the number only climbs. Nothing holds on
// to it: it destroys its own object on the first frame its age passes 2 s.
// It draws in every GUI pass in front of the display and behind the menu and
// the mask (app/gui_depth.h), with no skin and no stop under open overlays. Scaled frame time moves
// it, so it stands still while the time scale is 0.
#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/engine.h"

namespace mj {
class Picture;
}
class CS_ValueHolder;

class CS_FloatingMessage : public mj::Component {
  public:
    using PictureRef = std::shared_ptr<mj::Picture>;
    using PictureField = std::pair<const char*, PictureRef CS_FloatingMessage::*>;
    // Digits 0-9 at indices 0-9, the sign x at index 10.
    using SignedDigitSet = std::array<PictureRef, 11>;

    // Set on the template: five colour sets of digits and the sign x.
    PictureRef num_32x32_b_0, num_32x32_b_1, num_32x32_b_2, num_32x32_b_3, num_32x32_b_4,
        num_32x32_b_5, num_32x32_b_6, num_32x32_b_7, num_32x32_b_8, num_32x32_b_9, num_32x32_b_x;
    PictureRef num_32x32_g_0, num_32x32_g_1, num_32x32_g_2, num_32x32_g_3, num_32x32_g_4,
        num_32x32_g_5, num_32x32_g_6, num_32x32_g_7, num_32x32_g_8, num_32x32_g_9, num_32x32_g_x;
    PictureRef num_32x32_y_0, num_32x32_y_1, num_32x32_y_2, num_32x32_y_3, num_32x32_y_4,
        num_32x32_y_5, num_32x32_y_6, num_32x32_y_7, num_32x32_y_8, num_32x32_y_9, num_32x32_y_x;
    PictureRef num_32x32_r_0, num_32x32_r_1, num_32x32_r_2, num_32x32_r_3, num_32x32_r_4,
        num_32x32_r_5, num_32x32_r_6, num_32x32_r_7, num_32x32_r_8, num_32x32_r_9, num_32x32_r_x;
    PictureRef num_32x32_pu_0, num_32x32_pu_1, num_32x32_pu_2, num_32x32_pu_3, num_32x32_pu_4,
        num_32x32_pu_5, num_32x32_pu_6, num_32x32_pu_7, num_32x32_pu_8, num_32x32_pu_9,
        num_32x32_pu_x;
    // Built on creation from the pictures above.
    SignedDigitSet pNumArray_32x32_b, pNumArray_32x32_g, pNumArray_32x32_y, pNumArray_32x32_r,
        pNumArray_32x32_pu;
    mj::Ref<CS_ValueHolder> gValueHolder;
    float pTimer = 0;            // seconds lived
    glm::vec3 pScreenPos{0.0f};  // anchor in pixels from the bottom-left; z unused
    int pBaseScore = 0;
    int pMagnification = 0;
    SignedDigitSet pNumArray_32x32;  // the colour set in use
    int pUnit_w = 32, pUnit_h = 32;  // cell size, logical units
    int pYokohaba = 0;               // width of the whole number, logical units

    // Every picture the template sets, named as its field.
    static const std::vector<PictureField>& TemplatePictures();

    void OnCreate() override;
    void OnFrame() override;
    void OnGui() override;

    // theColor 1 to 5 picks the colour set b, g, y, r, pu; the anchor is one
    // world unit above the3DPosition, seen by the camera tagged "MainCamera".
    void InitAsScore(int theBaseScore, int theMagnification, glm::vec3 the3DPosition, int theColor);
};
