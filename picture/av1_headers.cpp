/*
 * Reads just enough of AV1 sequence and frame header payloads to learn how large a frame's coded
 * picture is. ReadAv1SequenceHeader keeps in an Av1Sequence the field widths and flags that decide
 * which fields a frame header holds; ReadAv1FrameSize takes that result and walks a frame header,
 * skipping fields, until it reaches the frame size or learns that none is coded there. Both read
 * through a BitReader, which gives zeros after running out, and test failed() once at the end, so
 * a cut-short payload is caught there rather than at each read.
 */
#include "av1_headers.h"

#include "bit_reader.h"

namespace velmora {
namespace {

// uvlc(): a run of zeros, then as many bits more.
void SkipUvlc(BitReader& in)
{
    // Counts zero bits up to the first one bit; a reader that has failed only gives zeros, so the
    // failed() test is what ends the loop on a cut-short payload.
    int zeros = 0;
    while (!in.flag() && !in.failed())
        ++zeros;
    // From 32 zeros on, no more bits follow, and bits() reads at most 32.
    if (zeros < 32)
        in.bits(zeros);
}

constexpr int kKeyFrame = 0;
constexpr int kIntraOnlyFrame = 2;
constexpr int kSwitchFrame = 3;
constexpr int kChosenPerFrame = 2; // SELECT_SCREEN_CONTENT_TOOLS, SELECT_INTEGER_MV
constexpr int kReferenceFrames = 8;
constexpr int kReferencesPerFrame = 7;

} // namespace

// Reads the fields in the header's order, keeping only those a frame header's layout depends on
// and discarding the rest by reading them into nothing.
std::optional<Av1Sequence> ReadAv1SequenceHeader(std::span<const std::uint8_t> payload)
{
    BitReader in(payload);
    Av1Sequence sequence;
    if (in.bits(3) > 2) // seq_profile
        return std::nullopt;
    const bool still = in.flag();
    sequence.reducedStillPicture = in.flag();
    // A reduced still picture header is only valid for a still picture.
    if (sequence.reducedStillPicture && !still)
        return std::nullopt;
    // The reduced form has no timing or decoder model and a single operating point, left at idc 0.
    if (sequence.reducedStillPicture) {
        in.bits(5); // seq_level_idx
        sequence.operatingPoints.push_back({});
    } else {
        int bufferDelayBits = 0;
        if (in.flag()) { // timing_info_present_flag
            in.bits(32);    // num_units_in_display_tick
            in.bits(32);    // time_scale
            sequence.equalPictureInterval = in.flag();
            if (sequence.equalPictureInterval)
                SkipUvlc(in); // num_ticks_per_picture_minus_1
            sequence.decoderModel = in.flag();
            if (sequence.decoderModel) {
                // The stored length is one less than the width: 31 gives 32-bit buffer delays.
                bufferDelayBits = static_cast<int>(in.bits(5)) + 1;
                in.bits(32); // num_units_in_decoding_tick
                sequence.removalTimeBits = static_cast<int>(in.bits(5)) + 1;
                sequence.presentationTimeBits = static_cast<int>(in.bits(5)) + 1;
            }
        }
        const bool displayDelay = in.flag();
        const std::uint32_t points = in.bits(5) + 1;
        // Stops at the first failed read instead of storing operating points made of zeros.
        for (std::uint32_t i = 0; i < points && !in.failed(); ++i) {
            Av1Sequence::OperatingPoint point;
            point.idc = in.bits(12);
            // A tier bit is only present for levels above 7.
            if (in.bits(5) > 7) // seq_level_idx
                in.bits(1);     // seq_tier
            if (sequence.decoderModel) {
                point.decoderModel = in.flag();
                if (point.decoderModel) {
                    in.bits(bufferDelayBits); // decoder_buffer_delay
                    in.bits(bufferDelayBits); // encoder_buffer_delay
                    in.bits(1);               // low_delay_mode_flag
                }
            }
            if (displayDelay && in.flag())
                in.bits(4); // initial_display_delay_minus_1
            sequence.operatingPoints.push_back(point);
        }
    }
    // A 4-bit value of 15 gives 16-bit widths, so maxWidth can reach 65536.
    sequence.widthBits = static_cast<int>(in.bits(4)) + 1;
    sequence.heightBits = static_cast<int>(in.bits(4)) + 1;
    sequence.maxWidth = in.bits(sequence.widthBits) + 1;
    sequence.maxHeight = in.bits(sequence.heightBits) + 1;
    if (!sequence.reducedStillPicture && in.flag()) { // frame_id_numbers_present_flag
        // With length fields 0 and 0, deltas take 2 bits and frame ids 0 + 1 + 2 = 3 bits; without
        // frame ids both stay 0, so the frame header reads zero bits for them.
        sequence.deltaFrameIdBits = static_cast<int>(in.bits(4)) + 2;
        sequence.frameIdBits = static_cast<int>(in.bits(3)) + 1 + sequence.deltaFrameIdBits;
    }
    in.bits(3); // use_128x128_superblock, enable_filter_intra, enable_intra_edge_filter
    if (!sequence.reducedStillPicture) {
        in.bits(4); // interintra and masked compound, warped motion, dual filter
        const bool orderHint = in.flag();
        if (orderHint)
            in.bits(2); // enable_jnt_comp, enable_ref_frame_mvs
        // When each frame chooses, screenContentTools keeps its default of 2.
        if (!in.flag()) // seq_choose_screen_content_tools
            sequence.screenContentTools = static_cast<int>(in.bits(1));
        // With screen content tools off, integerMotion keeps 2, but no frame reads
        // force_integer_mv then, since screenContent is false.
        if (sequence.screenContentTools > 0 && !in.flag()) // seq_choose_integer_mv
            sequence.integerMotion = static_cast<int>(in.bits(1));
        if (orderHint)
            sequence.orderHintBits = static_cast<int>(in.bits(3)) + 1;
    }
    if (in.failed())
        return std::nullopt;
    return sequence;
}

Av1FrameSize ReadAv1FrameSize(std::span<const std::uint8_t> payload, const Av1Sequence& sequence, int temporalId,
                              int spatialId)
{
    // A reduced still picture has no frame type fields: it is a shown key frame and error
    // resilient, as these defaults say.
    BitReader in(payload);
    int frameType = kKeyFrame;
    bool shown = true;
    bool errorResilient = true;
    if (!sequence.reducedStillPicture) {
        if (in.flag()) // show_existing_frame
            return {Av1FrameSize::ShowsExisting};
        frameType = static_cast<int>(in.bits(2));
        shown = in.flag();
        if (shown && sequence.decoderModel && !sequence.equalPictureInterval)
            in.bits(sequence.presentationTimeBits); // temporal_point_info
        if (!shown)
            in.bits(1); // showable_frame
        // Switch frames and shown key frames are error resilient without a flag.
        if (frameType != kSwitchFrame && !(frameType == kKeyFrame && shown))
            errorResilient = in.flag();
    }
    const bool intra = frameType == kKeyFrame || frameType == kIntraOnlyFrame;
    in.bits(1); // disable_cdf_update
    const bool screenContent =
        sequence.screenContentTools == kChosenPerFrame ? in.flag() : sequence.screenContentTools != 0;
    if (screenContent && sequence.integerMotion == kChosenPerFrame)
        in.bits(1); // force_integer_mv
    in.bits(sequence.frameIdBits); // current_frame_id
    // A switch frame always codes its size; a reduced still picture never overrides it.
    bool sizeOverride = frameType == kSwitchFrame;
    if (frameType != kSwitchFrame && !sequence.reducedStillPicture)
        sizeOverride = in.flag();
    in.bits(sequence.orderHintBits); // order_hint
    if (!intra && !errorResilient)
        in.bits(3); // primary_ref_frame
    // A removal time is present for each operating point with a decoder model whose idc is 0 or
    // includes this layer: idc 0x101 has temporal bit 0 and spatial bit 8, so it matches
    // temporalId 0, spatialId 0.
    if (sequence.decoderModel && in.flag()) { // buffer_removal_time_present_flag
        for (const Av1Sequence::OperatingPoint& point : sequence.operatingPoints) {
            const bool inTemporalLayer = ((point.idc >> temporalId) & 1) != 0;
            const bool inSpatialLayer = ((point.idc >> (spatialId + 8)) & 1) != 0;
            if (point.decoderModel && (point.idc == 0 || (inTemporalLayer && inSpatialLayer)))
                in.bits(sequence.removalTimeBits); // buffer_removal_time
        }
    }
    // 0xFF means all eight reference slots refreshed, which switch frames and shown key frames
    // imply.
    std::uint32_t refreshed = 0xFF;
    if (frameType != kSwitchFrame && !(frameType == kKeyFrame && shown))
        refreshed = in.bits(8); // refresh_frame_flags
    // With orderHintBits 0 these eight reads take no bits.
    if ((!intra || refreshed != 0xFF) && errorResilient)
        for (int i = 0; i < kReferenceFrames; ++i)
            in.bits(sequence.orderHintBits); // ref_order_hint
    if (!intra) {
        const bool shortSignaling = sequence.orderHintBits > 0 && in.flag();
        if (shortSignaling)
            in.bits(6); // last_frame_idx, gold_frame_idx
        for (int i = 0; i < kReferencesPerFrame; ++i) {
            if (!shortSignaling)
                in.bits(3); // ref_frame_idx
            // Without frame ids this reads zero bits.
            in.bits(sequence.frameIdBits != 0 ? sequence.deltaFrameIdBits : 0); // delta_frame_id_minus_1
        }
        // When a found_ref flag is set, the size is copied from a reference frame and is not in
        // this header.
        if (sizeOverride && !errorResilient)
            for (int i = 0; i < kReferencesPerFrame && !in.failed(); ++i)
                if (in.flag()) // found_ref
                    return {Av1FrameSize::OfReference};
    }
    Av1FrameSize size{Av1FrameSize::Coded, sequence.maxWidth, sequence.maxHeight};
    if (sizeOverride) {
        size.width = in.bits(sequence.widthBits) + 1;
        size.height = in.bits(sequence.heightBits) + 1;
    }
    // Any read past the end, even one whose value was dropped, makes the whole size unreadable.
    if (in.failed())
        return {Av1FrameSize::Unreadable};
    return size;
}

} // namespace velmora
