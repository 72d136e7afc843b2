#include "platform/audio/audio_clip.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/vorbis.h"
#include "platform/audio/wav_decoder.h"
#include "platform/core/files_ahead.h"
#include "platform/core/log.h"
#include "platform/core/run_aside.h"

namespace mj {

// What the checks at load found out about an Ogg file.
struct AudioClip::OggStream {
    int channels = 0;
    int sampleRate = 0;
    size_t frames = 0;
};

namespace {

// Larger than any clip this game ships; a bigger file is taken as damaged
// rather than read whole into memory.
constexpr std::uintmax_t MAX_FILE_BYTES = 256u << 20;

std::optional<std::vector<std::uint8_t>> ReadBytes(const std::filesystem::path& file,
                                                   std::string& error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    if (size > MAX_FILE_BYTES) {
        error = "file is larger than " + std::to_string(MAX_FILE_BYTES) + " bytes";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(size);
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
        error = "cannot read the file";
        return std::nullopt;
    }
    return bytes;
}

// The decoder checks no page checksum while it decodes, so libogg's page
// reader goes over every page at load: a damaged page anywhere refuses the
// clip rather than playing as noise. Tells whether the end-of-stream page
// was found; a cut last page is not an error.
bool CheckOggPages(const std::vector<std::uint8_t>& bytes, bool& complete, std::string& error) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* into = ogg_sync_buffer(&sync, long(bytes.size()));
    bool ok = into != nullptr;
    if (ok) {
        std::copy(bytes.begin(), bytes.end(), into);
        ogg_sync_wrote(&sync, long(bytes.size()));
    } else {
        error = "cannot read its Ogg pages";
    }
    complete = false;
    ogg_page page;
    for (long at = 0; ok && !complete;) {
        const long n = ogg_sync_pageseek(&sync, &page);
        if (n == 0) break;  // what is left is no whole page
        if (n < 0) {
            error = at == 0 ? "not a readable Ogg Vorbis stream (no Ogg page at its start)"
                            : "no whole Ogg page at byte " + std::to_string(at) +
                                  " (damaged, or its checksum fails)";
            ok = false;
            break;
        }
        at += n;
        complete = ogg_page_eos(&page) != 0;
    }
    ogg_sync_clear(&sync);
    return ok;
}

// Frames decoded at one step of a decode: a few milliseconds of work, about
// a tenth of a second of sound.
constexpr size_t DECODE_BLOCK_FRAMES = 4096;

}  // namespace

AudioClip::AudioClip(PcmSound pcm)
    : channels_(pcm.channels),
      sampleRate_(pcm.sampleRate),
      frames_(channels_ > 0 ? pcm.samples.size() / size_t(channels_) : 0),
      samples_(std::move(pcm.samples)) {
    assert(channels_ >= 1 && channels_ <= 2 && "a clip is mono or stereo");
    assert(sampleRate_ > 0 && "a clip needs a positive sample rate");
    assert(samples_.size() % size_t(channels_) == 0 && "a clip holds whole frames");
}

AudioClip::AudioClip(std::vector<std::uint8_t> ogg, const OggStream& stream, std::string file)
    : channels_(stream.channels),
      sampleRate_(stream.sampleRate),
      frames_(stream.frames),
      file_(std::move(file)),
      encoded_(std::make_shared<const std::vector<std::uint8_t>>(std::move(ogg))),
      decoded_(false) {}

// Shares the clip's encoded bytes; the decoder opens at the first step.
class AudioClip::Decoding {
  public:
    explicit Decoding(const AudioClip& clip) : clip_(&clip), ogg_(clip.Encoded()) {}

    std::optional<bool> operator()() {
        const size_t channels = size_t(clip_->channels_);
        std::vector<std::int16_t>& samples = clip_->samples_;
        if (!vorbis_) {
            vorbis_.emplace(*ogg_);
            if (!*vorbis_) return Done(false);
            // The length was read from the pages at load, so the samples land
            // in place with no growing buffer; a longer stream is cut there.
            samples.resize(clip_->frames_ * channels);
        }
        const size_t want = std::min(DECODE_BLOCK_FRAMES, clip_->frames_ - done_);
        const int got = want == 0 ? 0
                                  : stb_vorbis_get_samples_short_interleaved(
                                        vorbis_->get(), int(channels),
                                        samples.data() + done_ * channels, int(want * channels));
        done_ += size_t(got);
        if (got > 0 && done_ < clip_->frames_) return std::nullopt;
        samples.resize(done_ * channels);
        return Done(true);
    }

  private:
    // The decoder and its hold on the file go as soon as the samples are in.
    bool Done(bool opened) {
        vorbis_.reset();
        ogg_.reset();
        return opened;
    }

    const AudioClip* clip_;
    std::shared_ptr<const std::vector<std::uint8_t>> ogg_;
    std::optional<Vorbis> vorbis_;
    size_t done_ = 0;  // frames in samples_ so far
};

bool AudioClip::IsDecoded() const {
    return decoded_;
}

void AudioClip::ReleaseSamples() {
    if (!encoded_ && !unread_) return;
    samples_ = {};
    decoded_ = false;
}

void AudioClip::LeaveInFile() {
    if (!encoded_ || file_.empty()) return;
    encoded_.reset();
    unread_ = true;
}

const std::vector<std::int16_t>& AudioClip::Samples() const {
    FinishDecode();
    return samples_;
}

void AudioClip::FinishDecode() const {
    if (decoded_) return;
    if (unread_ && !Encoded()) {
        decoded_ = true;  // no samples; the read back said why
        return;
    }
    Decoding decoding(*this);
    std::optional<bool> done;
    while (!(done = decoding())) {
    }
    const bool decoded = *done;
    decoded_ = true;
    if (!decoded)
        LogUndecodable();
    else if (const size_t got = samples_.size() / size_t(channels_); got < frames_)
        LogBreakOff(got);
}

std::string AudioClip::Name() const {
    return Path().empty() ? file_ : Path();
}

void AudioClip::LogUndecodable() const {
    Log("audio: clip " + Name() + " cannot be decoded (its Vorbis setup is unreadable)");
}

void AudioClip::LogBreakOff(size_t frames) const {
    Log("audio: clip " + Name() + " breaks off after " + std::to_string(frames) + " of " +
        std::to_string(frames_) + " frames; it plays what was read");
}

// What a file's checks found: an error, a WAV's samples, or an Ogg file's
// checked bytes. Made by CheckFile on any thread; logs nothing.
struct AudioClip::FileCheck {
    std::string error;  // empty when the file makes a clip
    std::optional<PcmSound> pcm;
    std::vector<std::uint8_t> ogg;
    OggStream stream;
    bool complete = true;  // false for an Ogg file without its end page
};

struct AudioClip::Ahead : FilesAhead<FileCheck> {};

AudioClip::Ahead& AudioClip::Checks() {
    static Ahead ahead;
    return ahead;
}

void AudioClip::CheckOgg(std::vector<std::uint8_t> bytes, FileCheck& out) {
    // Opening the decoder checks the headers and builds the setup tables; its
    // length comes from the last page whose checksum holds. The samples are
    // decoded later, at first use.
    if (!CheckOggPages(bytes, out.complete, out.error)) return;
    {
        int code = 0;
        stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &code, nullptr);
        if (!v) {
            out.error = code == VORBIS_invalid_setup
                            ? "its Vorbis setup is unreadable"
                            : "not a readable Ogg Vorbis stream (decoder error " +
                                  std::to_string(code) + ")";
            return;
        }
        const stb_vorbis_info info = stb_vorbis_get_info(v);
        out.stream = {info.channels, int(info.sample_rate), stb_vorbis_stream_length_in_samples(v)};
        stb_vorbis_close(v);
    }
    if (out.stream.channels > 2) {
        out.error =
            std::to_string(out.stream.channels) + " channels (only mono and stereo are read)";
        return;
    }
    if (out.stream.frames == 0) {
        out.error = "no audio after the headers";
        return;
    }
    out.ogg = std::move(bytes);
}

AudioClip::FileCheck AudioClip::CheckFile(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    for (auto& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    FileCheck out;
    std::error_code ec;
    // Whatever decoding throws (a length no memory holds) makes the clip missing.
    try {
        if (!std::filesystem::is_regular_file(file, ec)) {
            out.error = "no such file";
        } else if (ext != ".wav" && ext != ".ogg") {
            out.error = "unknown sound file type '" + ext + "'";
        } else if (auto bytes = ReadBytes(file, out.error); !bytes) {
            // error says why
        } else if (ext == ".wav") {
            out.pcm = DecodeWav(*bytes, out.error);
        } else {
            CheckOgg(std::move(*bytes), out);
        }
    } catch (const std::exception& e) {
        out = FileCheck{};
        out.error = e.what();
    }
    if (out.error.empty() && !out.pcm && out.ogg.empty()) out.error = "nothing to play";
    return out;
}

std::shared_ptr<const std::vector<std::uint8_t>> AudioClip::Encoded() const {
    if (!unread_) return encoded_;
    unread_ = false;
    FileCheck check = CheckFile(file_);
    if (check.error.empty() &&
        (check.ogg.empty() || check.stream.channels != channels_ ||
         check.stream.sampleRate != sampleRate_ || check.stream.frames != frames_))
        check.error = "it is no longer the file that was loaded";
    if (!check.error.empty()) {
        Log("audio: clip " + Name() + " cannot be read again from " + file_ + ": " + check.error +
            "; it stays silent");
        return nullptr;
    }
    encoded_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(check.ogg));
    return encoded_;
}

void AudioClip::CheckAhead(std::vector<std::filesystem::path> files) {
    Checks().Start(std::move(files), CheckFile);
}

void AudioClip::DropChecksAhead() {
    Checks().Drop();
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
    std::optional<FileCheck> ahead = Checks().Take(file);
    FileCheck check = ahead ? std::move(*ahead) : CheckFile(file);
    std::shared_ptr<AudioClip> clip;
    try {
        if (check.pcm) {
            clip = std::make_shared<AudioClip>(std::move(*check.pcm));
        } else if (check.error.empty()) {
            if (!check.complete)
                Log("audio: clip " + file.string() +
                    " has no end page (cut short?); it plays the " +
                    std::to_string(check.stream.frames) + " frames it holds");
            clip.reset(new AudioClip(std::move(check.ogg), check.stream, file.string()));
        }
    } catch (const std::exception& e) {
        clip = nullptr;
        check.error = e.what();
    }
    if (!clip) Log("audio: cannot load clip " + file.string() + ": " + check.error);
    return clip;
}

void RegisterAudioKinds(Resources& resources, std::function<bool()> leaveInFile) {
    resources.RegisterKind(AudioClip::KIND, {".ogg", ".wav"},
                           [leaveInFile = std::move(leaveInFile)](
                               const std::filesystem::path& file) -> std::shared_ptr<Asset> {
                               auto clip = AudioClip::LoadFile(file);
                               if (clip && leaveInFile && leaveInFile()) clip->LeaveInFile();
                               return clip;
                           });
}

}  // namespace mj
