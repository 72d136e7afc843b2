/*
 * Loads a binary glTF file through tinygltf and rebuilds its primitives as plain vertex and index
 * arrays. What is wrong with the file is collected as text instead of being thrown: a failed load
 * returns at once, an unreadable primitive is left out, and lesser mismatches are noted while
 * reading goes on. Callers should therefore look at problems before relying on the geometry. The
 * macros must precede the tinygltf include; the first one places the library's function bodies in
 * this source file, so no other file of the same program may define it, and the rest keep pictures
 * from being loaded, leaving textures as URIs.
 */
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include "model_reader.h"

#include <tiny_gltf.h>

#include <cstring>

namespace {

// Copies an accessor's elements out as floats, or reports why it cannot.
template <int N>
bool ReadFloats(const tinygltf::Model& m, int index, int type, std::vector<glm::vec<N, float>>& out,
                std::string& why) {
    // Also catches the -1 that ReadGlb passes for an absent attribute, so that case leaves two
    // entries in problems: the missing name and this message.
    if (index < 0 || index >= static_cast<int>(m.accessors.size())) {
        why = "accessor index out of range";
        return false;
    }
    const tinygltf::Accessor& a = m.accessors[index];
    // The type must agree with N, because the copy below takes N floats per element whatever the
    // accessor says.
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || a.type != type || a.bufferView < 0) {
        why = "accessor of the wrong kind";
        return false;
    }
    const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
    // A stride of 0 means tightly packed elements, for example 12 bytes for a vec3.
    size_t stride = v.byteStride ? v.byteStride : sizeof(float) * N;
    size_t start = v.byteOffset + a.byteOffset;
    const auto& data = m.buffers[v.buffer].data;
    // The last element needs only its own bytes, not a full stride: three vec3 at stride 16 take 2
    // * 16 + 12 = 44 bytes, not 48. The test for zero comes first because count - 1 is unsigned
    // and would wrap; an empty accessor is thus refused with the same message.
    if (a.count == 0 || start + stride * (a.count - 1) + sizeof(float) * N > data.size() ||
        stride * (a.count - 1) + sizeof(float) * N > v.byteLength) {
        why = "accessor runs past its buffer";
        return false;
    }
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i)
        std::memcpy(&out[i], &data[start + i * stride], sizeof(float) * N);
    return true;
}

}  // namespace

ReadModel ReadGlb(const std::string& path) {
    ReadModel r;
    tinygltf::Model m;
    tinygltf::TinyGLTF loader;
    std::string err, warn;
    // On this early return lo and hi keep their inverted starting values, so the box of a file
    // that did not load is meaningless.
    if (!loader.LoadBinaryFromFile(&m, &err, &warn, path)) {
        r.problems.push_back("tinygltf: " + err);
        return r;
    }
    if (m.meshes.size() != 1) r.problems.push_back("not exactly one mesh");
    for (const tinygltf::Mesh& mesh : m.meshes) {
        for (const tinygltf::Primitive& p : mesh.primitives) {
            ReadPrimitive out;
            std::string why;
            // Looks up an attribute's accessor index, noting a missing one by name and returning
            // -1 for it.
            auto need = [&](const char* name) {
                auto it = p.attributes.find(name);
                if (it == p.attributes.end()) r.problems.push_back(std::string("no ") + name);
                return it == p.attributes.end() ? -1 : it->second;
            };
            // Stops at the first attribute that fails, so a primitive lacking both normals and
            // texture coordinates reports only the normals.
            if (!ReadFloats<3>(m, need("POSITION"), TINYGLTF_TYPE_VEC3, out.positions, why) ||
                !ReadFloats<3>(m, need("NORMAL"), TINYGLTF_TYPE_VEC3, out.normals, why) ||
                !ReadFloats<2>(m, need("TEXCOORD_0"), TINYGLTF_TYPE_VEC2, out.uvs, why)) {
                r.problems.push_back(why);
                continue;
            }
            if (out.normals.size() != out.positions.size() ||
                out.uvs.size() != out.positions.size()) {
                r.problems.push_back("attribute counts differ");
            }
            if (p.mode != TINYGLTF_MODE_TRIANGLES || p.indices < 0) {
                r.problems.push_back("not an indexed triangle list");
                continue;
            }
            const tinygltf::Accessor& ia = m.accessors[p.indices];
            const tinygltf::BufferView& iv = m.bufferViews[ia.bufferView];
            const auto& data = m.buffers[iv.buffer].data;
            size_t size = ia.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2 : 4;
            size_t start = iv.byteOffset + ia.byteOffset;
            // Checked before the loop because the copies read the buffer without further tests; a
            // count that is no multiple of 3 cannot form whole triangles.
            if (ia.count % 3 != 0 || start + ia.count * size > data.size()) {
                r.problems.push_back("index accessor malformed");
                continue;
            }
            for (size_t i = 0; i < ia.count; ++i) {
                // Must start at zero: a 16-bit index fills only two of the four bytes.
                uint32_t v = 0;
                std::memcpy(&v, &data[start + i * size], size);
                if (v >= out.positions.size()) r.problems.push_back("index out of range");
                out.indices.push_back(v);
            }
            // The lookup cannot throw, since reading the positions above already found this
            // attribute.
            const tinygltf::Accessor& pa = m.accessors[p.attributes.at("POSITION")];
            glm::vec3 lo(1e30f), hi(-1e30f);
            for (const glm::vec3& q : out.positions) {
                lo = glm::min(lo, q);
                hi = glm::max(hi, q);
            }
            // glTF requires min and max on the position accessor. They are held as doubles and
            // narrowed to float here, so the exact comparison holds only if the file's numbers
            // give back the very floats in the buffer.
            if (pa.minValues.size() != 3 || pa.maxValues.size() != 3 ||
                glm::vec3(pa.minValues[0], pa.minValues[1], pa.minValues[2]) != lo ||
                glm::vec3(pa.maxValues[0], pa.maxValues[1], pa.maxValues[2]) != hi) {
                r.problems.push_back("POSITION min/max do not match the data");
            }
            // Merged before the material is checked, so a primitive dropped below for lacking one
            // still counts towards the model's box.
            r.lo = glm::min(r.lo, lo);
            r.hi = glm::max(r.hi, hi);
            if (p.material < 0 || p.material >= static_cast<int>(m.materials.size())) {
                r.problems.push_back("primitive without material");
                continue;
            }
            const tinygltf::Material& mat = m.materials[p.material];
            out.materialName = mat.name;
            const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
            out.colour = glm::vec4(f[0], f[1], f[2], f[3]);
            // Negative when the material has no texture; textureUri then stays empty.
            int t = mat.pbrMetallicRoughness.baseColorTexture.index;
            if (t >= 0) {
                if (t >= static_cast<int>(m.textures.size()) || m.textures[t].source < 0) {
                    r.problems.push_back("texture index out of range");
                } else {
                    // A texture only refers to an image, and the image holds the URI, hence the
                    // two lookups.
                    out.textureUri = m.images[m.textures[t].source].uri;
                }
            }
            r.primitives.push_back(std::move(out));
        }
    }
    if (r.primitives.empty()) r.problems.push_back("no primitives");
    return r;
}
