// model_preview <content-dir> <manifest> <out.png>
// Draws every model of the manifest into one contact sheet with a small software
// rasteriser: each model twice, as the field camera sees it (from -z, above) and turned
// by 40 degrees, shaded by one light, textured where its picture already exists.
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

#include "model_reader.h"

namespace {

// Side of one square view in pixels. A model takes two cells side by side, 400 by 200 pixels.
constexpr int CELL = 200;

// An 8-bit RGBA image with its top row first. At picks the nearest pixel without filtering and
// needs a picture that has loaded.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    glm::vec4 At(glm::vec2 uv) const {
        // Keeps only the fraction so the texture repeats: 1.25 becomes 0.25 and -0.25 becomes
        // 0.75.
        float u = uv.x - std::floor(uv.x), v = uv.y - std::floor(uv.y);
        // The clamps catch the upper end: v = 0 gives y = h, one row past the image, and is pulled
        // back to h - 1.
        int x = std::clamp(static_cast<int>(u * w), 0, w - 1);
        int y = std::clamp(static_cast<int>((1 - v) * h), 0, h - 1);  // v grows upwards
        const unsigned char* p = &rgba[(y * w + x) * 4];
        return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    }
};

// Returns null when the picture cannot be loaded. The failure is cached too, as a Picture without
// pixels, so a missing file is tried only once. Returned pointers stay valid because the cache is
// static and owns each Picture on the heap.
const Picture* LoadPicture(const std::string& path) {
    static std::map<std::string, std::unique_ptr<Picture>> cache;
    auto& slot = cache[path];
    if (!slot) {
        slot = std::make_unique<Picture>();
        int n = 0;
        // Asking for 4 channels makes stb convert RGB or grey files, which is why At can step 4
        // bytes per pixel. The file's own channel count lands in n and is not needed.
        unsigned char* data = stbi_load(path.c_str(), &slot->w, &slot->h, &n, 4);
        if (data) {
            slot->rgba.assign(data, data + slot->w * slot->h * 4);
            stbi_image_free(data);
        }
    }
    return slot->rgba.empty() ? nullptr : slot.get();
}

// The output image with a depth value per pixel. Smaller z is nearer, and at equal depth the
// colour drawn first stays.
struct Sheet {
    int w, h;
    std::vector<unsigned char> rgb;
    std::vector<float> depth;
    void Put(int x, int y, float z, glm::vec3 c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        size_t i = static_cast<size_t>(y) * w + x;
        if (z >= depth[i]) return;
        depth[i] = z;
        for (int k = 0; k < 3; ++k)
            rgb[i * 3 + k] = static_cast<unsigned char>(std::clamp(c[k], 0.f, 1.f) * 255);
    }
};

// Draws one view into the cell whose top left pixel is cellX, cellY. Vertices are turned about the
// centre of the model's box and projected without perspective, then each triangle is filled pixel
// by pixel, with the sheet's depth values deciding what is in front.
void Draw(Sheet& s, const ReadModel& model, const std::string& glbDir, int cellX, int cellY,
          float yawDeg) {
    // Camera basis in a right-handed world: looking along +z from above, screen right is -x.
    float yaw = glm::radians(yawDeg), pitch = glm::radians(25.0f);
    glm::mat3 turn(glm::vec3(std::cos(yaw), 0, -std::sin(yaw)), glm::vec3(0, 1, 0),
                   glm::vec3(std::sin(yaw), 0, std::cos(yaw)));
    glm::vec3 fwd(0, -std::sin(pitch), std::cos(pitch));
    glm::vec3 right(-1, 0, 0);
    glm::vec3 up = glm::cross(fwd, right) * -1.0f;
    // Points from the model towards the light, which sits on the camera's side, above and to the
    // right on screen, since screen right is -x.
    glm::vec3 light = glm::normalize(-fwd + glm::vec3(-0.5f, 0.8f, 0));
    glm::vec3 centre = (model.lo + model.hi) * 0.5f;
    float radius = glm::length(model.hi - model.lo) * 0.5f;
    // The radius is half the box diagonal, so at any angle the model stays within 92 pixels of the
    // cell's centre, 8 short of the border. The lower limit avoids dividing by zero for a model
    // without extent.
    float scale = (CELL * 0.46f) / std::max(radius, 1e-3f);
    for (const ReadPrimitive& p : model.primitives) {
        const Picture* pic =
            p.textureUri.empty() ? nullptr : LoadPicture(glbDir + "/" + p.textureUri);
        std::vector<glm::vec3> scr(p.positions.size());
        std::vector<glm::vec3> nrm(p.positions.size());
        for (size_t i = 0; i < p.positions.size(); ++i) {
            glm::vec3 q = turn * (p.positions[i] - centre);
            // The matrix is a pure rotation, so normals need no inverse transpose and keep their
            // length.
            nrm[i] = turn * p.normals[i];
            // Image rows count downwards, hence the minus for y. The third component is the
            // distance along the view direction and serves as depth.
            scr[i] = glm::vec3(cellX + CELL / 2 + glm::dot(q, right) * scale,
                               cellY + CELL / 2 - glm::dot(q, up) * scale, glm::dot(q, fwd));
        }
        for (size_t t = 0; t + 2 < p.indices.size(); t += 3) {
            uint32_t i0 = p.indices[t], i1 = p.indices[t + 1], i2 = p.indices[t + 2];
            glm::vec3 a = scr[i0], b = scr[i1], c = scr[i2];
            // Twice the signed area. Its sign depends on the winding but cancels in the weights
            // below, so triangles of either winding are filled; those seen edge-on are skipped
            // before the division.
            float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            if (std::abs(area) < 1e-6f) continue;
            // Limiting the box to the cell keeps a triangle from spilling into the neighbouring
            // view.
            int x0 = std::max<int>(cellX, std::floor(std::min({a.x, b.x, c.x})));
            int x1 = std::min<int>(cellX + CELL - 1, std::ceil(std::max({a.x, b.x, c.x})));
            int y0 = std::max<int>(cellY, std::floor(std::min({a.y, b.y, c.y})));
            int y1 = std::min<int>(cellY + CELL - 1, std::ceil(std::max({a.y, b.y, c.y})));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    float px = x + 0.5f, py = y + 0.5f;
                    // The weights say how near the pixel centre is to each corner: at a itself w0
                    // is 1 and the others 0. A negative weight means the pixel lies outside the
                    // triangle.
                    float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                    float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                    float w2 = 1 - w0 - w1;
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    glm::vec3 n = glm::normalize(w0 * nrm[i0] + w1 * nrm[i1] + w2 * nrm[i2]);
                    glm::vec4 base = p.colour;
                    // Plain linear mixing of texture coordinates is exact here because the
                    // projection has no perspective.
                    if (pic) base *= pic->At(w0 * p.uvs[i0] + w1 * p.uvs[i1] + w2 * p.uvs[i2]);
                    // Uses the stored normals, not the winding, so a normal pointing into the
                    // solid shows up even if the triangle's corner order is right.
                    float facing = glm::dot(n, -fwd);
                    // A surface turned away from the light keeps 0.35 of its colour, one facing it
                    // squarely gets 1.0.
                    float lit = 0.35f + 0.65f * std::max(0.0f, glm::dot(n, light));
                    glm::vec3 colour = glm::vec3(base) * lit;
                    if (facing < 0) colour = glm::vec3(1, 0, 1);  // back faces show up magenta
                    s.Put(x, y, w0 * a.z + w1 * b.z + w2 * c.z, colour);
                }
            }
        }
    }
}

}  // namespace

// Exits with 2 for wrong arguments and 1 when the image cannot be written. Problems found in a
// model are only printed and do not change the exit code.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: model_preview <content-dir> <manifest> <out.png>\n";
        return 2;
    }
    std::string content = argv[1];
    std::vector<std::string> names;
    std::ifstream manifest(argv[2]);
    std::string line;
    while (std::getline(manifest, line)) {
        std::istringstream words(line);
        std::string kind, path;
        if (words >> kind >> path && kind == "model") names.push_back(path);
    }
    const int cols = 4;  // two views each
    // Rounds up: 9 models give (9 + 3) / 4 = 3 rows.
    int rows = (static_cast<int>(names.size()) + cols - 1) / cols;
    Sheet s{cols * 2 * CELL, rows * CELL, {}, {}};
    s.rgb.assign(static_cast<size_t>(s.w) * s.h * 3, 0);
    // Farther than any model reaches, so the first surface drawn at a pixel replaces the
    // background.
    s.depth.assign(static_cast<size_t>(s.w) * s.h, 1e30f);
    for (int y = 0; y < s.h; ++y) {
        for (int x = 0; x < s.w; ++x) {
            // Alternating greys make the cell borders visible; they leave the depth untouched.
            bool odd = ((x / CELL) + (y / CELL)) % 2;
            for (int k = 0; k < 3; ++k) s.rgb[(y * s.w + x) * 3 + k] = odd ? 70 : 90;
        }
    }
    for (size_t i = 0; i < names.size(); ++i) {
        std::string path = content + "/" + names[i] + ".glb";
        ReadModel m = ReadGlb(path);
        for (const std::string& p : m.problems) std::cerr << path << ": " << p << "\n";
        // Model 5 falls in column 1, row 1, so its first view starts at x = 400, y = 200.
        int cx = static_cast<int>(i % cols) * 2 * CELL, cy = static_cast<int>(i / cols) * CELL;
        // Texture URIs are relative to the .glb, so its folder is passed along for resolving them.
        std::string dir = path.substr(0, path.rfind('/'));
        Draw(s, m, dir, cx, cy, 0);
        Draw(s, m, dir, cx + CELL, cy, 40);
        std::cout << "cell " << i % cols << "," << i / cols << ": " << names[i] << "\n";
    }
    if (!stbi_write_png(argv[3], s.w, s.h, 3, s.rgb.data(), s.w * 3)) {
        std::cerr << "cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
