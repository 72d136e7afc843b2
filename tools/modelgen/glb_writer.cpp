/*
 * Turns a built model into the bytes of a binary glTF file by filling a tinygltf model in memory
 * and serialising it. GlbBytes walks materials and meshes in step, and AddAccessor packs each
 * vertex or index array into one shared buffer and returns the index that the primitive stores.
 * TextureUri makes the relative image addresses. The implementation macro places tinygltf's
 * function bodies in this source, so no other source of the program may define it; image loading
 * is switched off because images are only referred to by address.
 */
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include "glb_writer.h"

#include <tiny_gltf.h>

#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

namespace modelgen {
namespace {

// Appends raw data to the single buffer and returns the accessor that describes it.
int AddAccessor(tinygltf::Model& m, const void* data, size_t bytes, int componentType, int type,
                size_t count, int target) {
    // glTF wants data aligned to its component size, and 4 suits the types used here. Three 16-bit
    // indices take 6 bytes, so the next array starts at 8. The offset below must be read after
    // this padding and before the data is added.
    tinygltf::Buffer& buffer = m.buffers[0];
    while (buffer.data.size() % 4 != 0) buffer.data.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = buffer.data.size();
    view.byteLength = bytes;
    view.target = target;
    const auto* p = static_cast<const unsigned char*>(data);
    buffer.data.insert(buffer.data.end(), p, p + bytes);
    m.bufferViews.push_back(view);

    // Each accessor has a view of its own, so its offset within the view stays 0.
    tinygltf::Accessor acc;
    acc.bufferView = static_cast<int>(m.bufferViews.size() - 1);
    acc.componentType = componentType;
    acc.type = type;
    // Counts elements, not numbers: 4 positions are 12 floats or 48 bytes, but the count is 4.
    acc.count = count;
    m.accessors.push_back(acc);
    return static_cast<int>(m.accessors.size() - 1);
}

}  // namespace

std::string TextureUri(const std::string& resourcePath, const std::string& textureResource) {
    // Every slash is one folder to climb out of; a path without slashes yields just the texture
    // name with its extension.
    std::string uri;
    for (char c : resourcePath) {
        if (c == '/') uri += "../";
    }
    return uri + textureResource + ".png";
}

std::string GlbBytes(const BuiltModel& built, const std::string& resourcePath) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    m.asset.generator = "mojitoss modelgen";
    // AddAccessor writes to buffer 0, so it has to exist before the first call.
    m.buffers.emplace_back();

    tinygltf::Sampler sampler;
    sampler.magFilter = TINYGLTF_TEXTURE_FILTER_LINEAR;
    sampler.minFilter = TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR;
    sampler.wrapS = TINYGLTF_TEXTURE_WRAP_REPEAT;
    sampler.wrapT = TINYGLTF_TEXTURE_WRAP_REPEAT;
    m.samplers.push_back(sampler);
    // Texture index by image address, so materials that share a picture share one image and one
    // texture.
    std::map<std::string, int> textureOfUri;

    // The mesh is named after the last part of the path: "models/goal/goal0" gives "goal0".
    size_t slash = resourcePath.rfind('/');
    tinygltf::Mesh mesh;
    mesh.name = slash == std::string::npos ? resourcePath : resourcePath.substr(slash + 1);

    // Entry i of the materials belongs to entry i of the meshes. One material is pushed per pass,
    // so i is also its index in the file.
    for (size_t i = 0; i < built.materials.size(); ++i) {
        const MaterialSpec& spec = built.materials[i];
        const Mesh& geo = built.meshes[i];

        tinygltf::Material mat;
        mat.name = spec.name;
        mat.pbrMetallicRoughness.baseColorFactor = {spec.colour.r, spec.colour.g, spec.colour.b,
                                                    spec.colour.a};
        // Must be written out, as glTF takes a missing metallic factor to be 1, fully metallic.
        mat.pbrMetallicRoughness.metallicFactor = 0.0;
        mat.pbrMetallicRoughness.roughnessFactor = 0.8;
        mat.doubleSided = spec.doubleSided;
        mat.alphaMode = spec.blend ? "BLEND" : "OPAQUE";
        if (!spec.texture.empty()) {
            std::string uri = TextureUri(resourcePath, spec.texture);
            auto found = textureOfUri.find(uri);
            if (found == textureOfUri.end()) {
                tinygltf::Image image;
                image.uri = uri;
                m.images.push_back(image);
                tinygltf::Texture tex;
                tex.source = static_cast<int>(m.images.size() - 1);
                tex.sampler = 0;
                m.textures.push_back(tex);
                // emplace returns the new entry's iterator, so found is valid below whether the
                // texture is new or reused.
                found = textureOfUri.emplace(uri, static_cast<int>(m.textures.size() - 1)).first;
            }
            mat.pbrMetallicRoughness.baseColorTexture.index = found->second;
        }
        m.materials.push_back(mat);

        const auto& verts = geo.Vertices();
        std::vector<float> pos, nrm, uv;
        // The limits start far outside any expected coordinate, so the first vertex replaces them.
        // BuildModel refuses a material without triangles, so its meshes have at least one vertex.
        std::vector<double> lo(3, 1e30), hi(3, -1e30);
        for (const Vertex& v : verts) {
            for (int k = 0; k < 3; ++k) {
                pos.push_back(v.position[k]);
                nrm.push_back(v.normal[k]);
                lo[k] = std::min(lo[k], static_cast<double>(v.position[k]));
                hi[k] = std::max(hi[k], static_cast<double>(v.position[k]));
            }
            uv.push_back(v.uv.x);
            uv.push_back(v.uv.y);
        }
        tinygltf::Primitive prim;
        prim.mode = TINYGLTF_MODE_TRIANGLES;
        prim.material = static_cast<int>(i);
        prim.attributes["POSITION"] =
            AddAccessor(m, pos.data(), pos.size() * 4, TINYGLTF_COMPONENT_TYPE_FLOAT,
                        TINYGLTF_TYPE_VEC3, verts.size(), TINYGLTF_TARGET_ARRAY_BUFFER);
        // glTF requires the minimum and maximum of the POSITION accessor; the other attributes can
        // go without.
        m.accessors[prim.attributes["POSITION"]].minValues = lo;
        m.accessors[prim.attributes["POSITION"]].maxValues = hi;
        prim.attributes["NORMAL"] =
            AddAccessor(m, nrm.data(), nrm.size() * 4, TINYGLTF_COMPONENT_TYPE_FLOAT,
                        TINYGLTF_TYPE_VEC3, verts.size(), TINYGLTF_TARGET_ARRAY_BUFFER);
        prim.attributes["TEXCOORD_0"] =
            AddAccessor(m, uv.data(), uv.size() * 4, TINYGLTF_COMPONENT_TYPE_FLOAT,
                        TINYGLTF_TYPE_VEC2, verts.size(), TINYGLTF_TARGET_ARRAY_BUFFER);
        const auto& idx = geo.Indices();
        // With 65535 vertices the highest index is 65534, so narrowing to 16 bits loses nothing
        // and 65535 stays unused, which glTF demands because it is the primitive restart value.
        // From 65536 vertices on, 32-bit indices are written.
        if (verts.size() <= 65535) {
            std::vector<uint16_t> small(idx.begin(), idx.end());
            prim.indices = AddAccessor(m, small.data(), small.size() * 2,
                                       TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR,
                                       small.size(), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        } else {
            prim.indices =
                AddAccessor(m, idx.data(), idx.size() * 4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                            TINYGLTF_TYPE_SCALAR, idx.size(), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
        }
        mesh.primitives.push_back(prim);
    }
    // Without textures nothing refers to the sampler, so it is left out of the file.
    if (m.textures.empty()) m.samplers.clear();
    m.meshes.push_back(mesh);
    // The mesh needs a node, and the node a scene, to be shown; each is the only one of its kind,
    // hence the index 0.
    tinygltf::Node node;
    node.mesh = 0;
    node.name = mesh.name;
    m.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes = {0};
    m.scenes.push_back(scene);
    m.defaultScene = 0;

    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    // The last two arguments turn pretty printing off and binary output on, which puts the buffer
    // inside the file.
    if (!writer.WriteGltfSceneToStream(&m, out, false, true)) {
        throw std::runtime_error("glTF serialisation failed");
    }
    return out.str();
}

}  // namespace modelgen
