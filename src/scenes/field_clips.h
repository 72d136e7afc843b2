#pragma once
// Animation clips of the play scene's objects: the camera rig's four poses
// and the goals' moods.
#include <memory>
#include <vector>

#include "platform/anim/animation_clip.h"

std::vector<std::shared_ptr<const mj::AnimationClip>> CameraRootClips();
std::vector<std::shared_ptr<const mj::AnimationClip>> GoalClips();
