// The shape source format. One statement a line, '#' starts a comment:
//   material <name> colour=r,g,b[,a] [texture=<resource path>] [blend=1] [double=1]
//   <shape> <material> key=value ...
// Values are numbers or comma-separated numbers; outline shapes repeat element keys.
// Every error names the file and line it comes from.
#pragma once

#include <glm/glm.hpp>
#include <istream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/source_error.h"

namespace modelgen {

using content_tools::SourceError;

struct MaterialSpec {
    std::string name;
    glm::vec4 colour{1, 1, 1, 1};
    std::string texture;  // resource path such as "Texture/field", or empty
    bool blend = false;
    bool doubleSided = false;
    int line = 0;
};

// The key=value pairs of one statement, read with type checks; reading marks a key as
// used so leftovers (typos) can be reported.
class Args {
  public:
    Args(std::string file, int line, std::vector<std::pair<std::string, std::string>> pairs)
        : file(std::move(file)), line(line), pairs(std::move(pairs)) {}

    bool Has(const std::string& key) const;
    double Number(const std::string& key) const;
    double Number(const std::string& key, double fallback) const;
    int Integer(const std::string& key, int fallback) const;
    std::string Text(const std::string& key) const;
    std::string Text(const std::string& key, const std::string& fallback) const;
    // A fixed-size list such as "1,2,3".
    std::vector<double> Numbers(const std::string& key, size_t count) const;
    std::vector<double> Numbers(const std::string& key, std::vector<double> fallback) const;
    // Every value of a repeatable key, in order.
    std::vector<std::string> All(const std::string& key) const;
    // Throws on a key that nothing read.
    void CheckAllUsed() const;

    [[noreturn]] void Fail(const std::string& message) const {
        throw SourceError(file, line, message);
    }
    std::vector<double> ParseList(const std::string& key, const std::string& value) const;

  private:
    const std::string* Find(const std::string& key) const;

    std::string file;
    int line;
    std::vector<std::pair<std::string, std::string>> pairs;
    mutable std::set<std::string> used;
};

struct ShapeSpec {
    std::string kind;
    std::string material;
    Args args;
    int line;
};

struct ModelSource {
    std::string file;
    std::vector<MaterialSpec> materials;
    std::vector<ShapeSpec> shapes;
};

ModelSource ParseSource(const std::string& file, std::istream& in);

}  // namespace modelgen
