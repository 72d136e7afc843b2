#include "scenes/field_clips.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/anim/clip_builder.h"

namespace {

glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}
glm::quat Roll(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}
glm::quat Pitch(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}

// A pose held by the rig: the cross-fade into it is the movement.
std::shared_ptr<const mj::AnimationClip> Pose(const char* name, glm::vec3 position,
                                              glm::quat rotation) {
    return mj::ClipBuilder(name, 0.0)
        .Once()
        .Position("", {{0, position}})
        .Rotation("", {{0, rotation}})
        .Build();
}

}  // namespace

std::vector<std::shared_ptr<const mj::AnimationClip>> CameraRootClips() {
    return {
        // Title: up and back, the whole field and its goals in view.
        Pose("Ac_camera_title", {0.0f, 4.0f, -6.5f}, Pitch(-4.0f)),
        // Play: the rig's rest pose; the camera sits behind the field's near edge.
        Pose("Ac_camera_play", {0.0f, 1.5f, -3.0f}, glm::quat(1, 0, 0, 0)),
        // Result: a little to the side, as if stepping back to look.
        Pose("Ac_camera_result", {2.0f, 3.0f, -6.0f}, Yaw(-8.0f)),
        // Collection: close to the prize stand at the field's centre.
        Pose("Ac_camera_collection", {0.0f, -4.0f, 6.0f}, Pitch(6.0f)),
    };
}

std::vector<std::shared_ptr<const mj::AnimationClip>> GoalClips() {
    const glm::vec3 rest(0.0f);
    const glm::quat still(1, 0, 0, 0);
    return {
        mj::ClipBuilder("Ac_goal_ready", 2.0)
            .Loop()
            .Position("", {{0, rest}, {1.0, {0, 0.15f, 0}}, {2.0, rest}})
            .Rotation("", {{0, still}})
            .Build(),
        mj::ClipBuilder("Ac_goal_dance", 0.8)
            .Loop()
            .Position(
                "",
                {{0, rest}, {0.2, {0, 0.35f, 0}}, {0.4, rest}, {0.6, {0, 0.35f, 0}}, {0.8, rest}})
            .Rotation("", {{0, Roll(-6)}, {0.4, Roll(6)}, {0.8, Roll(-6)}})
            .Build(),
        mj::ClipBuilder("Ac_goal_ok", 0.5)
            .Once()
            .Position("", {{0, rest}, {0.2, {0, 1.0f, 0}}, {0.5, rest}})
            .Rotation("", {{0, still}, {0.25, Yaw(180)}, {0.5, Yaw(360)}})
            .Event(0.5, "EndOK")
            .Build(),
        mj::ClipBuilder("Ac_goal_stuck", 1.0)
            .Once()
            .Position("", {{0, rest},
                           {0.1, {0.3f, 0, 0}},
                           {0.2, {-0.3f, 0, 0}},
                           {0.3, {0.3f, 0, 0}},
                           {0.4, {-0.3f, 0, 0}},
                           {0.5, rest},
                           {1.0, rest}})
            .Rotation("", {{0, still}})
            .Event(1.0, "EndStuck")
            .Build(),
        mj::ClipBuilder("Ac_goal_die", 0.8)
            .Once()
            .Position("", {{0, rest}, {0.8, {0, -0.6f, 0}}})
            .Rotation("", {{0, still}, {0.8, Roll(25)}})
            .Build(),
        mj::ClipBuilder("Ac_goal_over", 0.6)
            .Once()
            .Position("", {{0, rest}, {0.6, {0, -0.3f, 0}}})
            .Rotation("", {{0, still}, {0.6, Pitch(12)}})
            .Build(),
    };
}
