#!/usr/bin/env python3
"""Prints, for each frame of an IVF file of VP9 superframes, its bytes, the bytes
of its superframe index and each layer's bytes from the index: a reader of the
stream of its own for the tests, independent of DRAVEncodeVP9's.

    superframes.py STREAM.ivf  ->  "FRAME_BYTES INDEX_BYTES L0 L1 ..." per frame
"""
import struct
import sys


def main():
    with open(sys.argv[1], 'rb') as stream:
        data = stream.read()
    if data[:4] != b'DKIF':
        sys.exit('superframes.py: %s: no IVF signature' % sys.argv[1])
    pos = struct.unpack('<H', data[6:8])[0]
    while pos < len(data):
        size = struct.unpack('<I', data[pos:pos + 4])[0]
        frame = data[pos + 12:pos + 12 + size]
        pos += 12 + size
        marker = frame[-1]
        if marker & 0xe0 != 0xc0:
            print(size, 0, size)
            continue
        count = (marker & 7) + 1
        width = ((marker >> 3) & 3) + 1
        index = 2 + width * count
        if frame[-index] != marker:
            sys.exit('superframes.py: a superframe index without its first marker')
        sizes = [int.from_bytes(frame[-index + 1 + i * width:-index + 1 + (i + 1) * width], 'little')
                 for i in range(count)]
        print(size, index, *sizes)


main()
