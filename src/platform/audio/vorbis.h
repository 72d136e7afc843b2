#pragma once
// An open Vorbis decoder over the bytes of an Ogg file, closed with it. The
// bytes must outlive it: the decoder reads them in place. For the audio
// module's own files only.
#include <cstdint>
#include <memory>
#include <vector>

// The decoder itself is compiled into the system's stb library.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace mj {

class Vorbis {
  public:
    explicit Vorbis(const std::vector<std::uint8_t>& bytes)
        : v_(stb_vorbis_open_memory(bytes.data(), int(bytes.size()), nullptr, nullptr)) {}
    stb_vorbis* get() const { return v_.get(); }
    explicit operator bool() const { return v_ != nullptr; }

  private:
    struct Close {
        void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
    };
    std::unique_ptr<stb_vorbis, Close> v_;
};

}  // namespace mj
