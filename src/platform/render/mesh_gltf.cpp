// Reads glTF binary files into Mesh. The only translation unit that compiles
// the glTF library; image decoding is ours (image_file.h), so the library is
// built without its own image reader and writer.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <cstring>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <map>
#include <system_error>

#include "platform/core/log.h"
#include "platform/render/mesh.h"

namespace mj {
namespace {

// Embedded images (in a buffer view or a data URI) arrive here as file bytes;
// they are decoded into Image::image as bottom-up RGBA.
bool DecodeEmbeddedImage(tinygltf::Image* image, const int index, std::string* err,
                         std::string* warn, int, int, const unsigned char* bytes, int size, void*) {
    std::string why;
    auto decoded = ReadImageMemory(bytes, static_cast<size_t>(size), &why);
    // After a failure the image keeps no decoded pixels, and ImageTexture tests for exactly that
    // when a material asks for it.
    if (!decoded) {
        if (warn) *warn += "image " + std::to_string(index) + ": " + why + "\n";
        // Not fatal: the surface is drawn untextured.
        return true;
    }
    image->width = decoded->width;
    image->height = decoded->height;
    // Four channels of 8 bits is what ReadImageMemory returns, whatever the embedded file itself
    // used.
    image->component = 4;
    image->bits = 8;
    image->image = std::move(decoded->pixels);
    return true;
}

// Bytes per number. A result of 0 marks a type ReadAccessor refuses, which is why ReadComponent
// can take everything outside its own cases for a float.
size_t ComponentSize(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// A double holds every float and every 32-bit unsigned integer exactly, so positions and indices
// can share this path without loss. Values are copied out with memcpy because p need not be
// aligned for their type.
double ReadComponent(const uint8_t* p, int componentType, bool normalized) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            int8_t v;
            std::memcpy(&v, p, 1);
            // A signed byte reaches -128, and -128 / 127 is about -1.008, so the result is held at
            // -1. The 16-bit case does the same for -32768.
            return normalized ? std::max(v / 127.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized ? *p / 255.0 : *p;
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            int16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? std::max(v / 32767.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return normalized ? v / 65535.0 : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        default: {
            float v;
            std::memcpy(&v, p, 4);
            return v;
        }
    }
}

// Reads an accessor as `width` numbers per element, checking every byte it
// touches lies inside its buffer (a damaged file must not read past the end).
bool ReadAccessor(const tinygltf::Model& model, int index, int width, std::vector<double>* out,
                  std::string* why) {
    // Indices come straight from the file, so each link from accessor to view to buffer is checked
    // before it is followed.
    if (index < 0 || index >= static_cast<int>(model.accessors.size())) {
        *why = "accessor " + std::to_string(index) + " does not exist";
        return false;
    }
    const auto& a = model.accessors[index];
    const int components = tinygltf::GetNumComponentsInType(a.type);
    const size_t componentSize = ComponentSize(a.componentType);
    // The callers ask for 3 numbers (positions, normals), 2 (uvs) or 1 (indices), and later index
    // the flat result by that width, so another shape has to be refused here.
    if (components != width || componentSize == 0) {
        *why = "accessor " + std::to_string(index) + " has an unexpected type";
        return false;
    }
    // A sparse accessor replaces some elements of its base data; reading the base alone would give
    // wrong values without any notice.
    if (a.sparse.isSparse) {
        *why = "sparse accessors are not read";
        return false;
    }
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(model.bufferViews.size())) {
        *why = "accessor " + std::to_string(index) + " has no buffer view";
        return false;
    }
    const auto& view = model.bufferViews[a.bufferView];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size())) {
        *why = "buffer view " + std::to_string(a.bufferView) + " has no buffer";
        return false;
    }
    const auto& data = model.buffers[view.buffer].data;
    const size_t elementSize = componentSize * components;
    // A stride of 0 means the elements lie back to back. In a view that interleaves float
    // position, normal and uv, the stride is 32 while a position's elementSize is 12.
    const size_t stride = view.byteStride ? view.byteStride : elementSize;
    const size_t count = a.count;
    const size_t start = view.byteOffset + a.byteOffset;
    // With no elements there is nothing to check, and count - 1 would wrap around.
    if (count > 0) {
        // The last element needs its own bytes but not a whole stride: 3 positions of 12 bytes at
        // stride 32 end at start + 2 * 32 + 12 = start + 76, not start + 96.
        const size_t end = start + stride * (count - 1) + elementSize;
        if (end > view.byteOffset + view.byteLength || end > data.size() || end < start) {
            *why = "accessor " + std::to_string(index) + " runs past its buffer";
            return false;
        }
    }
    // The result is flat: number c of element i sits at i * components + c.
    out->resize(count * components);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* element = data.data() + start + i * stride;
        for (int c = 0; c < components; ++c)
            (*out)[i * components + c] =
                ReadComponent(element + c * componentSize, a.componentType, a.normalized);
    }
    return true;
}

// A node's own transform, relative to its parent. A full matrix takes precedence; otherwise it is
// translation * rotation * scale, where each part the node leaves out counts as identity.
glm::mat4 NodeMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        glm::mat4 m(1.0f);
        // Both glTF and glm store columns first, so number 13 goes to m[3][1], the y of the
        // translation.
        for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = static_cast<float>(node.matrix[i]);
        return m;
    }
    glm::mat4 m(1.0f);
    if (node.translation.size() == 3)
        m[3] = glm::vec4(node.translation[0], node.translation[1], node.translation[2], 1.0f);
    if (node.rotation.size() == 4) {
        // glTF stores a quaternion as x, y, z, w, while this glm constructor takes w first.
        const glm::quat q(
            static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
            static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
        // Multiplied on the right, so a point is rotated before it is moved.
        m = m * glm::mat4_cast(q);
    }
    if (node.scale.size() == 3) {
        // Scaling the first three columns equals multiplying by a scale matrix on the right:
        // points are scaled before they are rotated, and the translation in m[3] stays as it is.
        m[0] *= static_cast<float>(node.scale[0]);
        m[1] *= static_cast<float>(node.scale[1]);
        m[2] *= static_cast<float>(node.scale[2]);
    }
    return m;
}

// Gives each vertex the normalized sum of the normals of the triangles that use it. The indices
// must already be known to lie inside the vertices, as ReadMesh has checked by then.
void FillMissingNormals(MeshPrimitive* p) {
    // A Vertex starts with an upward normal, which would otherwise be added into every sum.
    for (auto& v : p->vertices) v.normal = glm::vec3(0.0f);
    for (size_t i = 0; i + 2 < p->indices.size(); i += 3) {
        auto& a = p->vertices[p->indices[i]];
        auto& b = p->vertices[p->indices[i + 1]];
        auto& c = p->vertices[p->indices[i + 2]];
        // Left unnormalized on purpose of weight: the length of the cross product is twice the
        // triangle's area, so larger faces pull a shared vertex's normal further towards their
        // own.
        const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (auto& v : p->vertices) {
        // The sum is zero for a vertex no triangle uses or whose triangles have no area; dividing
        // by it would give NaN, so such a vertex points up.
        const float len = glm::length(v.normal);
        v.normal = len > 0.0f ? v.normal / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
}

// Turns a parsed model into mesh primitives. ReadNode descends the node tree and passes each mesh
// to ReadMesh with its accumulated transform; ReadMesh appends finished primitives to primitives_,
// and Take hands them over at the end. The model is held by reference and must outlive the reader.
// After a false return the primitives gathered so far are still in the list, so the caller has to
// drop them.
class GltfReader {
  public:
    GltfReader(const tinygltf::Model& model, std::filesystem::path folder, std::string fileName)
        : model_(model), folder_(std::move(folder)), fileName_(std::move(fileName)) {}

    // False (with *why) when the file's structure is broken.
    bool ReadNode(int index, const glm::mat4& parent, int depth, std::string* why) {
        // The depth limit also ends a file whose nodes name each other as children, which would
        // otherwise recurse without end. Roots are depth 0, so 65 levels are accepted.
        if (index < 0 || index >= static_cast<int>(model_.nodes.size()) || depth > 64) {
            *why = "node " + std::to_string(index) + " does not exist or nests too deep";
            return false;
        }
        const auto& node = model_.nodes[index];
        // The parent stands on the left, so a vertex goes through its node's own transform first
        // and then outwards to the root.
        const glm::mat4 world = parent * NodeMatrix(node);
        if (node.mesh >= 0) {
            if (node.mesh >= static_cast<int>(model_.meshes.size())) {
                *why = "node " + std::to_string(index) + " names a missing mesh";
                return false;
            }
            // A mesh named by two nodes is read twice, giving separate vertices for each
            // placement.
            if (!ReadMesh(model_.meshes[node.mesh], world, why)) return false;
        }
        for (int child : node.children)
            if (!ReadNode(child, world, depth + 1, why)) return false;
        return true;
    }

    bool ReadMesh(const tinygltf::Mesh& mesh, const glm::mat4& world, std::string* why) {
        // Normals need the inverse transpose to stay at right angles to the surface under uneven
        // scaling. With scale (2, 1, 1) the edge (1, -1, 0) becomes (2, -1, 0) and its normal (1,
        // 1, 0) becomes (0.5, 1, 0); their dot product is still 0.
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(world));
        for (const auto& prim : mesh.primitives) {
            // A mode of -1 means none was given, and glTF's default is triangles. Other modes are
            // skipped with a log line and do not fail the file.
            if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) {
                Log("mesh: " + fileName_ + ": skipping a primitive that is not triangles");
                continue;
            }
            auto pos = prim.attributes.find("POSITION");
            if (pos == prim.attributes.end()) {
                *why = "a primitive has no POSITION";
                return false;
            }
            std::vector<double> positions, normals, uvs, indices;
            if (!ReadAccessor(model_, pos->second, 3, &positions, why)) return false;
            const size_t count = positions.size() / 3;
            auto normal = prim.attributes.find("NORMAL");
            const bool hasNormals = normal != prim.attributes.end();
            if (hasNormals && !ReadAccessor(model_, normal->second, 3, &normals, why)) return false;
            auto uv = prim.attributes.find("TEXCOORD_0");
            if (uv != prim.attributes.end() && !ReadAccessor(model_, uv->second, 2, &uvs, why))
                return false;
            // The vertex loop below reads all three lists with the same i, so lists shorter than
            // the positions would be read past their end.
            if ((hasNormals && normals.size() != count * 3) ||
                (!uvs.empty() && uvs.size() != count * 2)) {
                *why = "a primitive's attributes differ in length";
                return false;
            }
            MeshPrimitive out;
            if (prim.indices >= 0) {
                if (!ReadAccessor(model_, prim.indices, 1, &indices, why)) return false;
                out.indices.reserve(indices.size());
                for (double i : indices) {
                    // Tested before the cast, while a negative or too large number can still be
                    // told apart. FillMissingNormals and the GPU both use these indices without
                    // checking them again.
                    if (i < 0 || i >= static_cast<double>(count)) {
                        *why = "an index points past the vertices";
                        return false;
                    }
                    out.indices.push_back(static_cast<uint32_t>(i));
                }
            } else {
                // Without an index list the vertices are taken in order, three to a triangle.
                for (size_t i = 0; i < count; ++i) out.indices.push_back(static_cast<uint32_t>(i));
            }
            // Drops an unfinished last triangle: 8 indices become 8 / 3 * 3 = 6.
            out.indices.resize(out.indices.size() / 3 * 3);
            // A primitive without one whole triangle is left out, so positions in the finished
            // list need not match those in the file.
            if (out.indices.empty()) continue;
            out.vertices.resize(count);
            for (size_t i = 0; i < count; ++i) {
                Vertex& v = out.vertices[i];
                // The 1 in w lets the translation part of the matrix act on the position.
                const glm::vec4 p(positions[i * 3], positions[i * 3 + 1], positions[i * 3 + 2],
                                  1.0);
                v.position = glm::vec3(world * p);
                if (hasNormals) {
                    const glm::vec3 n(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]);
                    // The 3x3 matrix leaves translation out, which a direction must not have.
                    // Scaling can change the length, so the normal is brought back to length 1.
                    const glm::vec3 wn = normalMatrix * n;
                    const float len = glm::length(wn);
                    v.normal = len > 0.0f ? wn / len : glm::vec3(0.0f, 1.0f, 0.0f);
                }
                if (!uvs.empty()) v.uv = glm::vec2(uvs[i * 2], uvs[i * 2 + 1]);
            }
            // Runs after the positions have been transformed, so these normals are in model space
            // already and need no normalMatrix.
            if (!hasNormals) FillMissingNormals(&out);
            out.material = ReadMaterial(prim.material);
            // A primitive without a valid material keeps an empty name; Mesh::PrimitiveIndex
            // searches by this name.
            if (prim.material >= 0 && prim.material < static_cast<int>(model_.materials.size()))
                out.materialName = model_.materials[prim.material].name;
            primitives_.push_back(std::move(out));
        }
        return true;
    }

    // Moves the list out, so it is meant to be called once, after all reading is done.
    std::vector<MeshPrimitive> Take() { return std::move(primitives_); }

  private:
    // An index outside the list, including the -1 of a primitive without a material, gives the
    // default: white, opaque, lit and untextured.
    Material ReadMaterial(int index) {
        Material m;
        if (index < 0 || index >= static_cast<int>(model_.materials.size())) return m;
        const auto& src = model_.materials[index];
        const auto& pbr = src.pbrMetallicRoughness;
        if (pbr.baseColorFactor.size() == 4)
            m.color = glm::vec4(pbr.baseColorFactor[0], pbr.baseColorFactor[1],
                                pbr.baseColorFactor[2], pbr.baseColorFactor[3]);
        // The other alpha modes, OPAQUE and MASK, both stay opaque here.
        m.transparent = src.alphaMode == "BLEND";
        // The extension carries no settings, so its presence alone is the switch.
        m.unlit = src.extensions.count("KHR_materials_unlit") > 0;
        // This index names an entry in the texture list, whose `source` in turn names the image;
        // the two lists are numbered separately.
        const int texture = pbr.baseColorTexture.index;
        if (texture >= 0 && texture < static_cast<int>(model_.textures.size()))
            m.mainTexture = ImageTexture(model_.textures[texture].source);
        return m;
    }

    std::shared_ptr<Texture> ImageTexture(int index) {
        if (index < 0 || index >= static_cast<int>(model_.images.size())) return nullptr;
        // A stored null counts as a hit too, so a broken picture is tried and logged once per
        // model, not once for each material that uses it. Materials sharing an image share one
        // Texture.
        if (auto hit = images_.find(index); hit != images_.end()) return hit->second;
        const auto& image = model_.images[index];
        std::shared_ptr<Texture> texture;
        if (!image.image.empty() && image.width > 0 && image.height > 0) {
            // The pixels are copied because the model is const. DecodeEmbeddedImage has already
            // put them bottom row first, as ImageRgba requires.
            ImageRgba rgba{image.width, image.height, image.image};
            texture = std::make_shared<Texture>(std::move(rgba), Texture::Wrap::Repeat);
        } else if (!image.uri.empty()) {
            // LoadTextureFile logs when the picture is missing or damaged.
            texture = LoadTextureFile(folder_ / image.uri);
        } else {
            Log("mesh: " + fileName_ + ": image " + std::to_string(index) + " could not be read");
        }
        images_[index] = texture;
        return texture;
    }

    const tinygltf::Model& model_;
    std::filesystem::path folder_;
    std::string fileName_;
    std::vector<MeshPrimitive> primitives_;
    // Keyed by image index; lives as long as the reader, so textures are shared within one model
    // file but not through this map between files.
    std::map<int, std::shared_ptr<Texture>> images_;
};

}  // namespace

namespace {

std::shared_ptr<Mesh> ReadMeshFile(const std::filesystem::path& file, const std::string& name) {
    tinygltf::TinyGLTF gltf;
    // Must be set before loading, since the library is built without an image reader of its own.
    gltf.SetImageLoader(&DecodeEmbeddedImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    if (!gltf.LoadBinaryFromFile(&model, &err, &warn, name)) {
        while (!err.empty() && err.back() == '\n') err.pop_back();
        Log("mesh: cannot load " + name + ": " + (err.empty() ? "not a glTF binary" : err));
        return nullptr;
    }
    // Picture paths in the file are resolved against the folder the model lies in.
    GltfReader reader(model, file.parent_path(), name);
    std::string why;
    bool ok = true;
    if (!model.scenes.empty()) {
        // A default scene that is unset or out of range falls back to the first scene.
        const int scene =
            model.defaultScene >= 0 && model.defaultScene < static_cast<int>(model.scenes.size())
                ? model.defaultScene
                : 0;
        // Root nodes start from the identity, so the vertices end up in the model's own space. The
        // first failure stops the loop with its reason in `why`.
        for (int node : model.scenes[scene].nodes)
            if (!(ok = reader.ReadNode(node, glm::mat4(1.0f), 0, &why))) break;
    } else {
        // A file without scenes still holds meshes; take them as they are.
        for (const auto& mesh : model.meshes)
            if (!(ok = reader.ReadMesh(mesh, glm::mat4(1.0f), &why))) break;
    }
    // One broken part refuses the whole file, even if earlier primitives were read without
    // trouble.
    if (!ok) {
        Log("mesh: cannot load " + name + ": " + why);
        return nullptr;
    }
    auto primitives = reader.Take();
    if (primitives.empty()) {
        Log("mesh: cannot load " + name + ": it holds no triangles");
        return nullptr;
    }
    return std::make_shared<Mesh>(std::move(primitives));
}

}  // namespace

// Reports each failure as a log line and a null result, exceptions included, so callers have only
// the null to test.
std::shared_ptr<Mesh> LoadMeshFile(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::error_code ec;
    // This form sets `ec` and does not throw, which matters as it stands outside the try. A folder
    // is turned away here as well.
    if (!std::filesystem::is_regular_file(file, ec)) {
        Log("mesh: cannot load " + name + ": no such file");
        return nullptr;
    }
    // The glTF reader throws on some damage (a buffer that declares no bytes
    // is read past its end); such a model is missing like any other.
    try {
        return ReadMeshFile(file, name);
    } catch (const std::exception& e) {
        Log("mesh: cannot load " + name + ": the glTF reader failed (" + e.what() + ")");
        return nullptr;
    }
}

}  // namespace mj
