/*
 * Converts single characters between CP932, JIS X 0208 and Unicode with iconv. Each direction has
 * one converter, opened at first use and kept for the rest of the process. The JIS codes are
 * reached through EUC-JP, where they are the same two bytes with the top bit set. A converter that
 * could not be opened acts like a character that has no mapping.
 */
#include "host/charset.h"

#include <iconv.h>

namespace host {

namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts one whole character; the output's length, or 0 on failure.
    std::size_t convert(const uint8_t* in, std::size_t in_count, uint8_t* out, std::size_t out_size) {
        if (!ok()) return 0;
        // Returns the descriptor to its initial state, so nothing from an earlier failed call
        // carries over.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* in_ptr = const_cast<char*>(reinterpret_cast<const char*>(in));
        char* out_ptr = reinterpret_cast<char*>(out);
        std::size_t in_left = in_count;
        std::size_t out_left = out_size;
        if (iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) return 0;
        if (in_left != 0) return 0;
        return out_size - out_left;
    }

private:
    iconv_t cd_;
};

Converter& to_utf8() {
    static Converter c("UTF-8", "CP932");
    return c;
}
Converter& to_euc() {
    static Converter c("EUC-JP", "CP932");
    return c;
}
Converter& euc_to_utf32() {
    // The name with LE fixes the byte order and keeps a byte order mark out of the output.
    static Converter c("UTF-32LE", "EUC-JP");
    return c;
}

}  // namespace

std::string cp932_to_utf8(const uint8_t* bytes, std::size_t count) {
    // ASCII and control bytes pass unchanged, without iconv.
    if (count == 1 && bytes[0] < 0x80) return std::string(1, static_cast<char>(bytes[0]));
    uint8_t out[8];
    std::size_t n = to_utf8().convert(bytes, count, out, sizeof out);
    if (n == 0) return "\xEF\xBF\xBD";
    return std::string(reinterpret_cast<const char*>(out), n);
}

bool cp932_to_jis(uint8_t s1, uint8_t s2, uint8_t& j1, uint8_t& j2) {
    const uint8_t in[2] = {s1, s2};
    uint8_t out[4];
    std::size_t n = to_euc().convert(in, 2, out, sizeof out);
    // JIS X 0208 in EUC-JP: two bytes A1h..FEh (8Eh and 8Fh start other sets).
    if (n != 2 || out[0] < 0xA1 || out[0] > 0xFE || out[1] < 0xA1 || out[1] > 0xFE) return false;
    // 82h A0h becomes A4h A2h in EUC-JP, and 24h 22h here.
    j1 = static_cast<uint8_t>(out[0] & 0x7F);
    j2 = static_cast<uint8_t>(out[1] & 0x7F);
    return true;
}

uint32_t jis_to_unicode(uint8_t j1, uint8_t j2) {
    if (j1 < 0x21 || j1 > 0x7E || j2 < 0x21 || j2 > 0x7E) return 0;
    const uint8_t in[2] = {static_cast<uint8_t>(j1 | 0x80), static_cast<uint8_t>(j2 | 0x80)};
    uint8_t out[8];
    std::size_t n = euc_to_utf32().convert(in, 2, out, sizeof out);
    // Exactly one code point is accepted: 24h 22h gives 42h 30h 00h 00h, U+3042.
    if (n != 4) return 0;
    return static_cast<uint32_t>(out[0]) | (static_cast<uint32_t>(out[1]) << 8) |
           (static_cast<uint32_t>(out[2]) << 16) | (static_cast<uint32_t>(out[3]) << 24);
}

uint32_t single_byte_to_unicode(uint8_t code) {
    if (code >= 0x20 && code <= 0x7E) return code;
    // Half-width katakana keep their order in Unicode: B1h gives FF71h.
    if (code >= 0xA1 && code <= 0xDF) return 0xFF61u + (code - 0xA1u);
    return 0;
}

}  // namespace host
