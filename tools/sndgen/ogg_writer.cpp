/*
 * Encodes a clip as Ogg Vorbis into a ".part" file next to the target and renames it once it is
 * closed. Samples are split by channel into libvorbis buffers, Drain turns finished blocks into
 * packets and then pages, and OggFile writes the pages. The three header packets must come first
 * and a zero-length write must end the audio. Any exception removes the partial file and is passed
 * on.
 */
#include "ogg_writer.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace sndgen {

namespace {

// Any constant works; it only has to be the same on every run.
constexpr int STREAM_SERIAL = 0x6d6f6a69;
constexpr int BLOCK_FRAMES = 1024;

// Turns failed opens, short writes and failed closes into exceptions. Call Close on success, since
// buffered data may reach the disk only then; the destructor ignores errors and serves the
// unwinding path.
class OggFile {
  public:
    explicit OggFile(const std::string& path) : path(path), file(std::fopen(path.c_str(), "wb")) {
        if (!file) throw std::runtime_error("cannot write " + path);
    }
    ~OggFile() {
        if (file) std::fclose(file);
    }
    void Write(const ogg_page& page) {
        if (std::fwrite(page.header, 1, page.header_len, file) != size_t(page.header_len) ||
            std::fwrite(page.body, 1, page.body_len, file) != size_t(page.body_len)) {
            throw std::runtime_error("write failed: " + path);
        }
    }
    void Close() {
        int rc = std::fclose(file);
        // Cleared before the throw so the destructor does not close the handle a second time.
        file = nullptr;
        if (rc != 0) throw std::runtime_error("write failed: " + path);
    }

  private:
    std::string path;
    std::FILE* file;
};

// Owns the libvorbis/libogg state for one encode.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Set once dsp and block are initialised; the destructor must not clear them when the encoder
    // setup was refused.
    bool dspReady = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
        ogg_stream_init(&stream, STREAM_SERIAL);
    }
    ~Encoder() {
        ogg_stream_clear(&stream);
        if (dspReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

// Moves each block that is ready through analysis and bitrate management into packets, and writes
// the pages those fill. A partly filled page stays in the stream for the next call.
void Drain(Encoder& enc, OggFile& out) {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&enc.dsp, &enc.block) == 1) {
        vorbis_analysis(&enc.block, nullptr);
        vorbis_bitrate_addblock(&enc.block);
        while (vorbis_bitrate_flushpacket(&enc.dsp, &packet)) {
            ogg_stream_packetin(&enc.stream, &packet);
            ogg_page page;
            while (ogg_stream_pageout(&enc.stream, &page)) out.Write(page);
        }
    }
}

}  // namespace

void WriteOgg(const Audio& audio, float quality, const std::string& path) {
    if (audio.channels < 1 || audio.channels > 2 || audio.rate <= 0) {
        throw std::runtime_error("unsupported format for " + path);
    }
    std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    std::string partial = path + ".part";
    try {
        Encoder enc;
        if (vorbis_encode_init_vbr(&enc.info, audio.channels, audio.rate, quality) != 0) {
            throw std::runtime_error("vorbis refuses rate " + std::to_string(audio.rate) +
                                     " / quality " + std::to_string(quality) + " for " + path);
        }
        vorbis_analysis_init(&enc.dsp, &enc.info);
        vorbis_block_init(&enc.dsp, &enc.block);
        enc.dspReady = true;

        // Lives inside the try block, so the file is closed before the handler removes it.
        OggFile out(partial);
        ogg_packet header, commentPacket, codebooks;
        vorbis_analysis_headerout(&enc.dsp, &enc.comment, &header, &commentPacket, &codebooks);
        ogg_stream_packetin(&enc.stream, &header);
        ogg_stream_packetin(&enc.stream, &commentPacket);
        ogg_stream_packetin(&enc.stream, &codebooks);
        // Flushing instead of waiting for full pages makes the audio start on a fresh page, as the
        // Vorbis mapping for Ogg requires.
        ogg_page page;
        while (ogg_stream_flush(&enc.stream, &page)) out.Write(page);

        size_t frames = audio.Frames();
        for (size_t start = 0; start < frames; start += BLOCK_FRAMES) {
            // The last block may be short: 2500 frames go in as 1024, 1024 and 452.
            int n = int(std::min<size_t>(BLOCK_FRAMES, frames - start));
            float** buffer = vorbis_analysis_buffer(&enc.dsp, n);
            for (int f = 0; f < n; ++f) {
                for (int c = 0; c < audio.channels; ++c) {
                    buffer[c][f] = audio.samples[(start + f) * audio.channels + c];
                }
            }
            vorbis_analysis_wrote(&enc.dsp, n);
            Drain(enc, out);
        }
        // Zero frames tells libvorbis the input has ended, so the next Drain gets the remaining
        // blocks.
        vorbis_analysis_wrote(&enc.dsp, 0);
        Drain(enc, out);
        while (ogg_stream_flush(&enc.stream, &page)) out.Write(page);
        out.Close();
        std::filesystem::rename(partial, path);
    } catch (...) {
        std::error_code ignored;
        // The error_code overload does not throw on a failed removal, so the original exception
        // survives.
        std::filesystem::remove(partial, ignored);
        throw;
    }
}

}  // namespace sndgen
