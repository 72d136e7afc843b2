/*
 * Splits the time into decimal digits and shows each by shifting its cell's texture offset. The
 * cell renderers are looked up once at first frame, and SetNumber works through them.
 */
#include "play/clock.h"

#include <cmath>

#include "platform/scene/mesh_renderer.h"

namespace {

void SetChildrenActive(const mj::Ref<mj::Object>& parent, bool active) {
    if (mj::Object* p = parent.Get())
        for (mj::Object* c : p->GetTransform().Children()) c->SetActive(active);
}

}  // namespace

glm::vec2 CS_Clock::CellOffset(int d) {
    if (d < 0 || d > 9) return {0.5f, 0.664f};
    // Four digits to a row: 7 is column 3, row 1, giving (0.75, 0.332).
    return {float(d % 4) * 0.25f, float(d / 4) * 0.332f};
}

void CS_Clock::OnFirstFrame() {
    const mj::Ref<mj::Object>* cells[] = {&Num_0, &Num_1, &Num_2, &Num_3};
    for (int i = 0; i < 4; ++i) {
        mj::Object* o = cells[i]->Get();
        pMaterial[i] = o ? o->Get<mj::MeshRenderer>() : nullptr;
    }
    SetNumber(256.06f);
    SetChildrenActive(Text_0, false);
    SetChildrenActive(Text_1, false);
}

void CS_Clock::SetShown(bool shown) {
    for (mj::Object* c : GetObject().GetTransform().Children())
        if (c->ActiveSelf() != shown) c->SetActive(shown);
}

// A mode other than 0 or 1 hides both label groups.
void CS_Clock::GameInit(int theMode) {
    SetChildrenActive(Text_0, theMode == 0);
    SetChildrenActive(Text_1, theMode == 1);
}

void CS_Clock::SetNumber(float theNumber) {
    // Halves go to the even neighbour (the default rounding mode), so 22.5 tenths read 22.
    long n = std::lrint(double(theNumber) * 10.0);
    for (int i = 0; i < 4; ++i) {
        // Tenths and units always get a digit, higher cells only while something is left: 5.0
        // becomes 50 and shows 0, 5, blank, blank. From 1000.0 up, the leading digits are dropped.
        int digit = (i <= 1 || n > 0) ? int(n % 10) : -1;
        if (digit < -1) digit = -digit;  // a negative time shows its digits, never a stray cell
        if (mj::MeshRenderer* r = pMaterial[i].Get())
            if (!r->Materials().empty()) r->Materials()[0].mainTextureOffset = CellOffset(digit);
        n /= 10;
    }
}
