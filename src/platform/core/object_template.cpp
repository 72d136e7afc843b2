/*
 * Keeps templates in a map by path; registering a path again replaces the entry, while holders of
 * the earlier shared_ptr keep theirs.
 */
#include "platform/core/object_template.h"

namespace mj {

void TemplateRegistry::Register(const std::string& path, ObjectTemplate::Builder builder) {
    templates_[path] = std::make_shared<ObjectTemplate>(path, std::move(builder));
}

std::shared_ptr<ObjectTemplate> TemplateRegistry::Find(std::string_view path) const {
    auto it = templates_.find(path);
    return it == templates_.end() ? nullptr : it->second;
}

}  // namespace mj
