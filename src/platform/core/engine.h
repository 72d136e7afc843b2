#pragma once
// The engine: owns every object of the running scenes, the resource cache,
// the template registry, frame time and the platform services, and runs the
// frame loop (frame_loop.cpp). Main thread only.
//
// Lifetimes: objects are created by scene and template builders (or at run
// time with CreateObject) and live until Destroy; a destroyed object and its
// components read as none at once, get OnDestroy at the end of the frame and
// are freed then. A scene load (deferred to the end of the frame) destroys
// every object not marked to survive scene loads, then builds the new scene.
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/object_template.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"

namespace mj {

// Work the engine layer's other modules plug into the frame; each may be empty.
struct FrameStages {
    std::function<void(double step)> physicsStep;  // simulate one fixed step, dispatch contacts
    std::function<void()> input;                   // read touches for this frame
    std::function<void(double dt)> animate;        // advance clips by scaled time
    std::function<void()> render;
    std::function<void()> guiBegin;
    std::function<void()> guiPass;  // before each component's OnGui
    std::function<void()> guiEnd;
    std::function<void(double dt)> audio;  // per-frame audio upkeep, unscaled time
    std::function<void()> present;         // the finished picture goes to the screen
    std::function<void()> frameEnd;        // after destruction and scene loads (the trace)
};

class Engine {
  public:
    using SceneBuilder = std::function<void(Engine&)>;
    static constexpr int MAX_PHYSICS_STEPS_PER_FRAME = 8;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Resources& GetResources() { return resources_; }
    TemplateRegistry& Templates() { return templates_; }
    FrameStages& Stages() { return stages_; }

    // --- objects
    // Makes a new root object. Inside a builder its components are created
    // when the instantiation (or scene build) finishes; otherwise at once.
    Object& CreateObject(std::string name);
    // Builds a template at a world position and rotation and runs OnCreate of
    // everything it made. A none template logs nothing and gives none.
    Object* Instantiate(const ObjectTemplate* tmpl, const glm::vec3& position = glm::vec3(0.0f),
                        const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Object* Instantiate(const std::shared_ptr<ObjectTemplate>& tmpl,
                        const glm::vec3& position = glm::vec3(0.0f),
                        const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        return Instantiate(tmpl.get(), position, rotation);
    }
    // Destroys an object with its children (none is fine).
    void Destroy(Object* object);
    void Destroy(const Ref<Object>& object) { Destroy(object.Get()); }

    // Lookups see active objects only, in creation order.
    Object* FindWithTag(std::string_view tag) const;
    Object* FindByName(std::string_view name) const;
    size_t ObjectCount() const;  // live objects

    // --- scenes
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }
    // Loads at the end of the current frame; an unknown name logs and is ignored.
    void LoadScene(const std::string& name);
    // Loads at once (the first scene at boot).
    void LoadSceneNow(const std::string& name);
    const std::string& ActiveSceneName() const { return activeScene_; }

    // --- time and the frame loop
    const FrameTime& Time() const { return time_; }
    void SetTimeScale(double scale) { time_.timeScale = scale < 0 ? 0 : scale; }
    double TimeScale() const { return time_.timeScale; }
    void RunFrame(double unscaledDt);

    // --- screen, in device pixels
    void SetScreenSize(int w, int h) {
        screenW_ = w;
        screenH_ = h;
    }
    int ScreenWidth() const { return screenW_; }
    int ScreenHeight() const { return screenH_; }

    // --- platform services, by type (store, clock, random, app services, ...)
    template <class T>
    void SetService(T* service) {
        services_[std::type_index(typeid(T))] = service;
    }
    template <class T>
    T* GetService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Called by Object when a component is added to a created object.
    void CreateComponent(Component& c);

    // Visits every live object in creation order.
    void ForEachObject(const std::function<void(Object&)>& fn) const;

  private:
    template <class Hook>
    void CallHook(Hook hook);
    void StartNewComponents();
    void FlushDestroyed();
    void BuildScene(const std::string& name);
    void RunCreation(size_t firstObject, size_t endObject);
    void MarkDestroyed(Object& o);

    Resources resources_;
    TemplateRegistry templates_;
    FrameStages stages_;
    FrameTime time_;
    double physicsAccumulator_ = 0;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Object*> pendingDestroy_;
    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    int buildDepth_ = 0;
    int screenW_ = 640, screenH_ = 960;
    std::map<std::type_index, void*> services_;
};

}  // namespace mj
