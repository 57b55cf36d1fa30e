#pragma once

#include <string>
#include <string_view>

// C++17-compatible: the grammar builder reads its own files back through it.
namespace veve::fst {

// The data of the first gzip member (RFC 1952) at the start of bytes: the header (its optional
// extra field, file name, comment and header CRC included), the deflate stream read through a
// 32 KiB staging buffer, and the trailer's CRC-32 and length checked against the data. Bytes
// after the member are not looked at. Anything wrong throws GrammarFormatError (gzip).
std::string gunzip_first_member(std::string_view bytes);

}  // namespace veve::fst
