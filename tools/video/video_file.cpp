#include "video_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

#include "vp9_repeat.h"

struct VideoFile {
    VideoFormat format = VideoFormat::webm;
    AVFormatContext* container = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;  // what the encoder gets: YUV 4:2:0, or the indices for GIF
    PixelMap map;              // the game's pixels to the video's
    AVPacket* packet = nullptr;
    bool headerWritten = false;
    int64_t pts = 0;
    uint64_t frames = 0;   // sent to the encoder or written as a repeat
    uint64_t coded = 0;    // the encoder's packets received
    uint64_t encoded = 0;  // frames sent to the encoder
    // WebM: the reference slot that holds the frame last shown, for ticks that repeat it.
    Vp9Slots slots;
    const char* encoderName = "";
    AVRational rate{};
    // GIF: the colours the running encoder was started with, and whether the next packet
    // carries a file header to drop (that of an encoder started again mid-file).
    uint32_t encoderColours[256] = {};
    bool dropHeader = false;
    int64_t lastGifPts = -1;
    bool gifSkippedChange = false;  // a tick left out showed a picture not yet written
    // Packets made before the file's header is written: the header names the frame rate, and
    // a run starts at the BIOS's 18.2 ticks a second before the game sets its own.
    std::vector<AVPacket*> held;
};

namespace {

// FFmpeg's libraries are opened when the first video is made rather than linked in: linked,
// they and their hundred-odd dependencies cost every start of the runner some 40 ms of
// processor time in the dynamic loader, and most runs (the tests, the replay checks) make no
// video. Each call the writer makes, with the library it is in:
#define HOOFSTORM_FFMPEG_CALLS(X) \
    X(avutil, av_dict_free) \
    X(avutil, av_dict_set) \
    X(avutil, av_frame_alloc) \
    X(avutil, av_frame_free) \
    X(avutil, av_frame_get_buffer) \
    X(avutil, av_frame_make_writable) \
    X(avformat, av_interleaved_write_frame) \
    X(avutil, av_log_set_level) \
    X(avcodec, av_new_packet) \
    X(avcodec, av_packet_alloc) \
    X(avcodec, av_packet_clone) \
    X(avcodec, av_packet_free) \
    X(avcodec, av_packet_rescale_ts) \
    X(avcodec, av_packet_unref) \
    X(avutil, av_strerror) \
    X(avformat, av_write_trailer) \
    X(avcodec, avcodec_alloc_context3) \
    X(avcodec, avcodec_find_encoder_by_name) \
    X(avcodec, avcodec_free_context) \
    X(avcodec, avcodec_open2) \
    X(avcodec, avcodec_parameters_from_context) \
    X(avcodec, avcodec_receive_packet) \
    X(avcodec, avcodec_send_frame) \
    X(avformat, avformat_alloc_output_context2) \
    X(avformat, avformat_free_context) \
    X(avformat, avformat_new_stream) \
    X(avformat, avformat_write_header) \
    X(avformat, avio_closep) \
    X(avformat, avio_open)

struct FfmpegCalls {
#define HOOFSTORM_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
    HOOFSTORM_FFMPEG_CALLS(HOOFSTORM_FFMPEG_POINTER)
#undef HOOFSTORM_FFMPEG_POINTER
};

FfmpegCalls ff;

// Opens the three libraries (the versions the runner was built against) and finds the calls,
// once; false with the reason when they are not installed.
bool loadFfmpeg(std::string& error) {
    static bool loaded = false;
    if (loaded) return true;
    struct Library {
        const char* name;
        int major;
        void* handle;
    } libraries[] = {{"avutil", LIBAVUTIL_VERSION_MAJOR, nullptr},
                     {"avcodec", LIBAVCODEC_VERSION_MAJOR, nullptr},
                     {"avformat", LIBAVFORMAT_VERSION_MAJOR, nullptr}};
    for (Library& library : libraries) {
        std::string file = "lib" + std::string(library.name) + ".so." + std::to_string(library.major);
        library.handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library.handle == nullptr) {
            error = "videos need FFmpeg's " + file + ", which cannot be loaded: " + dlerror();
            return false;
        }
    }
    auto find = [&](const char* library, const char* name, void** slot) {
        for (const Library& candidate : libraries)
            if (std::strcmp(candidate.name, library) == 0) *slot = dlsym(candidate.handle, name);
        if (*slot == nullptr) error = std::string("FFmpeg's lib") + library + " has no " + name;
        return *slot != nullptr;
    };
#define HOOFSTORM_FFMPEG_FIND(library, name) \
    if (!find(#library, #name, reinterpret_cast<void**>(&ff.name))) return false;
    HOOFSTORM_FFMPEG_CALLS(HOOFSTORM_FFMPEG_FIND)
#undef HOOFSTORM_FFMPEG_FIND
    loaded = true;
    return true;
}

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff.av_strerror(code, text, sizeof text);
    return text;
}

void release(VideoFile* video) {
    if (video == nullptr) return;
    for (AVPacket*& packet : video->held) ff.av_packet_free(&packet);
    ff.av_frame_free(&video->frame);
    ff.av_packet_free(&video->packet);
    ff.avcodec_free_context(&video->encoder);
    if (video->container != nullptr) {
        if (video->container->pb != nullptr) ff.avio_closep(&video->container->pb);
        ff.avformat_free_context(video->container);
    }
    delete video;
}

// A packet in the encoder's time to the file, or held until the file's header is written.
bool deliver(VideoFile* video, AVPacket* packet, std::string& error) {
    if (!video->headerWritten) {
        AVPacket* copy = ff.av_packet_clone(packet);
        ff.av_packet_unref(packet);
        if (copy == nullptr) {
            error = "out of memory";
            return false;
        }
        video->held.push_back(copy);
        return true;
    }
    ff.av_packet_rescale_ts(packet, video->encoder->time_base, video->stream->time_base);
    packet->stream_index = video->stream->index;
    int result = ff.av_interleaved_write_frame(video->container, packet);
    if (result < 0) {
        error = "cannot write the video: " + avError(result);
        return false;
    }
    return true;
}

// Hands every packet the encoder has ready to the file.
bool drain(VideoFile* video, std::string& error) {
    for (;;) {
        int result = ff.avcodec_receive_packet(video->encoder, video->packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
        if (result < 0) {
            error = "the encoder failed: " + avError(result);
            return false;
        }
        ++video->coded;
        if (video->format == VideoFormat::webm)
            followVp9Packet(video->slots, video->packet->data, static_cast<size_t>(video->packet->size));
        constexpr int kGifHeaderBytes = 13;  // signature, screen size, flags (no global table)
        if (video->dropHeader && video->packet->size > kGifHeaderBytes &&
            std::memcmp(video->packet->data, "GIF89a", 6) == 0) {
            video->packet->data += kGifHeaderBytes;
            video->packet->size -= kGifHeaderBytes;
        }
        video->dropHeader = false;
        if (!deliver(video, video->packet, error)) return false;
    }
}

// WebM: a tick that repeats the frame last shown, as VP9's one-byte "show that slot again",
// when the encoder has written every frame it was given and the slot is known.
bool repeatShownFrame(VideoFile* video, uint32_t duration, bool& repeated, std::string& error) {
    repeated = false;
    if (video->format != VideoFormat::webm || video->slots.lastShown < 0 ||
        video->coded != video->encoded)
        return true;
    if (ff.av_new_packet(video->packet, 1) < 0) {
        error = "out of memory";
        return false;
    }
    video->packet->data[0] = vp9ShowAgain(video->slots.lastShown);
    video->packet->pts = video->packet->dts = video->pts;
    video->packet->duration = duration;
    video->pts += duration;
    ++video->frames;
    repeated = true;
    return deliver(video, video->packet, error);
}

// GIF: a tick that repeats the frame last shown, as an image of one pixel, the top left one in
// its own colour, over the picture that stays. (FFmpeg's own encoder, given the same picture
// again, writes its one pixel at the bottom right in a wrong colour: white for black.)
bool repeatGifFrame(VideoFile* video, const VideoPicture& picture, uint32_t duration,
                    std::string& error) {
    uint32_t colour = picture.colours[picture.indices[0]];
    const uint8_t image[] = {
        0x21, 0xF9, 4, 0x04, 0, 0, 0, 0,  // its control: leave what is there; the muxer writes the delay
        0x2C, 0, 0, 0, 0, 1, 0, 1, 0,  // at (0, 0), 1 x 1
        0x80,                          // a table of its own, of two colours
        static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
        static_cast<uint8_t>(colour), 0, 0, 0,
        2,                             // the least code size
        2, 0x44, 0x01,                 // the codes: clear, colour 0, end
        0};
    if (ff.av_new_packet(video->packet, sizeof image) < 0) {
        error = "out of memory";
        return false;
    }
    std::memcpy(video->packet->data, image, sizeof image);
    video->packet->pts = video->packet->dts = video->pts;
    video->packet->duration = duration;
    video->pts += duration;
    ++video->frames;
    return deliver(video, video->packet, error);
}

// Each format's encoder, tuned for speed on one core: the game's pictures are few colours and
// mostly still, which these settings keep sharp.
bool setUpEncoder(VideoFile* video, std::string& error) {
    AVCodecContext* encoder = video->encoder;
    AVDictionary* options = nullptr;
    ff.av_dict_set(&options, "threads", "1", 0);
    if (video->format == VideoFormat::webm) {
        // libvpx's fastest: its real-time mode at speed 9 (FFmpeg's "cpu-used" stops at 8; its
        // older name "speed" reaches 9). Tuning for screen content made no picture sharper
        // here and cost a fifth more time. No frames held back (lag 0): each frame's packet
        // comes out at once, which the repeated ticks rely on.
        ff.av_dict_set(&options, "deadline", "realtime", 0);
        ff.av_dict_set(&options, "speed", "9", 0);
        ff.av_dict_set(&options, "static-thresh", "1", 0);
        ff.av_dict_set(&options, "crf", "24", 0);
        ff.av_dict_set(&options, "b", "0", 0);
        ff.av_dict_set(&options, "lag-in-frames", "0", 0);
        ff.av_dict_set(&options, "row-mt", "0", 0);
    } else if (video->format == VideoFormat::mp4) {
        ff.av_dict_set(&options, "preset", "veryfast", 0);
        ff.av_dict_set(&options, "bf", "0", 0);  // each frame's time stands as it is
        ff.av_dict_set(&options, "crf", "20", 0);
    } else {
        // Each frame with its own colour table: the game changes its colours from picture to
        // picture, and a GIF's one global table cannot hold them all.
        ff.av_dict_set(&options, "global_palette", "0", 0);
    }
    int result = ff.avcodec_open2(encoder, encoder->codec, &options);
    ff.av_dict_free(&options);
    if (result < 0) {
        error = std::string("cannot start the ") + video->encoderName + " encoder: " +
                avError(result);
        return false;
    }
    return true;
}

// The header, naming the frame rate of a tick `divisor` long, then what was held back.
bool writeHeader(VideoFile* video, uint32_t divisor, std::string& error) {
    AVRational rate{static_cast<int>(kVideoClockHz), static_cast<int>(divisor)};
    video->stream->avg_frame_rate = rate;
    video->stream->r_frame_rate = rate;
    int result = ff.avformat_write_header(video->container, nullptr);
    if (result < 0) {
        error = "cannot write the video: " + avError(result);
        return false;
    }
    video->headerWritten = true;
    bool ok = true;
    for (AVPacket* packet : video->held) {
        if (ok) ok = deliver(video, packet, error);
        ff.av_packet_free(&packet);
    }
    video->held.clear();
    return ok;
}

// A fresh encoder of the video's codec, set up for the video's size and clock.
bool startEncoder(VideoFile* video, int width, int height, std::string& error) {
    ff.avcodec_free_context(&video->encoder);
    const AVCodec* codec = ff.avcodec_find_encoder_by_name(video->encoderName);
    video->encoder = codec != nullptr ? ff.avcodec_alloc_context3(codec) : nullptr;
    if (video->encoder == nullptr) {
        error = std::string("this FFmpeg has no ") + video->encoderName;
        return false;
    }
    AVCodecContext* encoder = video->encoder;
    bool gif = video->format == VideoFormat::gif;
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = gif ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_YUV420P;
    encoder->time_base = AVRational{1, static_cast<int>(kVideoClockHz)};
    encoder->framerate = video->rate;
    encoder->sample_aspect_ratio = AVRational{1, 1};
    if (!gif) {
        // Said in the file, so that players do not guess (a browser takes BT.709 for HD).
        encoder->colorspace = AVCOL_SPC_BT709;
        encoder->color_primaries = AVCOL_PRI_BT709;
        encoder->color_trc = AVCOL_TRC_BT709;
        encoder->color_range = AVCOL_RANGE_MPEG;
    }
    if (video->container->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return setUpEncoder(video, error);
}

// GIF: FFmpeg's encoder crops a frame to what changed, and marks what stayed the same as
// transparent, only while its colours are those it started with. When the game's colours
// change (another picture, a fade), a new encoder takes over from the next frame on, so the
// frames of every picture are cropped again; its own file header is left out.
bool followColours(VideoFile* video, const uint32_t* colours, std::string& error) {
    uint32_t argb[256];
    for (int i = 0; i < 256; ++i) argb[i] = 0xFF000000u | colours[i];
    if (video->frames > 0 && std::memcmp(argb, video->encoderColours, sizeof argb) != 0) {
        if (!drain(video, error) ||
            !startEncoder(video, video->frame->width, video->frame->height, error))
            return false;
        video->dropHeader = true;
    }
    std::memcpy(video->encoderColours, argb, sizeof argb);
    return true;
}

}  // namespace

VideoFile* openVideo(const std::string& path, int width, int height, uint32_t startDivisor,
                     std::string& error) {
    if (!loadFfmpeg(error)) return nullptr;
    ff.av_log_set_level(AV_LOG_ERROR);  // the libraries say nothing unless something fails
    auto* video = new VideoFile;
    if (!videoFormatOf(path, video->format) || video->format == VideoFormat::y4m) {
        error = "'" + path + "' is not a .webm, .mp4 or .gif file";
        release(video);
        return nullptr;
    }
    static const char* const kMuxers[] = {"webm", "mp4", "gif"};
    static const char* const kEncoders[] = {"libvpx-vp9", "libx264", "gif"};
    int which = static_cast<int>(video->format);
    int result = ff.avformat_alloc_output_context2(&video->container, nullptr, kMuxers[which],
                                                path.c_str());
    const AVCodec* codec = ff.avcodec_find_encoder_by_name(kEncoders[which]);
    if (result < 0 || codec == nullptr) {
        error = std::string("this FFmpeg has no ") + (result < 0 ? kMuxers[which] : kEncoders[which]);
        release(video);
        return nullptr;
    }
    video->stream = ff.avformat_new_stream(video->container, nullptr);
    video->packet = ff.av_packet_alloc();
    video->frame = ff.av_frame_alloc();
    if (video->stream == nullptr || video->packet == nullptr ||
        video->frame == nullptr) {
        error = "out of memory";
        release(video);
        return nullptr;
    }
    video->encoderName = kEncoders[which];
    video->rate = AVRational{static_cast<int>(kVideoClockHz), static_cast<int>(startDivisor)};
    if (!startEncoder(video, width, height, error)) {
        release(video);
        return nullptr;
    }
    AVCodecContext* encoder = video->encoder;
    video->stream->time_base = encoder->time_base;
    ff.avcodec_parameters_from_context(video->stream->codecpar, encoder);

    video->frame->format = encoder->pix_fmt;
    video->frame->width = width;
    video->frame->height = height;
    if (ff.av_frame_get_buffer(video->frame, 0) < 0) {
        error = "out of memory";
        release(video);
        return nullptr;
    }
    result = ff.avio_open(&video->container->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (result < 0) {
        error = "cannot write '" + path + "': " + avError(result);
        release(video);
        return nullptr;
    }
    return video;
}

bool writeVideoFrame(VideoFile* video, const VideoPicture& picture, uint32_t duration,
                     bool sameAsLast, std::string& error) {
    AVFrame* frame = video->frame;
    constexpr uint32_t kBiosDivisor = 65536;
    if (!video->headerWritten && duration != kBiosDivisor && !writeHeader(video, duration, error))
        return false;
    // A GIF counts its time in hundredths of a second, and browsers stretch a frame shorter
    // than two of them: a tick that comes sooner after the last frame shown is left out.
    constexpr int64_t kGifShortest = kVideoClockHz / 50;
    bool gif = video->format == VideoFormat::gif;
    if (gif && video->lastGifPts >= 0 && video->pts - video->lastGifPts < kGifShortest) {
        video->pts += duration;
        if (!sameAsLast) video->gifSkippedChange = true;
        return true;
    }
    if (gif) video->lastGifPts = video->pts;
    bool same = sameAsLast && video->frames > 0 && !video->gifSkippedChange;
    if (same && gif) return repeatGifFrame(video, picture, duration, error);
    if (same) {
        bool repeated = false;
        if (!repeatShownFrame(video, duration, repeated, error)) return false;
        if (repeated) return true;
    }
    if (gif && !same && !followColours(video, picture.colours, error)) return false;
    if (!same) {
        video->gifSkippedChange = false;
        // The encoder may still hold the last frame's picture: this one gets its own.
        if (ff.av_frame_make_writable(frame) < 0) {
            error = "out of memory";
            return false;
        }
        fitPixelMap(video->map, picture.width, picture.height, frame->width, frame->height);
        if (gif) {
            // FFmpeg's GIF encoder (5.1) loses the pixels of a colour that stands twice in the
            // table: every such pixel is given the first entry of its colour instead.
            uint8_t firstOf[256];
            for (int i = 0; i < 256; ++i) {
                firstOf[i] = static_cast<uint8_t>(i);
                for (int j = 0; j < i; ++j)
                    if (picture.colours[j] == picture.colours[i]) {
                        firstOf[i] = static_cast<uint8_t>(j);
                        break;
                    }
            }
            stretchIndices(video->map, picture.indices, firstOf, frame->data[0], frame->linesize[0]);
            auto* palette = reinterpret_cast<uint32_t*>(frame->data[1]);
            for (int i = 0; i < 256; ++i) palette[i] = 0xFF000000u | picture.colours[i];
        } else {
            stretchToYuv420(video->map, picture,
                            Yuv420Planes{frame->data[0], frame->data[1], frame->data[2],
                                         frame->linesize[0], frame->linesize[1], frame->linesize[2]});
        }
    }
    frame->pts = video->pts;
    video->pts += duration;
    int result = ff.avcodec_send_frame(video->encoder, frame);
    if (result < 0) {
        error = "the encoder refused a frame: " + avError(result);
        return false;
    }
    ++video->frames;
    ++video->encoded;
    return drain(video, error);
}

bool closeVideo(VideoFile* video, std::string& error) {
    int result = ff.avcodec_send_frame(video->encoder, nullptr);
    bool ok = result >= 0 && drain(video, error);
    // A run that never left the BIOS's rate.
    if (ok && !video->headerWritten) ok = writeHeader(video, 65536, error);
    if (video->headerWritten) {
        result = ff.av_write_trailer(video->container);
        if (ok && result < 0) {
            error = "cannot finish the video: " + avError(result);
            ok = false;
        }
    }
    if (video->container->pb != nullptr) {
        int result = ff.avio_closep(&video->container->pb);
        if (ok && result < 0) {
            error = "cannot finish the video: " + avError(result);
            ok = false;
        }
    }
    release(video);
    return ok;
}
