#pragma once
// Loading what scene data names. Assets that a template or scene sets on a
// component are expected to exist; one that does not is logged by path so the
// gap is visible, and the field stays empty.
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"

template <class T>
std::shared_ptr<T> LoadSceneAsset(mj::Engine& e, const std::string& path) {
    auto asset = e.GetResources().Load<T>(path);
    if (!asset) mj::Log(std::string("missing ") + T::KIND + ": " + path);
    return asset;
}
