// modelgen <source> <content-dir> <resource-path>
// Reads one shape source and writes <content-dir>/<resource-path>.glb. On any error the
// message names the source file and line, the exit status is 1 and an existing output
// file is left as it was.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "glb_writer.h"
#include "model_builder.h"
#include "source_file.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: modelgen <source> <content-dir> <resource-path>\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const std::string sourcePath = argv[1], resource = argv[3];
    const fs::path out = fs::path(argv[2]) / (resource + ".glb");
    try {
        std::ifstream in(sourcePath);
        if (!in) throw std::runtime_error(sourcePath + ": cannot read the shape source");
        modelgen::ModelSource src = modelgen::ParseSource(sourcePath, in);
        std::string bytes = modelgen::GlbBytes(modelgen::BuildModel(src), resource);
        fs::create_directories(out.parent_path());
        fs::path temp = out;
        temp += ".part";
        {
            std::ofstream file(temp, std::ios::binary | std::ios::trunc);
            file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!file) throw std::runtime_error(temp.string() + ": cannot write");
        }
        fs::rename(temp, out);
    } catch (const std::exception& e) {
        std::cerr << "modelgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
