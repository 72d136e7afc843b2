// Every model the manifest lists exists, reads back as well-formed glTF, has the
// documented size, and the letters are closed solids facing outwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "model_reader.h"
#include "test_paths.h"

namespace fs = std::filesystem;

// Returns the paths of one kind in file order, duplicates included. A file that cannot be opened
// gives an empty list, not an error. It stands outside the unnamed namespace because the generator
// tests call it too.
std::vector<std::string> ManifestEntries(const std::string& file, const std::string& kind) {
    std::vector<std::string> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // Cuts off a comment: "model models/moji/A # letter" yields models/moji/A. A line left
        // blank fails the extraction below and is skipped.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string k, path;
        if (words >> k >> path && k == kind) out.push_back(path);
    }
    return out;
}

namespace {

std::vector<std::string> Models() {
    return ManifestEntries(MANIFEST_DIR + "/models.txt", "model");
}

// Compares both ways, so a source missing from the manifest fails as surely as an entry without a
// source. Being sets, they do not reveal an entry listed twice.
TEST(ContentModels, ManifestMatchesTheSources) {
    std::set<std::string> sources, listed;
    for (const auto& e : fs::recursive_directory_iterator(SOURCE_DIR)) {
        if (e.path().extension() != ".shape") continue;
        // Turns goal/goal0.shape into "models/goal/goal0"; generic_string keeps forward slashes on
        // every platform.
        fs::path rel = fs::relative(e.path(), SOURCE_DIR).replace_extension();
        sources.insert("models/" + rel.generic_string());
    }
    for (const std::string& m : Models()) listed.insert(m);
    EXPECT_EQ(sources, listed);
}

TEST(ContentModels, EveryEntryLoadsWithSoundAccessorsAndUnitNormals) {
    size_t total = 0;
    for (const std::string& name : Models()) {
        SCOPED_TRACE(name);
        std::string path = CONTENT_DIR + "/" + name + ".glb";
        // Has to abort the test, because file_size throws for a missing file.
        ASSERT_TRUE(fs::exists(path));
        total += fs::file_size(path);
        ReadModel m = ReadGlb(path);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(m.problems.empty()) << m.problems.front();
        for (const ReadPrimitive& p : m.primitives) {
            for (const glm::vec3& n : p.normals) {
                ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f) << p.materialName;
            }
        }
    }
    EXPECT_LE(total, 1536u * 1024u);  // the whole set stays light to ship and load
}

// Textured materials point at a picture in the content output by a relative path,
// and that picture is one the game ships.
TEST(ContentModels, TexturesAreRelativePathsToShippedPictures) {
    std::string pictures = MANIFEST_DIR + "/pictures.txt";
    std::vector<std::string> shipped = ManifestEntries(pictures, "texture");
    for (const std::string& name : Models()) {
        SCOPED_TRACE(name);
        ReadModel m = ReadGlb(CONTENT_DIR + "/" + name + ".glb");
        for (const ReadPrimitive& p : m.primitives) {
            if (p.textureUri.empty()) continue;
            // Resolved as text without touching the disk: for models/field/ground,
            // "../../Texture/field.png" becomes "Texture/field.png", and without its extension it
            // has the form used in the manifest.
            fs::path resolved = (fs::path(name).parent_path() / p.textureUri).lexically_normal();
            std::string resource = resolved.replace_extension().generic_string();
            EXPECT_EQ(p.textureUri.substr(p.textureUri.size() - 4), ".png");
            EXPECT_EQ(resource.rfind("Texture/", 0), 0u) << p.textureUri;
            // Without a pictures manifest the shipped list is empty and every texture would fail,
            // so membership is tested only when the file exists.
            if (fs::exists(pictures)) {
                EXPECT_NE(std::find(shipped.begin(), shipped.end(), resource), shipped.end())
                    << resource << " is not in the pictures manifest";
            }
        }
    }
}

// Expected corners of a model's bounding box. The tolerance applies to each coordinate separately,
// not to the overall size.
struct Size {
    const char* name;
    glm::vec3 lo, hi;
    float tolerance;
};

// The sizes content/models/README.md documents. Exact ones get a tight tolerance.
const Size SIZES[] = {
    {"models/moji/A", {-0.8f, -0.8f, -0.25f}, {0.8f, 0.8f, 0.25f}, 0.35f},
    {"models/moji/te", {-0.8f, -0.8f, -0.25f}, {0.8f, 0.8f, 0.25f}, 0.35f},
    {"models/goal/goal0", {-1.55f, -1.18f, -1.1f}, {1.55f, 2.55f, 1.06f}, 0.02f},
    {"models/goal/shadow", {-1.8f, 0, -1.8f}, {1.8f, 0, 1.8f}, 0.01f},
    {"models/field/ground", {-40, 0, -40}, {40, 0, 40}, 0.05f},
    {"models/field/horizon", {-45, 0, -45}, {45, 30, 45}, 0.05f},
    {"models/gauge/column", {-0.3f, -1, -0.3f}, {0.3f, 6, 0.3f}, 0.001f},
    {"models/gauge/bit", {-0.45f, -0.25f, -0.45f}, {0.45f, 0.25f, 0.45f}, 0.001f},
    {"models/gauge/top", {-1.15f, 0, -0.16f}, {1.15f, 1.6f, 0.15f}, 0.001f},
    {"models/clock/body", {-2.2f, -1.2f, -0.2f}, {2.2f, 1.2f, 0.2f}, 0.001f},
    {"models/clock/digit", {-0.375f, -0.5f, 0}, {0.375f, 0.5f, 0}, 0.001f},
    {"models/clock/label", {-1, -0.25f, 0}, {1, 0.25f, 0}, 0.001f},
    {"models/effect/ring", {-1, -0.03f, -1}, {1, 0.03f, 1}, 0.001f},
    {"models/prize/Bear", {-0.8f, 0, -0.7f}, {0.8f, 2.15f, 0.5f}, 0.1f},
    {"models/prize/JPY", {-1.26f, 0, -0.05f}, {1.26f, 1.5f, 0.1f}, 0.05f},
    {"models/prize/mystery_box", {-0.82f, 0, -0.82f}, {0.82f, 2.05f, 0.82f}, 0.02f},
};

// Compares both corners on each axis, so a model of the right size that is shifted off its place
// fails as well.
TEST(ContentModels, BoundingBoxesHaveTheDocumentedSize) {
    for (const Size& s : SIZES) {
        SCOPED_TRACE(s.name);
        ReadModel m = ReadGlb(CONTENT_DIR + "/" + s.name + ".glb");
        ASSERT_TRUE(m.problems.empty());
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m.lo[k], s.lo[k], s.tolerance) << "axis " << k;
            EXPECT_NEAR(m.hi[k], s.hi[k], s.tolerance) << "axis " << k;
        }
    }
}

// Prizes and the mystery box stand where the prize manager puts them: base on y 0.
TEST(ContentModels, PrizesStandOnTheirOrigin) {
    for (const std::string& name : Models()) {
        if (name.rfind("models/prize/", 0) != 0) continue;
        SCOPED_TRACE(name);
        ReadModel m = ReadGlb(CONTENT_DIR + "/" + name + ".glb");
        // Comes first because a model that could not be read still has its starting box, with lo.y
        // at 1e30.
        ASSERT_TRUE(m.problems.empty());
        EXPECT_NEAR(m.lo.y, 0.0f, 0.01f);
    }
}

// The difference of the two bounds gives the size, their sum twice the centre: -0.8 and 0.8 give
// height 1.6 and centre 0. Width is left open because it varies from letter to letter.
TEST(ContentModels, LettersAreCentredAndExactlyTheirHeightAndDepth) {
    for (const char* letter : {"A", "B", "C", "te", "ri", "su"}) {
        SCOPED_TRACE(letter);
        ReadModel m = ReadGlb(CONTENT_DIR + "/models/moji/" + letter + ".glb");
        ASSERT_TRUE(m.problems.empty());
        EXPECT_NEAR(m.hi.y - m.lo.y, 1.6f, 1e-4f);
        EXPECT_NEAR(m.hi.z - m.lo.z, 0.5f, 1e-4f);
        EXPECT_NEAR(m.hi.y + m.lo.y, 0.0f, 1e-4f);
        EXPECT_NEAR(m.hi.x + m.lo.x, 0.0f, 1e-4f);
    }
}

// Welds corners by position: every edge of a closed surface is used exactly twice,
// once in each direction, and the enclosed volume is positive when faces point out.
TEST(ContentModels, LettersAreClosedOutwardFacingSolids) {
    for (const char* letter : {"A", "B", "C", "te", "ri", "su"}) {
        SCOPED_TRACE(letter);
        ReadModel m = ReadGlb(CONTENT_DIR + "/models/moji/" + letter + ".glb");
        ASSERT_EQ(m.primitives.size(), 1u);
        const ReadPrimitive& p = m.primitives[0];
        // Corners are repeated in the file where normals or texture coordinates differ, so by raw
        // index a closed solid would look torn. Positions are matched exactly, without tolerance.
        std::map<std::tuple<float, float, float>, int> weld;
        std::vector<int> id;
        for (const glm::vec3& v : p.positions) {
            // emplace returns the existing entry for a known position; a new one gets the map's
            // size before insertion, so ids run 0, 1, 2 and on.
            id.push_back(weld.emplace(std::make_tuple(v.x, v.y, v.z), weld.size()).first->second);
        }
        std::map<std::pair<int, int>, int> directed;
        double volume = 0;
        for (size_t t = 0; t < p.indices.size(); t += 3) {
            int c[3] = {id[p.indices[t]], id[p.indices[t + 1]], id[p.indices[t + 2]]};
            // Counts the three edges in winding order, the last one leading from the third corner
            // back to the first.
            for (int k = 0; k < 3; ++k) ++directed[{c[k], c[(k + 1) % 3]}];
            const glm::vec3& a = p.positions[p.indices[t]];
            const glm::vec3& b = p.positions[p.indices[t + 1]];
            const glm::vec3& d = p.positions[p.indices[t + 2]];
            // Signed volume of the tetrahedron between the triangle and the origin: corners
            // (1,0,0), (0,1,0), (0,0,1) give +1/6, and swapping two of them gives -1/6. Over a
            // closed surface the parts outside the solid cancel.
            volume += glm::dot(glm::dvec3(a), glm::cross(glm::dvec3(b), glm::dvec3(d))) / 6.0;
        }
        int open = 0;
        for (const auto& [edge, count] : directed) {
            auto back = directed.find({edge.second, edge.first});
            // An edge without a partner marks a hole; one used twice in the same direction marks a
            // flipped or doubled triangle.
            if (count != 1 || back == directed.end() || back->second != 1) ++open;
        }
        EXPECT_EQ(open, 0);
        // Needed besides the edge test, which a solid turned completely inside out would pass; its
        // volume would be negative.
        EXPECT_GT(volume, 0.1);
    }
}

// Checks that the texture coordinates of the named material start at 0,0 and reach exactly the
// given span; a span of 0.5 by 0.5 covers one cell of a two by two atlas.
TEST(ContentModels, AtlasQuadsSpanOneCellFromTheOrigin) {
    struct Cell {
        const char* name;
        const char* material;
        glm::vec2 span;
    } cells[] = {
        {"models/gauge/top", "level", {0.5f, 0.328125f}},
        {"models/clock/digit", "digit", {0.25f, 0.332f}},
        {"models/clock/label", "label", {1, 1}},
        {"models/goal/goal2", "sign", {0.5f, 0.5f}},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.name);
        ReadModel m = ReadGlb(CONTENT_DIR + "/" + c.name + ".glb");
        bool found = false;
        for (const ReadPrimitive& p : m.primitives) {
            if (p.materialName != c.material) continue;
            found = true;
            // Starts inverted so the first coordinate replaces both; a primitive without any would
            // keep these values and fail below.
            glm::vec2 lo(1e9f), hi(-1e9f);
            for (const glm::vec2& uv : p.uvs) {
                lo = glm::min(lo, uv);
                hi = glm::max(hi, uv);
            }
            EXPECT_NEAR(lo.x, 0, 1e-6f);
            EXPECT_NEAR(lo.y, 0, 1e-6f);
            EXPECT_NEAR(hi.x, c.span.x, 1e-6f);
            EXPECT_NEAR(hi.y, c.span.y, 1e-6f);
        }
        // Without this a renamed material would skip the checks above and let the test pass.
        EXPECT_TRUE(found);
    }
}

}  // namespace
