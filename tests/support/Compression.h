#pragma once

#include <string>
#include <string_view>

// `data` compressed by zlib as a server would send it.
enum class CompressedForm {
    Gzip, // one gzip member
    Zlib, // the zlib format, what "deflate" names
    RawDeflate, // the bare deflate stream that some servers send as "deflate"
};
std::string compressed(std::string_view data, CompressedForm form);
