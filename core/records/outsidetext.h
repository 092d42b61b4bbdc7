#pragma once
// Text from outside the program (another program's output, the command
// line) is bytes until checked: IsUtf8 says whether it is well-formed UTF-8,
// PrintableText makes it safe for a terminal or a JSON string.

#include <string>
#include <string_view>

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view bytes);

// The text with every byte that is not UTF-8, every control character
// (C0, DEL, C1) and every code point that steers a terminal (line and
// paragraph separators, direction marks) written as \xHH, a byte each; the
// rest as it is.
std::string PrintableText(std::string_view bytes);
