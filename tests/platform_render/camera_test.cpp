#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

namespace mj {
namespace {

CameraParams Camera(glm::mat4 world, float aspect, PixelRect rect, float fov = 60.0f) {
    CameraParams c;
    c.world = world;
    c.fovYDeg = fov;
    c.aspect = aspect;
    c.nearZ = 0.3f;
    c.farZ = 1000.0f;
    c.rect = rect;
    return c;
}

// The field camera: above and behind the field at -z, looking towards +z and down.
glm::mat4 FieldCamera() {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), {0.0f, 12.0f, -14.0f});
    m = glm::rotate(m, glm::radians(180.0f), {0.0f, 1.0f, 0.0f});
    return glm::rotate(m, glm::radians(-40.0f), {1.0f, 0.0f, 0.0f});
}

TEST(CameraTest, PointOnRayProjectsBackToItsPixel) {
    const CameraParams cameras[] = {
        Camera(glm::mat4(1.0f), 2.0f / 3.0f, {0, 0, 640, 960}),
        // Logical area inside a taller screen: aspect 2/3, rect offset from the bottom.
        Camera(FieldCamera(), 2.0f / 3.0f, {0, 150, 1080, 1620}, 45.0f),
        // A rect of another shape than the aspect (the picture is squeezed).
        Camera(FieldCamera(), 2.0f / 3.0f, {85.33f, 0, 1365.33f, 1024}, 45.0f),
        Camera(FieldCamera(), 1.5f, {10, 20, 300, 200}),
    };
    const glm::vec2 pixels[] = {{320, 480}, {0, 0}, {100, 1700}, {1000, 200}, {55.5f, 900.25f}};
    for (size_t c = 0; c < std::size(cameras); ++c) {
        for (glm::vec2 px : pixels) {
            const Ray ray = ScreenPointToRay(cameras[c], px);
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            for (float d : {0.0f, 1.0f, 17.0f, 300.0f}) {
                const glm::vec3 s = WorldToScreen(cameras[c], ray.At(d));
                EXPECT_NEAR(s.x, px.x, 0.01f) << "camera " << c << " distance " << d;
                EXPECT_NEAR(s.y, px.y, 0.01f) << "camera " << c << " distance " << d;
            }
        }
    }
}

TEST(CameraTest, RayStartsOnTheNearPlaneAndLooksForward) {
    const CameraParams c = Camera(FieldCamera(), 2.0f / 3.0f, {0, 150, 1080, 1620});
    const Ray ray = ScreenPointToRay(c, {540, 150 + 810});  // rect centre
    EXPECT_NEAR(glm::dot(ray.direction, CameraForward(c)), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(ray.origin, CameraPosition(c)), c.nearZ, 1e-4f);
    // Looking towards +z and down at the field.
    EXPECT_GT(ray.direction.z, 0.0f);
    EXPECT_LT(ray.direction.y, 0.0f);
    // Scaling the camera object changes nothing it sees.
    CameraParams scaled = c;
    scaled.world = glm::scale(c.world, {3.0f, 0.5f, 2.0f});
    const Ray same = ScreenPointToRay(scaled, {540, 960});
    EXPECT_NEAR(glm::distance(same.origin, ray.origin), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(same.direction, ray.direction), 0.0f, 1e-5f);
}

// The aspect alone decides what the camera sees; the rect only decides where
// it lands. So a point at the edge of the view lands on the rect's edge for
// every rect, and a wider aspect shows more to the sides but not more height.
TEST(CameraTest, AspectShapesTheViewAndRectPlacesIt) {
    const float fov = 60.0f, d = 10.0f;
    const float halfH = d * std::tan(glm::radians(fov / 2));
    const PixelRect rects[] = {
        {0, 0, 640, 960}, {0, 150, 1080, 1620}, {512, 0, 1024, 1536}, {10, 10, 100, 400}};
    for (float aspect : {2.0f / 3.0f, 1.0f, 16.0f / 9.0f}) {
        for (const PixelRect& r : rects) {
            const CameraParams c = Camera(glm::mat4(1.0f), aspect, r, fov);
            const glm::vec3 topRight = WorldToScreen(c, {halfH * aspect, halfH, -d});
            EXPECT_NEAR(topRight.x, r.x + r.w, 0.01f);
            EXPECT_NEAR(topRight.y, r.y + r.h, 0.01f);
            const glm::vec3 centre = WorldToScreen(c, {0, 0, -d});
            EXPECT_NEAR(centre.x, r.x + r.w / 2, 0.01f);
            EXPECT_NEAR(centre.y, r.y + r.h / 2, 0.01f);
        }
    }
}

TEST(CameraTest, ScreenDepthIsDistanceAlongTheViewAndNegativeBehind) {
    const CameraParams c = Camera(FieldCamera(), 2.0f / 3.0f, {0, 0, 640, 960});
    const glm::vec3 eye = CameraPosition(c), ahead = CameraForward(c);
    EXPECT_NEAR(WorldToScreen(c, eye + ahead * 25.0f).z, 25.0f, 1e-3f);
    EXPECT_NEAR(WorldToScreen(c, eye - ahead * 4.0f).z, -4.0f, 1e-3f);
}

}  // namespace
}  // namespace mj
