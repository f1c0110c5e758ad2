// Text encodings of the settings file: Windows-1252 on disk, UTF-8 inside the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kalmor {

bool IsValidUtf8(std::string_view bytes);
// Every byte of Windows-1252 to UTF-8 (the five unassigned bytes become the C1 controls of
// the same number, so every byte string survives a round trip).
std::string Cp1252ToUtf8(std::string_view bytes);
// UTF-8 to Windows-1252; nothing when a character has no byte there.
std::optional<std::string> Utf8ToCp1252(std::string_view text);
// Bytes of a file as UTF-8: taken as they are when they are valid UTF-8 (a signature
// dropped), else read as Windows-1252.
std::string DecodeFileText(std::string_view bytes);
// Text (UTF-8) as file bytes that DecodeFileText reads back unchanged: Windows-1252 when every
// character has a byte there and those bytes do not also form other valid UTF-8; else UTF-8
// (with a second signature when the text itself begins with one).
std::string EncodeFileText(std::string_view text);
// text cut to at most maxChars characters, never inside a UTF-8 sequence.
std::string CutToChars(std::string_view text, int maxChars);

} // namespace kalmor
