/*
 * Shows a short-lived score that rises on the screen and then destroys its own object. OnCreate
 * sorts the template pictures into colour sets, and InitAsScore, which must come after it, fixes
 * the values, the width, the colour and the starting point. From then on OnFrame moves the point
 * and counts the time, while OnGui draws the number at wherever the point is. The position is kept
 * in screen pixels measured from the bottom, and the sizes in unscaled units.
 */
#include "screens/floating_message.h"

#include "app/gui_depth.h"
#include "app/value_holder.h"
#include "platform/core/log.h"
#include "platform/gui/gui.h"
#include "platform/render/texture.h"
#include "platform/scene/camera.h"
#include "screens/digit_row.h"

// Ten digits followed by the sign, so a picture's place within its set equals its digit value and
// the sign comes at index 10.
#define SIGNED_DIGIT_FIELDS(set)                                              \
    {"num_32x32_" #set "_0", &CS_FloatingMessage::num_32x32_##set##_0},       \
        {"num_32x32_" #set "_1", &CS_FloatingMessage::num_32x32_##set##_1},   \
        {"num_32x32_" #set "_2", &CS_FloatingMessage::num_32x32_##set##_2},   \
        {"num_32x32_" #set "_3", &CS_FloatingMessage::num_32x32_##set##_3},   \
        {"num_32x32_" #set "_4", &CS_FloatingMessage::num_32x32_##set##_4},   \
        {"num_32x32_" #set "_5", &CS_FloatingMessage::num_32x32_##set##_5},   \
        {"num_32x32_" #set "_6", &CS_FloatingMessage::num_32x32_##set##_6},   \
        {"num_32x32_" #set "_7", &CS_FloatingMessage::num_32x32_##set##_7},   \
        {"num_32x32_" #set "_8", &CS_FloatingMessage::num_32x32_##set##_8},   \
        {"num_32x32_" #set "_9", &CS_FloatingMessage::num_32x32_##set##_9}, { \
        "num_32x32_" #set "_x", &CS_FloatingMessage::num_32x32_##set##_x      \
    }

const std::vector<CS_FloatingMessage::PictureField>& CS_FloatingMessage::TemplatePictures() {
    // Eleven a set, in the order of the sets b, g, y, r, pu.
    static const std::vector<PictureField> fields = {
        SIGNED_DIGIT_FIELDS(b), SIGNED_DIGIT_FIELDS(g),  SIGNED_DIGIT_FIELDS(y),
        SIGNED_DIGIT_FIELDS(r), SIGNED_DIGIT_FIELDS(pu),
    };
    return fields;
}

#undef SIGNED_DIGIT_FIELDS

namespace {

constexpr float RISE_PER_SECOND = 200.0f;  // logical units
constexpr float LIFETIME = 2.0f;           // seconds
// Must agree with the position of the "_x" entry in SIGNED_DIGIT_FIELDS.
constexpr int SIGN = 10;                   // index of the sign x in a set

}  // namespace

void CS_FloatingMessage::OnCreate() {
    // The order has to match the order of the sets in TemplatePictures, since the loop below pairs
    // them by position alone.
    SignedDigitSet* sets[] = {&pNumArray_32x32_b, &pNumArray_32x32_g, &pNumArray_32x32_y,
                              &pNumArray_32x32_r, &pNumArray_32x32_pu};
    const auto& fields = TemplatePictures();
    // Field 23, for example, goes to set 2, which is y, at index 1.
    for (size_t i = 0; i < fields.size(); ++i) (*sets[i / 11])[i % 11] = this->*fields[i].second;

    if (mj::Object* o = GetEngine().FindWithTag("ValueHolder"))
        gValueHolder = o->Get<CS_ValueHolder>();
    if (!gValueHolder) mj::Log("フローティングメッセージがバリューホルダを見つけられん!");
    pUnit_w = 32;
    pUnit_h = 32;
    pYokohaba = 0;
}

// Projects the world position once, so the message does not follow later camera movement. The
// anchor is one world unit above the given point.
void CS_FloatingMessage::InitAsScore(int theBaseScore, int theMagnification,
                                     glm::vec3 the3DPosition, int theColor) {
    pBaseScore = theBaseScore;
    pMagnification = theMagnification;
    const glm::vec3 anchor = the3DPosition + glm::vec3(0.0f, 1.0f, 0.0f);
    if (mj::Object* o = GetEngine().FindWithTag("MainCamera"))
        if (auto* camera = o->Get<mj::Camera>()) pScreenPos = camera->WorldToScreenPoint(anchor);

    // One cell is for the sign. A base of 50 with magnification 3 needs 2 + 1 + 1 = 4 cells, a
    // width of 128; this must match the number of cells OnGui draws.
    int cells = DigitCount(pBaseScore) + 1;
    if (pMagnification >= 1) cells += DigitCount(pMagnification);
    pYokohaba = pUnit_w * cells;

    const SignedDigitSet* sets[] = {&pNumArray_32x32_b, &pNumArray_32x32_g, &pNumArray_32x32_y,
                                    &pNumArray_32x32_r, &pNumArray_32x32_pu};
    // A colour outside 1 to 5 keeps the set in use (none at first).
    if (theColor >= 1 && theColor <= 5) pNumArray_32x32 = *sets[theColor - 1];
    pTimer = 0;
}

void CS_FloatingMessage::OnFrame() {
    const float dt = float(GetEngine().Time().deltaTime);
    const float hiH = gValueHolder ? gValueHolder->Hi_h : 1.0f;
    // Adding moves the message upwards because this y grows from the bottom. Scaling by Hi_h keeps
    // the speed equal in logical units: half a second at scale 2 adds 200 pixels.
    pScreenPos.y += dt * RISE_PER_SECOND * hiH;
    pTimer += dt;
    if (pTimer > LIFETIME) GetEngine().Destroy(&GetObject());
}

void CS_FloatingMessage::OnGui() {
    mj::Gui* gui = GetEngine().GetService<mj::Gui>();
    if (!gui) return;
    // In front of the display's HUD, behind the mask: a number that rises out
    // of the logical screen goes under the bar.
    gui->SetDepth(gui_depth::FLOATING_SCORE);
    const CS_ValueHolder* vh = gValueHolder.Get();
    const float hiW = vh ? vh->Hi_w : 1.0f, hiH = vh ? vh->Hi_h : 1.0f;
    // Centred on the anchor, bottom edge on it; the GUI counts from the top.
    const float screenH = float(GetEngine().ScreenHeight());
    gui->BeginGroup({pScreenPos.x - hiW * (pYokohaba / 2.0f),
                     screenH - pScreenPos.y - hiH * pUnit_h, hiW * pYokohaba, hiH * pUnit_h});
    // Starts at the rightmost cell and steps left, since digits come off a number from its low
    // end. For 50 and 3 the cells are drawn as 3, the sign, 0 and 5, and read 50x3.
    float x = float(pYokohaba - pUnit_w);
    auto cell = [&](int thePicture) {
        gui->DrawPicture(pNumArray_32x32[thePicture], {x * hiW, 0, pUnit_w * hiW, pUnit_h * hiH});
        x -= pUnit_w;
    };
    // Draws nothing for zero, which is why a base score below 1 is handled separately with a
    // single 0.
    auto digits = [&](int theValue) {
        for (int rest = theValue; rest > 0; rest /= 10) cell(rest % 10);
    };
    // The condition is the same as in InitAsScore; if the two differed, the row would no longer
    // fill the group exactly.
    if (pMagnification >= 1) digits(pMagnification);
    cell(SIGN);
    if (pBaseScore >= 1)
        digits(pBaseScore);
    else
        cell(0);
    gui->EndGroup();
}
