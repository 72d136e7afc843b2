/*
 * Creates, finds and destroys objects and switches scenes, all over one vector kept in creation
 * order. Instantiate and BuildScene work alike: raise buildDepth_, let a builder append objects,
 * then hand the new index range to RunCreation, which runs OnCreate. Destruction takes two steps:
 * MarkDestroyed makes references read as none and queues the object, and FlushDestroyed later
 * calls OnDestroy, unlinks transforms and frees the memory.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/log.h"

namespace mj {

Engine::Engine() {
    resources_.RegisterGenerator(
        "template",
        [this](std::string_view path) -> std::shared_ptr<Asset> { return templates_.Find(path); });
}

Engine::~Engine() {
    // Tear down in creation order with OnDestroy, as a scene unload would.
    for (auto& o : objects_)
        if (!o->IsDestroyed()) MarkDestroyed(*o);
    FlushDestroyed();
}

Object& Engine::CreateObject(std::string name) {
    objects_.push_back(std::make_unique<Object>(this, std::move(name)));
    Object& o = *objects_.back();
    // Inside a builder the flag stays false, so Attach holds back OnCreate until RunCreation sees
    // the finished hierarchy.
    if (buildDepth_ == 0) o.created_ = true;
    return o;
}

void Engine::CreateComponent(Component& c) {
    if (c.created_) return;
    c.created_ = true;
    c.OnCreate();
}

void Engine::RunCreation(size_t firstObject, size_t endObject) {
    // Mark the whole batch first, so a component added during someone's
    // OnCreate is created at once instead of being missed.
    std::vector<Object*> batch;
    // Object pointers are collected because OnCreate may grow objects_ and move its storage, while
    // the objects themselves stay put. With 10 objects before and 3 built, the range is 10 to 12;
    // one already created by a nested Instantiate is skipped.
    for (size_t i = firstObject; i < endObject; ++i) {
        Object* o = objects_[i].get();
        if (o->created_) continue;
        o->created_ = true;
        batch.push_back(o);
    }
    for (Object* o : batch) {
        // Components may be added while we iterate; index-based on purpose.
        for (size_t k = 0; k < o->components_.size(); ++k) {
            Component* c = o->components_[k].get();
            if (o->IsDestroyed()) break;
            if (!c->IsDestroyed()) CreateComponent(*c);
        }
    }
}

Object* Engine::Instantiate(const ObjectTemplate* tmpl, const glm::vec3& position,
                            const glm::quat& rotation) {
    if (!tmpl) return nullptr;
    size_t first = objects_.size();
    ++buildDepth_;
    Object& root = tmpl->Build(*this);
    --buildDepth_;
    size_t end = objects_.size();
    // Placed before OnCreate runs, so hooks see the final pose; this overwrites any position or
    // rotation the builder gave the root.
    root.GetTransform().localPosition = position;
    root.GetTransform().localRotation = rotation;
    // Keep a reference: the batch may destroy the root in its own OnCreate.
    Ref<Object> keep(&root);
    RunCreation(first, end);
    return keep.Get();
}

void Engine::MarkDestroyed(Object& o) {
    if (o.IsDestroyed()) return;
    o.life_.reset();
    for (auto& c : o.components_) c->life_.reset();
    pendingDestroy_.push_back(&o);
    for (Object* ch : o.GetTransform().Children()) MarkDestroyed(*ch);
}

void Engine::Destroy(Object* object) {
    if (!object || object->IsDestroyed()) return;
    MarkDestroyed(*object);
}

void Engine::FlushDestroyed() {
    // OnDestroy may destroy more objects; keep going until nothing is pending.
    while (!pendingDestroy_.empty()) {
        std::vector<Object*> batch;
        batch.swap(pendingDestroy_);
        for (Object* o : batch) {
            for (auto& c : o->components_)
                if (c->created_) c->OnDestroy();
        }
        // Unlinking waits until the whole batch has had OnDestroy, so those hooks can still walk
        // parents and children.
        for (Object* o : batch) {
            auto& t = o->GetTransform();
            if (t.Parent() && !t.Parent()->IsDestroyed()) {
                std::erase(t.Parent()->GetTransform().children_, o);
            }
            for (Object* ch : t.Children()) ch->GetTransform().parent_ = nullptr;
            t.children_.clear();
            t.parent_ = nullptr;
        }
        std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->IsDestroyed(); });
    }
}

Object* Engine::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->IsDestroyed() && o->tag == tag && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

Object* Engine::FindByName(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->IsDestroyed() && o->name == name && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

size_t Engine::ObjectCount() const {
    size_t n = 0;
    for (auto& o : objects_)
        if (!o->IsDestroyed()) ++n;
    return n;
}

void Engine::ForEachObject(const std::function<void(Object&)>& fn) const {
    // Indexed with the size reread, so fn may create objects, and they are visited too.
    for (size_t i = 0; i < objects_.size(); ++i)
        if (!objects_[i]->IsDestroyed()) fn(*objects_[i]);
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    scenes_[name] = std::move(builder);
}

void Engine::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log("scene not found: " + name);
        return;
    }
    // A later call in the same frame replaces this name; RunFrame builds only the last one.
    pendingScene_ = name;
}

void Engine::LoadSceneNow(const std::string& name) {
    if (!HasScene(name)) {
        Log("scene not found: " + name);
        return;
    }
    // Old objects are freed before this returns, so it must not be called from a component hook,
    // whose own object could be among them.
    BuildScene(name);
}

void Engine::BuildScene(const std::string& name) {
    // Only roots are tested; a child marked to survive still goes with an unmarked root.
    for (auto& o : objects_) {
        if (!o->IsDestroyed() && !o->GetTransform().Parent() && !o->SurvivesSceneLoad())
            MarkDestroyed(*o);
    }
    FlushDestroyed();
    activeScene_ = name;
    // Taken after the flush has shrunk the vector: with 8 objects of which 2 survive, the new
    // scene starts at index 2.
    size_t first = objects_.size();
    ++buildDepth_;
    scenes_.find(name)->second(*this);
    --buildDepth_;
    RunCreation(first, objects_.size());
}

}  // namespace mj
