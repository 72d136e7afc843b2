/*
 * Checks that glTF models written to disk come back as meshes with the right vertices, materials
 * and textures, and that damaged or absent input gives a null result plus a log line. One small
 * model is built in memory, written as a .glb into a per-test folder and read back through the
 * loader or the resource registry. Some tests first change the model, its bytes or the texture
 * beside it. Log lines are captured by a sink, so a test can search them for the expected message.
 * The macros have to come before tiny_gltf.h, because they switch off parts of its image handling
 * at include time.
 */
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include "platform/render/mesh.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <tiny_gltf.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/render_kinds.h"
#include "platform/render/texture.h"

namespace mj {
namespace {

// Appends raw floats or ints to the buffer and describes them with an accessor.
template <class T>
int AddAccessor(tinygltf::Model& m, const std::vector<T>& values, int type, int componentType,
                int target) {
    // Buffer 0 must already exist. Padding to a multiple of 4 keeps the new view aligned for
    // floats, whatever length the last one had.
    auto& bytes = m.buffers[0].data;
    while (bytes.size() % 4) bytes.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    // Taken after the padding and before the resize, so it marks where the new values begin.
    view.byteOffset = bytes.size();
    view.byteLength = values.size() * sizeof(T);
    view.target = target;
    bytes.resize(bytes.size() + view.byteLength);
    std::memcpy(bytes.data() + view.byteOffset, values.data(), view.byteLength);
    m.bufferViews.push_back(view);
    tinygltf::Accessor a;
    a.bufferView = static_cast<int>(m.bufferViews.size()) - 1;
    a.componentType = componentType;
    a.type = type;
    // An accessor counts whole elements, not scalars: 9 floats as VEC3 give 3, and 6 floats as
    // VEC2 also give 3.
    a.count = values.size() / tinygltf::GetNumComponentsInType(type);
    m.accessors.push_back(a);
    return static_cast<int>(m.accessors.size()) - 1;
}

// Two triangles as two primitives, under a node moved by (10, 0, 0): the
// first red by factor, the second textured with "tex.png" beside the file.
tinygltf::Model TwoPrimitiveModel() {
    tinygltf::Model m;
    m.buffers.resize(1);
    const std::vector<float> pos = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::vector<float> nor = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    const std::vector<float> uv = {0, 0, 1, 0, 0, 1};
    const std::vector<uint16_t> idx = {0, 1, 2};
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.attributes["POSITION"] = AddAccessor(
        m, pos, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER);
    p.attributes["NORMAL"] = AddAccessor(m, nor, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                         TINYGLTF_TARGET_ARRAY_BUFFER);
    p.attributes["TEXCOORD_0"] = AddAccessor(
        m, uv, TINYGLTF_TYPE_VEC2, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TARGET_ARRAY_BUFFER);
    // The fourth accessor added, so it and its view both have index 3, after positions, normals
    // and UVs. The damaged-file test relies on this order when it edits accessor 0 and view 3.
    p.indices = AddAccessor(m, idx, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                            TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    // glTF requires min and max on position accessors. They are in mesh space, before the node's
    // translation.
    m.accessors[p.attributes["POSITION"]].minValues = {0, 0, 0};
    m.accessors[p.attributes["POSITION"]].maxValues = {1, 1, 0};

    tinygltf::Material red;
    red.pbrMetallicRoughness.baseColorFactor = {1.0, 0.0, 0.0, 1.0};
    tinygltf::Material textured;
    textured.pbrMetallicRoughness.baseColorTexture.index = 0;
    textured.alphaMode = "BLEND";
    red.name = "frame";
    textured.name = "main";
    m.materials = {red, textured};
    tinygltf::Image image;
    // The image is only referenced by name; a test that wants it to load has to write tex.png next
    // to the model.
    image.uri = "tex.png";
    m.images.push_back(image);
    tinygltf::Texture texture;
    texture.source = 0;
    m.textures.push_back(texture);

    tinygltf::Mesh mesh;
    // push_back copies p, so the same primitive can be reused with another material. Both copies
    // share the same accessors and thus the same triangle.
    p.material = 0;
    mesh.primitives.push_back(p);
    p.material = 1;
    mesh.primitives.push_back(p);
    m.meshes.push_back(mesh);
    tinygltf::Node node;
    node.mesh = 0;
    node.translation = {10.0, 0.0, 0.0};
    m.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes = {0};
    m.scenes.push_back(scene);
    m.defaultScene = 0;
    m.asset.version = "2.0";
    return m;
}

// Gives each test its own folder and log capture, and undoes both afterwards.
class MeshFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Test name and process id together keep tests that run in parallel from sharing a folder.
        dir = std::filesystem::temp_directory_path() /
              ("mj_mesh_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "models");
        sink = AddLogSink([this](std::string_view line) { log.emplace_back(line); });
        SetLogToStderr(false);
    }
    void TearDown() override {
        // The sink's lambda holds this, so it has to be removed before the fixture is destroyed.
        RemoveLogSink(sink);
        SetLogToStderr(true);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path WriteModel(const tinygltf::Model& m, const std::string& name) {
        const auto file = dir / "models" / name;
        tinygltf::TinyGLTF gltf;
        // The flags leave images as external references, embed the buffer, skip pretty printing
        // and write binary glTF. The compact JSON matters to the damaged-file test, which searches
        // for a key with no space after its colon.
        EXPECT_TRUE(gltf.WriteGltfSceneToFile(&m, file.string(), false, true, false, true));
        return file;
    }
    // A 1×2 picture: red on top, blue below.
    void WritePng(const std::filesystem::path& file) {
        const uint8_t rgba[] = {255, 0, 0, 255, 0, 0, 255, 128};
        // The stride is 4 bytes, one RGBA pixel per row. A failed ASSERT here leaves only this
        // helper, and the calling test goes on.
        ASSERT_TRUE(stbi_write_png(file.c_str(), 1, 2, 4, rgba, 4));
    }
    bool Logged(const std::string& needle) const {
        for (auto& l : log)
            if (l.find(needle) != std::string::npos) return true;
        return false;
    }
    std::filesystem::path dir;
    std::vector<std::string> log;
    int sink = 0;
};

TEST_F(MeshFileTest, ReadsPrimitivesMaterialsAndBakesTheNode) {
    WritePng(dir / "models" / "tex.png");
    auto mesh = LoadMeshFile(WriteModel(TwoPrimitiveModel(), "two.glb"));
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->Primitives().size(), 2u);
    const auto& first = mesh->Primitives()[0];
    ASSERT_EQ(first.vertices.size(), 3u);
    EXPECT_EQ(first.indices, (std::vector<uint32_t>{0, 1, 2}));
    // Vertex 1 is stored at (1, 0, 0) and the node adds (10, 0, 0). The normal below stays as
    // stored, since a translation doesn't turn it.
    EXPECT_EQ(first.vertices[1].position, glm::vec3(11, 0, 0));
    EXPECT_EQ(first.vertices[1].normal, glm::vec3(0, 0, 1));
    // Stored UVs are kept as they are: this project's models already use v up.
    EXPECT_EQ(first.vertices[2].uv, glm::vec2(0, 1));
    EXPECT_EQ(first.material.color, glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(first.material.mainTexture);
    EXPECT_FALSE(first.material.transparent);

    // Primitives are looked up by material name, with -1 for a name that isn't there.
    EXPECT_EQ(mesh->PrimitiveIndex("main"), 1);
    EXPECT_EQ(mesh->PrimitiveIndex("frame"), 0);
    EXPECT_EQ(mesh->PrimitiveIndex("absent"), -1);
    const auto& second = mesh->Primitives()[1];
    EXPECT_TRUE(second.material.transparent);
    ASSERT_TRUE(second.material.mainTexture);
    const Texture& t = *second.material.mainTexture;
    EXPECT_EQ(t.Width(), 1);
    EXPECT_EQ(t.Height(), 2);
    EXPECT_TRUE(t.HasAlpha());
    // Bottom row first: the blue pixel, then the red one.
    EXPECT_EQ(t.Pixels(), (std::vector<uint8_t>{0, 0, 255, 128, 255, 0, 0, 255}));
    EXPECT_EQ(mesh->GetBounds().min, glm::vec3(10, 0, 0));
    EXPECT_EQ(mesh->GetBounds().max, glm::vec3(11, 1, 0));
    // The message is evaluated only if the check fails, so front() isn't called on an empty log.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(MeshFileTest, MissingTextureKeepsTheMeshAndSaysSo) {
    auto mesh = LoadMeshFile(WriteModel(TwoPrimitiveModel(), "untextured.glb"));
    ASSERT_TRUE(mesh);
    EXPECT_FALSE(mesh->Primitives()[1].material.mainTexture);
    EXPECT_TRUE(Logged("tex.png")) << "no log line names the missing texture";
}

TEST_F(MeshFileTest, TextureThatIsAFolderKeepsTheMeshAndSaysSo) {
    // A folder takes the texture's name, so the path exists but can't be read as an image.
    std::filesystem::create_directories(dir / "models" / "tex.png");
    auto mesh = LoadMeshFile(WriteModel(TwoPrimitiveModel(), "folder_texture.glb"));
    ASSERT_TRUE(mesh);
    EXPECT_FALSE(mesh->Primitives()[1].material.mainTexture);
    EXPECT_TRUE(Logged((dir / "models" / "tex.png").string() + ": not a file"))
        << (log.empty() ? "no log line" : log.front());
}

TEST_F(MeshFileTest, DamagedFilesGiveNoneAndALogLine) {
    const auto good = WriteModel(TwoPrimitiveModel(), "good.glb");
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    tinygltf::Model overrun = TwoPrimitiveModel();
    // 1000 positions of 12 bytes need 12000 bytes, while the whole buffer holds about a hundred.
    overrun.accessors[0].count = 1000;  // more vertices than the buffer holds
    tinygltf::Model badIndex = TwoPrimitiveModel();
    // Overwrites the low byte of the first 16-bit index, turning 0, 1, 2 into 7, 1, 2.
    badIndex.buffers[0].data[badIndex.bufferViews[3].byteOffset] = 7;  // index 7 of 3 vertices

    // The first buffer declares no bytes while its views still point into it.
    std::string emptyBuffer = bytes;
    const size_t buffers = emptyBuffer.find("\"buffers\"");
    ASSERT_NE(buffers, std::string::npos);
    // Buffer views have a byteLength too, so the search starts at the buffers key. The 13 skips
    // the quoted key and its colon, landing on the first digit.
    const size_t length = emptyBuffer.find("\"byteLength\":", buffers) + 13;
    const size_t digits = emptyBuffer.find_first_not_of("0123456789", length) - length;
    // Padding with spaces keeps the JSON the same size, so the chunk lengths in the .glb stay
    // correct and only the declared buffer length is wrong. A value of 102 would become a 0 and
    // two spaces.
    emptyBuffer.replace(length, digits, "0" + std::string(digits - 1, ' '));

    struct Case {
        const char* name;
        std::string content;  // written as is, unless empty
        const tinygltf::Model* model;
    };
    const Case cases[] = {
        {"garbage.glb", "this is not a model at all", nullptr},
        {"empty_buffer.glb", emptyBuffer, nullptr},
        {"truncated.glb", bytes.substr(0, bytes.size() / 2), nullptr},
        {"header_only.glb", bytes.substr(0, 12), nullptr},
        {"overrun.glb", "", &overrun},
        {"bad_index.glb", "", &badIndex},
    };
    for (const auto& c : cases) {
        // Without this, a line from an earlier case could satisfy the check.
        log.clear();
        std::filesystem::path file = dir / "models" / c.name;
        if (c.model) {
            file = WriteModel(*c.model, c.name);
        } else {
            // The temporary stream closes at the end of this statement, so the bytes are on disk
            // before the load.
            std::ofstream(file, std::ios::binary) << c.content;
        }
        EXPECT_FALSE(LoadMeshFile(file)) << c.name;
        EXPECT_TRUE(Logged(std::string("mesh: cannot load ") + file.string())) << c.name;
    }
    log.clear();
    EXPECT_FALSE(LoadMeshFile(dir / "models" / "absent.glb"));
    EXPECT_TRUE(Logged("absent.glb"));
}

TEST_F(MeshFileTest, ResourcesLoadEveryRenderKindByPath) {
    WritePng(dir / "models" / "tex.png");
    WriteModel(TwoPrimitiveModel(), "two.glb");
    // A PNG signature with no image data after it, so the file looks like a PNG but can't be
    // decoded.
    std::ofstream(dir / "broken.png", std::ios::binary) << "\x89PNG\r\n\x1a\n truncated";
    Resources res(dir);
    RegisterRenderKinds(res);

    // Resource paths are relative to the root given to Resources and leave out the extension.
    auto mesh = res.Load<Mesh>("models/two");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->Path(), "models/two");
    EXPECT_TRUE(res.LoadKind("model", "models/two"));

    auto picture = res.Load<Picture>("models/tex");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->WrapMode(), Texture::Wrap::ClampToEdge);
    // The same path was just loaded as a Picture, yet this must give a texture with its own wrap
    // mode: Repeat here, ClampToEdge there.
    auto texture = res.Load<Texture>("models/tex");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->WrapMode(), Texture::Wrap::Repeat);
    EXPECT_EQ(texture->Height(), 2);

    EXPECT_FALSE(res.Load<Picture>("broken"));
    EXPECT_TRUE(Logged("picture: cannot load " + (dir / "broken.png").string()));
}

}  // namespace
}  // namespace mj
