/*
 * Runs zlib's deflate over the whole input, the window bits alone choosing which wrapper goes
 * around the compressed stream.
 */
#include "Compression.h"

#include <zlib.h>

#include <array>
#include <stdexcept>

std::string compressed(std::string_view data, CompressedForm form)
{
    // zlib reads the wrapper from this number: with MAX_WBITS at 15, 31 asks for a gzip header and
    // trailer, 15 for the zlib ones and -15 for none.
    const int windowBits = form == CompressedForm::Gzip ? 16 + MAX_WBITS
        : form == CompressedForm::Zlib                  ? MAX_WBITS
                                                        : -MAX_WBITS;
    z_stream stream {};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY)
        != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    std::string out;
    std::array<char, 1 << 16> buffer;
    int status = Z_OK;
    // Z_FINISH is repeated with a fresh buffer until the stream ends, so output beyond 64 KiB
    // takes several rounds.
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = uInt(buffer.size());
        status = deflate(&stream, Z_FINISH);
        if (status == Z_STREAM_ERROR) {
            deflateEnd(&stream);
            throw std::runtime_error("deflate failed");
        }
        out.append(buffer.data(), buffer.size() - stream.avail_out);
    }
    deflateEnd(&stream);
    return out;
}
