// The frame sizes read from AV1 sequence and frame headers: ones an encoder wrote, and headers
// written here bit by bit to reach the fields that move where the sizes lie.
#include "picture/av1_headers.h"
#include "tests/picture/bit_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

// A sequence header that is not reduced, with what each option puts before and after the size.
struct Sequence {
    bool timing = false;
    bool decoderModel = false; // needs timing
    int points = 1;
    bool displayDelay = false;
    int widthBits = 16, heightBits = 16;
    std::uint32_t width = 0, height = 0;
    bool frameIds = false; // 10 bits of id, 7 of delta
    bool orderHints = false; // 7 bits
    bool screenContent = false; // chosen per frame, and integer motion vectors too; else neither
};

// Operating point 0 holds temporal layers 0 and 1 of spatial layer 0; every other one, all
// layers. Decoder models: 10 bits of buffer delay, 21 of removal time, 12 of presentation time.
constexpr std::uint32_t kFirstPointIdc = 0x103;

std::vector<std::uint8_t> Write(const Sequence& s)
{
    BitWriter w;
    w.u(0, 3).u(0, 1).u(0, 1); // seq_profile, still_picture, reduced_still_picture_header
    w.u(s.timing, 1);
    if (s.timing) {
        w.u(1001, 32).u(30000, 32).u(1, 1).u(0b00100, 5); // equal_picture_interval, uvlc 3
        w.u(s.decoderModel, 1);
        if (s.decoderModel)
            w.u(9, 5).u(90000, 32).u(20, 5).u(11, 5);
    }
    w.u(s.displayDelay, 1).u(static_cast<std::uint64_t>(s.points - 1), 5);
    for (int i = 0; i < s.points; ++i) {
        w.u(i == 0 ? kFirstPointIdc : 0, 12).u(12, 5).u(1, 1); // idc, level 12, its tier
        if (s.decoderModel)
            w.u(1, 1).u(700, 10).u(300, 10).u(0, 1);
        if (s.displayDelay)
            w.u(1, 1).u(9, 4);
    }
    w.u(static_cast<std::uint64_t>(s.widthBits - 1), 4).u(static_cast<std::uint64_t>(s.heightBits - 1), 4);
    w.u(s.width - 1, s.widthBits).u(s.height - 1, s.heightBits);
    w.u(s.frameIds, 1);
    if (s.frameIds)
        w.u(5, 4).u(2, 3);
    w.u(0b111, 3).u(0b1111, 4).u(s.orderHints, 1);
    if (s.orderHints)
        w.u(0b11, 2);
    w.u(s.screenContent, 1); // seq_choose_screen_content_tools
    w.u(s.screenContent, 1); // seq_choose_integer_mv, or seq_force_screen_content_tools
    if (s.orderHints)
        w.u(6, 3);
    return w.Bytes();
}

TEST(Av1Headers, SequenceHeadersGiveTheLargestFrame)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> payload;
        std::uint32_t width, height;
    };
    const Case cases[] = {
        // aom's through libheif: reduced still picture headers.
        {"aom, 64 × 64", Hex("18157ffd8108"), 64, 64},
        {"aom, 16384 × 16384", Hex("1ff77fffffff8108"), 16384, 16384},
        {"plain", Write({.width = 1920, .height = 1080}), 1920, 1080},
        {"timing and display delays",
         Write({.timing = true, .points = 2, .displayDelay = true, .width = 640, .height = 480}), 640, 480},
        {"decoder models for 32 operating points",
         Write({.timing = true, .decoderModel = true, .points = 32, .widthBits = 13, .heightBits = 12, .width = 8192,
                .height = 4096}),
         8192, 4096},
        {"one bit a side", Write({.widthBits = 1, .heightBits = 1, .width = 2, .height = 1}), 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Av1Sequence> sequence = ReadAv1SequenceHeader(c.payload);
        ASSERT_TRUE(sequence.has_value());
        EXPECT_EQ(sequence->maxWidth, c.width);
        EXPECT_EQ(sequence->maxHeight, c.height);
    }
}

TEST(Av1Headers, RefusesWhatTheDecoderRefuses)
{
    const std::vector<std::uint8_t> whole = Write({.timing = true, .decoderModel = true, .width = 64, .height = 64});
    const std::vector<std::uint8_t> profile3 = BitWriter().u(3, 3).u(0, 61).Bytes();
    const std::vector<std::uint8_t> reducedMoving = Hex("08157ffd8108"); // reduced, but no still picture
    for (const auto& payload : {profile3, reducedMoving, std::vector<std::uint8_t>(whole.begin(), whole.begin() + 12),
                                std::vector<std::uint8_t>{}})
        EXPECT_FALSE(ReadAv1SequenceHeader(payload).has_value());
}

TEST(Av1Headers, FrameHeadersGiveTheirSize)
{
    const Av1Sequence plain = *ReadAv1SequenceHeader(Write({.width = 64, .height = 64}));
    const Av1Sequence tools = *ReadAv1SequenceHeader(Write(
        {.widthBits = 14, .heightBits = 13, .width = 64, .height = 64, .frameIds = true, .orderHints = true,
         .screenContent = true}));
    const Av1Sequence models = *ReadAv1SequenceHeader(
        Write({.timing = true, .decoderModel = true, .points = 3, .width = 64, .height = 64}));
    const Av1Sequence reduced = *ReadAv1SequenceHeader(Hex("18157ffd8108"));

    // A shown key frame up to frame_size_override_flag: show_existing_frame, frame_type,
    // show_frame; disable_cdf_update, allow_screen_content_tools and force_integer_mv where the
    // sequence leaves them to the frame, the frame id.
    const auto key = [](bool screenContent, int idBits) {
        BitWriter w;
        w.u(0, 1).u(0, 2).u(1, 1).u(0, 1);
        if (screenContent)
            w.u(1, 1).u(1, 1);
        w.u(5, idBits);
        return w;
    };
    // An inter frame without screen content tools, overriding the size; then the order hint,
    // primary_ref_frame (unless error resilient), refresh_frame_flags, the references' order hints
    // (if error resilient), frame_refs_short_signaling, each reference's index and delta frame id.
    const auto inter = [](bool errorResilient, int idBits, int hintBits, int deltaBits) {
        BitWriter w;
        w.u(0, 1).u(1, 2).u(1, 1).u(errorResilient, 1).u(0, 1).u(0, 1).u(5, idBits).u(1, 1).u(3, hintBits);
        w.u(0, errorResilient ? 0 : 3).u(0x01, 8);
        for (int i = 0; errorResilient && i < 8; ++i)
            w.u(static_cast<std::uint64_t>(i), hintBits);
        if (hintBits > 0)
            w.u(0, 1);
        for (int i = 0; i < 7; ++i)
            w.u(static_cast<std::uint64_t>(i), 3).u(0, deltaBits);
        return w;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> payload;
        const Av1Sequence& sequence;
        int temporalId;
        Av1FrameSize::Kind kind;
        std::uint32_t width = 0, height = 0;
    };
    const Case cases[] = {
        {"aom's reduced still picture", Hex("18000a28a284"), reduced, 0, Av1FrameSize::Coded, 64, 64},
        {"key frame of the sequence's size", key(false, 0).u(0, 1).Bytes(), plain, 0, Av1FrameSize::Coded, 64, 64},
        {"key frame overriding it", key(false, 0).u(1, 1).u(8191, 16).u(4095, 16).Bytes(), plain, 0,
         Av1FrameSize::Coded, 8192, 4096},
        {"frame ids, order hints, screen content", key(true, 10).u(1, 1).u(0, 7).u(16383, 14).u(99, 13).Bytes(),
         tools, 0, Av1FrameSize::Coded, 16384, 100},
        // Removal times for operating point 0 (temporal layers 0 and 1) and the two others.
        {"removal times of three points", key(false, 0).u(1, 1).u(1, 1).u(0, 21 * 3).u(999, 16).u(1999, 16).Bytes(),
         models, 1, Av1FrameSize::Coded, 1000, 2000},
        {"removal times but for point 0", key(false, 0).u(1, 1).u(1, 1).u(0, 21 * 2).u(999, 16).u(1999, 16).Bytes(),
         models, 2, Av1FrameSize::Coded, 1000, 2000},
        {"inter frame of a reference's size", inter(false, 10, 7, 7).u(0, 3).u(1, 1).Bytes(), tools, 0,
         Av1FrameSize::OfReference},
        {"inter frame of its own size", inter(false, 10, 7, 7).u(0, 7).u(4095, 14).u(31, 13).Bytes(), tools, 0,
         Av1FrameSize::Coded, 4096, 32},
        // Error resilient, it reads no reference's size.
        {"error resilient inter frame", inter(true, 10, 7, 7).u(511, 14).u(255, 13).Bytes(), tools, 0,
         Av1FrameSize::Coded, 512, 256},
        {"shows an existing frame", BitWriter().u(1, 1).u(3, 3).Bytes(), plain, 0, Av1FrameSize::ShowsExisting},
        {"cut inside the size", std::vector<std::uint8_t>{0x14, 0xFF}, plain, 0, Av1FrameSize::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Av1FrameSize frame = ReadAv1FrameSize(c.payload, c.sequence, c.temporalId, 0);
        EXPECT_EQ(frame.kind, c.kind);
        if (c.kind == Av1FrameSize::Coded) {
            EXPECT_EQ(frame.width, c.width);
            EXPECT_EQ(frame.height, c.height);
        }
    }
}

} // namespace
} // namespace velmora
