#pragma once
// Base of every asset loaded by resource path (pictures, textures, clips,
// meshes). Assets are shared: whoever loaded one holds a shared_ptr to it and
// releases it by dropping that pointer (or through Resources::Unload).
// Each concrete asset type names its kind: `static constexpr const char* KIND`.
#include <string>

namespace mj {

class Asset {
  public:
    virtual ~Asset() = default;
    // The resource path the asset was loaded from ("" for one made in code).
    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }

  private:
    std::string path_;
};

}  // namespace mj
