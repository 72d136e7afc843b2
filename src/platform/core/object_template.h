#pragma once
// An object template: a builder registered under a resource path
// ("Pf/Moji/Pf_Chara_A") that creates an object hierarchy with its
// components and field values. Engine::Instantiate runs it and then the
// components' OnCreate. Templates are assets of kind "template", so they are
// loaded, held and released like pictures and clips.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/asset.h"

namespace mj {

class Engine;
class Object;

class ObjectTemplate : public Asset {
  public:
    static constexpr const char* KIND = "template";
    // Creates the root object (with Engine::CreateObject) and whatever it
    // needs below it, and returns the root.
    using Builder = std::function<Object&(Engine&)>;

    ObjectTemplate(std::string path, Builder builder) : builder_(std::move(builder)) {
        SetPath(std::move(path));
    }
    Object& Build(Engine& engine) const { return builder_(engine); }

  private:
    Builder builder_;
};

// Every template the program knows, by resource path. Filled once at start-up
// by the game's scene data; read through Resources (kind "template").
class TemplateRegistry {
  public:
    void Register(const std::string& path, ObjectTemplate::Builder builder);
    std::shared_ptr<ObjectTemplate> Find(std::string_view path) const;
    bool Has(std::string_view path) const { return templates_.find(path) != templates_.end(); }
    const std::map<std::string, std::shared_ptr<ObjectTemplate>, std::less<>>& All() const {
        return templates_;
    }

  private:
    std::map<std::string, std::shared_ptr<ObjectTemplate>, std::less<>> templates_;
};

}  // namespace mj
