#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velmora {

// What an AV1 sequence header says about the frames after it: the largest size they may have,
// and what reading a frame header up to its size needs.
struct Av1Sequence {
    std::uint32_t maxWidth = 0; // max_frame_width_minus_1 + 1
    std::uint32_t maxHeight = 0;
    int widthBits = 0; // of frame_width_minus_1 in a frame header
    int heightBits = 0;
    bool reducedStillPicture = false;
    int frameIdBits = 0;      // 0: no frame ids
    int deltaFrameIdBits = 0;
    int orderHintBits = 0;    // 0: no order hints
    int screenContentTools = 2; // 0, 1, or 2: chosen by each frame
    int integerMotion = 2;      // likewise
    bool decoderModel = false;
    bool equalPictureInterval = false;
    int presentationTimeBits = 0;
    int removalTimeBits = 0;
    struct OperatingPoint {
        std::uint32_t idc = 0;
        bool decoderModel = false;
    };
    std::vector<OperatingPoint> operatingPoints;
};

// Reads a sequence header OBU's payload. Empty when it is cut short or holds values the decoder
// refuses.
std::optional<Av1Sequence> ReadAv1SequenceHeader(std::span<const std::uint8_t> payload);

// What a frame header OBU (or a frame OBU, which starts with one) says about the frame's size.
struct Av1FrameSize {
    enum Kind {
        Unreadable,    // cut short
        ShowsExisting, // shows a frame decoded before: nothing new is decoded
        OfReference,   // takes the size of a reference frame, one decoded before
        Coded,         // width × height
    } kind = Unreadable;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Reads a frame header under the sequence header in force; `temporalId` and `spatialId` come from
// the OBU's extension header (0 without one).
Av1FrameSize ReadAv1FrameSize(std::span<const std::uint8_t> payload, const Av1Sequence& sequence, int temporalId,
                              int spatialId);

} // namespace velmora
