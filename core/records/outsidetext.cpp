// Checking and escaping bytes from outside.
#include "records/outsidetext.h"

namespace {

// The length of the well-formed sequence at the start of bytes, 0 if none.
std::size_t SequenceLength(std::string_view bytes, char32_t& code)
{
    // The cast keeps bytes from 0x80 up from turning negative where char is signed. byte(0) is
    // read at once, so bytes must not be empty; both callers loop while it is not.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length;
    char32_t least;
    // 0xC0 and 0xC1 are left out because they could start only overlong forms; like a stray
    // continuation byte, they end in the last branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        least = 0x80;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = 0x800;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = 0x10000;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        // Adds six bits per continuation byte: E2 80 8E starts with 0x2, becomes 0x80 and ends as
        // 0x200E.
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // least catches overlong forms that the lead byte lets through: E0 80 80 decodes to 0, below
    // 0x800. ED A0 80 gives the surrogate 0xD800, and F4 90 80 80 gives 0x110000, past the end of
    // Unicode.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

bool IsUtf8(std::string_view bytes)
{
    while (!bytes.empty()) {
        char32_t code;
        const std::size_t length = SequenceLength(bytes, code);
        if (length == 0)
            return false;
        bytes.remove_prefix(length);
    }
    return true;
}

std::string PrintableText(std::string_view bytes)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t code = 0;
        std::size_t length = SequenceLength(bytes, code);
        // After a malformed sequence code may be 0 or half built, which does no harm: a length of
        // 0 leads to the escape whatever control says.
        const bool control = code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F) || code == 0x200E
            || code == 0x200F || (code >= 0x2028 && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
        if (length > 0 && !control) {
            out.append(bytes.substr(0, length));
        } else {
            // Skips a single byte of a malformed sequence, so the loop advances and a good
            // character right after it is still recognised.
            if (length == 0)
                length = 1;
            // A control character is escaped whole, byte by byte: U+200E becomes \xe2\x80\x8e.
            for (std::size_t i = 0; i < length; ++i) {
                const auto b = static_cast<unsigned char>(bytes[i]);
                out += "\\x";
                out += hex[b >> 4];
                out += hex[b & 0xF];
            }
        }
        bytes.remove_prefix(length);
    }
    return out;
}
