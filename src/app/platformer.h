#pragma once
// CS_Platformer: the app-wide platform glue (tag "Platformer"). Tells the
// screens which platform the build runs on.
#include <string>

#include "platform/core/engine.h"

class CS_ValueHolder;

class CS_Platformer : public mj::Component {
  public:
    std::string platform;
    mj::Ref<CS_ValueHolder> gValueHolder;

    void OnCreate() override;
    // The high-score buttons: the menu shows its wait popup; the board itself
    // is not reached from here, so the combination is not needed.
    void AccessHS(int theType, int theMode, int theDifficulty);
    // The leaderboard keeps its own copy of the best scores; nothing to do here.
    void SynchronizeHighScore(int theScoreNum) {}
};
