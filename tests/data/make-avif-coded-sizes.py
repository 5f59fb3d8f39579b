#!/usr/bin/env python3
"""Makes the HEIF and AVIF files of tests/corpus/broken whose AV1 data decodes to more than their
boxes declare: the AV1 decoder allocates and decodes the frames its sequence and frame headers
code, whatever an image's size property ("ispe") claims, so each is a few kilobytes that would
cost seconds of decoding and gigabytes of memory.

The coded pictures are flat grey frames encoded once with heif-enc (Debian libheif-examples,
through libheif's aom encoder); the files around them are written by make-heic-coded-sizes.py's
box writer, and their headers are rewritten here bit by bit. Needs heif-enc and python3; run from
the repository's root:  python3 tests/data/make-avif-coded-sizes.py
The files are committed; this script says how they were made and remakes them.
"""

import importlib.util
import os
import struct
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("heic_coded_sizes", os.path.join(HERE, "make-heic-coded-sizes.py"))
heic = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(heic)
box, ispe, heif, write = heic.box, heic.ispe, heic.heif, heic.write

AVIF = (b"avif", b"avif", b"mif1", b"miaf")
MIF1 = (b"mif1", b"mif1", b"miaf")

OBU_SEQUENCE_HEADER, OBU_FRAME = 1, 6


# ---- OBUs and their bits ----

def leb128(value):
    out = b""
    while True:
        byte = value & 0x7F
        value >>= 7
        out += bytes((byte | (0x80 if value else 0),))
        if not value:
            return out


def obus(data):
    """(type, payload) of each OBU; every one has its size field, as heif-enc writes them."""
    out, at = [], 0
    while at < len(data):
        kind = (data[at] >> 3) & 15
        at += 1
        size, shift = 0, 0
        while True:
            size |= (data[at] & 0x7F) << shift
            shift += 7
            at += 1
            if not data[at - 1] & 0x80:
                break
        out.append((kind, data[at:at + size]))
        at += size
    return out


def obu(kind, payload):
    return bytes((kind << 3 | 2,)) + leb128(len(payload)) + payload


class Bits:
    """Reads a payload bit by bit, most significant first."""

    def __init__(self, data):
        self.bits = "".join(format(b, "08b") for b in data)
        self.at = 0

    def f(self, n):
        value = int(self.bits[self.at:self.at + n] or "0", 2)
        self.at += n
        return value

    def rest(self):
        """What is left before the trailing one bit and its padding."""
        return self.bits[self.at:self.bits.rindex("1")]


def bits(value, n):
    return format(value, "0%db" % n) if n else ""


def payload(bit_string, trailing=True):
    """Bytes of a bit string; with the trailing one bit and zeros to the byte, or padded with
    zeros (the frame header's own alignment is in the bits already)."""
    if trailing:
        bit_string += "1"
    bit_string += "0" * (-len(bit_string) % 8)
    return bytes(int(bit_string[i:i + 8], 2) for i in range(0, len(bit_string), 8))


def sequence_header(reduced_payload, width, height, width_bits, height_bits, reduced=True):
    """The sequence header of a reduced still picture (as aom writes one) with another largest
    frame size, coded in width_bits and height_bits; not reduced, it allows frame headers to
    override that size."""
    r = Bits(reduced_payload)
    profile, still, was_reduced, level = r.f(3), r.f(1), r.f(1), r.f(5)
    assert was_reduced
    w_bits = r.f(4) + 1
    h_bits = r.f(4) + 1
    r.f(w_bits)
    r.f(h_bits)
    tools = r.f(3)  # 128 × 128 superblocks, filter intra, intra edge filter
    out = bits(profile, 3) + bits(still, 1) + bits(1 if reduced else 0, 1)
    if reduced:
        out += bits(level, 5)
    else:
        # No timing or display delay; one operating point, idc 0, at the same level.
        out += "0" + "0" + bits(0, 5) + bits(0, 12) + bits(level, 5) + ("0" if level > 7 else "")
    out += bits(width_bits - 1, 4) + bits(height_bits - 1, 4) + bits(width - 1, width_bits) + bits(height - 1, height_bits)
    if not reduced:
        out += "0"  # frame_id_numbers_present_flag
    out += bits(tools, 3)
    if not reduced:
        # No inter tools, no order hints; screen content tools and integer motion vectors chosen
        # per frame, as a reduced header implies.
        out += "0000" + "0" + "1" + "1"
    return payload(out + r.rest())


def frame_with_size(reduced_frame, width, height, width_bits, height_bits, enable_superres):
    """The frame OBU of a reduced still picture rewritten for a sequence header that is not
    reduced: a shown key frame whose header overrides the sequence's largest frame size. The bits
    inserted must come to whole bytes, so that the tile data behind the header stays as it was."""
    r = Bits(reduced_frame)
    disable_cdf_update = r.f(1)
    screen_content = r.f(1)
    head = bits(disable_cdf_update, 1) + bits(screen_content, 1)
    if screen_content:
        head += bits(r.f(1), 1)  # force_integer_mv
    # frame_size(): the size is the sequence's here; then the superres parameters.
    tail = ""
    if enable_superres:
        use_superres = r.f(1)
        tail += bits(use_superres, 1) + (bits(r.f(3), 3) if use_superres else "")
    different = r.f(1)  # render_size()
    tail += bits(different, 1) + (bits(r.f(32), 32) if different else "")
    if screen_content:
        tail += bits(r.f(1), 1)  # allow_intrabc (the frame is not scaled)
    inserted = "0" + "00" + "1"  # not an existing frame; a key frame, shown
    override = "1" + bits(width - 1, width_bits) + bits(height - 1, height_bits)
    # A reduced header implies disable_frame_end_update_cdf; this one reads it.
    end_update = "" if disable_cdf_update else "1"
    assert (len(inserted) + len(override) + len(end_update)) % 8 == 0
    rest = r.bits[r.at:]
    return payload(inserted + head + override + tail + end_update + rest, trailing=False)


def sequence_and_frame(coded):
    """The sequence header's and the frame's payloads of heif-enc's coded data."""
    parts = dict(obus(coded))
    return parts[OBU_SEQUENCE_HEADER], parts[OBU_FRAME]


def superres_enabled(sequence):
    r = Bits(sequence)
    r.f(10)
    w_bits, h_bits = r.f(4) + 1, r.f(4) + 1
    r.f(w_bits + h_bits + 3)
    return r.f(1)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        av1c64, coded64 = heic.encode_flat(64, tmp, av1=True)
        av1c4096, coded4096 = heic.encode_flat(4096, tmp, av1=True)
        av1c8192, coded8192 = heic.encode_flat(8192, tmp, av1=True)
        av1c16384, coded16384 = heic.encode_flat(16384, tmp, av1=True)

    # One picture said to be 64 × 64 that codes 16384 × 16384, in a file branded as HEIF.
    write("heif-av01-ispe-64x64-coded-16384x16384.heif", heif(
        [(1, b"av01", False, [(av1c16384, True), (ispe(64, 64), False)], coded16384)], [], 1, MIF1))
    # A 4 × 4 grid of 64 × 64 pixels whose every tile, said to be 16 × 16, codes 4096 × 4096.
    write("avif-grid-tiles-declared-16x16-coded-4096x4096.avif", heif(
        [(1, b"grid", False, [(ispe(64, 64), False)], struct.pack(">BBBBHH", 0, 0, 3, 3, 64, 64)),
         (2, b"av01", True, [(av1c4096, True), (ispe(16, 16), False)], coded4096)],
        [(b"dimg", 1, [2] * 16)], 1, AVIF))
    # A 64 × 64 picture whose alpha plane, also said to be 64 × 64, codes 8192 × 8192.
    alpha = box(b"auxC", b"urn:mpeg:mpegB:cicp:systems:auxiliary:alpha\0", version=0)
    write("avif-alpha-declared-64x64-coded-8192x8192.avif", heif(
        [(1, b"av01", False, [(av1c64, True), (ispe(64, 64), False)], coded64),
         (2, b"av01", False, [(av1c8192, True), (ispe(64, 64), False), (alpha, True)], coded8192)],
        [(b"auxl", 2, [1])], 1, AVIF))
    # The decoder configuration ("av1C") holds the sequence header of a 64 × 64 picture, but the
    # item's own data starts with that of an 8192 × 8192 one, which replaces it.
    sequence64, _ = sequence_and_frame(coded64)
    av1c_with_64 = box(b"av1C", av1c64[8:12] + obu(OBU_SEQUENCE_HEADER, sequence64))
    write("avif-sequence-header-in-data-8192x8192-behind-av1c-64x64.avif", heif(
        [(1, b"av01", False, [(av1c_with_64, True), (ispe(64, 64), False)], coded8192)], [], 1, AVIF))
    # The sequence header allows frames of at most 64 × 64 pixels, as the image declares, while
    # the frame's own header sets its size to 8192 × 8192.
    sequence8192, frame8192 = sequence_and_frame(coded8192)
    small = sequence_header(sequence8192, 64, 64, 13, 13, reduced=False)
    large = frame_with_size(frame8192, 8192, 8192, 13, 13, superres_enabled(sequence8192))
    write("avif-frame-8192x8192-beyond-its-sequence-64x64.avif", heif(
        [(1, b"av01", False, [(av1c8192, True), (ispe(64, 64), False)],
          obu(2, b"") + obu(OBU_SEQUENCE_HEADER, small) + obu(OBU_FRAME, large))], [], 1, AVIF))
    # An OBU of the reserved type 0 before the sequence header, and the frame cut short: dav1d
    # skips the first and refuses the second, and says both on the standard error.
    frame64 = dict(obus(coded64))[OBU_FRAME]
    write("avif-unknown-obu-and-frame-cut-short.avif", heif(
        [(1, b"av01", False, [(av1c64, True), (ispe(64, 64), False)],
          obu(2, b"") + obu(0, bytes(range(23))) + obu(OBU_SEQUENCE_HEADER, sequence64) +
          obu(OBU_FRAME, frame64[:len(frame64) // 2]))], [], 1, AVIF))


if __name__ == "__main__":
    main()
