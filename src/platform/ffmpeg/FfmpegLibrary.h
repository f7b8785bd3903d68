#pragma once
// FFmpeg's functions reached through the libraries loaded on the first movie, not at the
// program's start: FFmpeg and what it links are most of the program's shared libraries, and
// binding them took longer than everything else before the first picture.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform {

// Every FFmpeg function the movie back end calls, with the library that holds it.
#define IXA_FFMPEG_FUNCTIONS(X)                                                                                    \
    X(avutil, av_channel_layout_compare) X(avutil, av_channel_layout_copy) X(avutil, av_channel_layout_default)   \
    X(avutil, av_channel_layout_uninit) X(avutil, av_dict_free) X(avutil, av_dict_set) X(avutil, av_frame_alloc)   \
    X(avutil, av_frame_free)                                                                                       \
    X(avutil, av_frame_unref) X(avutil, av_free) X(avutil, av_freep) X(avutil, av_log_set_level)                   \
    X(avutil, av_malloc) X(avutil, av_rescale) X(avutil, av_rescale_q)                                             \
    X(avcodec, av_packet_alloc) X(avcodec, av_packet_free) X(avcodec, av_packet_move_ref)                          \
    X(avcodec, av_packet_unref) X(avcodec, avcodec_alloc_context3) X(avcodec, avcodec_find_decoder)               \
    X(avcodec, avcodec_flush_buffers) X(avcodec, avcodec_free_context) X(avcodec, avcodec_open2)                  \
    X(avcodec, avcodec_parameters_to_context) X(avcodec, avcodec_receive_frame) X(avcodec, avcodec_send_packet)   \
    X(avformat, av_find_best_stream) X(avformat, av_guess_frame_rate) X(avformat, av_read_frame)                  \
    X(avformat, av_seek_frame) X(avformat, avformat_alloc_context) X(avformat, avformat_close_input)               \
    X(avformat, avformat_find_stream_info) X(avformat, avformat_open_input) X(avformat, avio_alloc_context)       \
    X(avformat, avio_context_free)                                                                                 \
    X(swresample, swr_alloc_set_opts2) X(swresample, swr_close) X(swresample, swr_convert) X(swresample, swr_free) \
    X(swresample, swr_get_out_samples) X(swresample, swr_init)                                                     \
    X(swscale, sws_freeContext) X(swscale, sws_getCachedContext) X(swscale, sws_scale)

struct FfmpegApi {
#define IXA_FFMPEG_POINTER(lib, name) decltype(&::name) name = nullptr;
    IXA_FFMPEG_FUNCTIONS(IXA_FFMPEG_POINTER)
#undef IXA_FFMPEG_POINTER
};

// The functions, the libraries loaded on the first call (from any thread); null when a library
// or a function is missing (said once on stderr).
const FfmpegApi* Ffmpeg();

}  // namespace platform
