#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace corvane::utf8 {

// The length of the well-formed UTF-8 sequence at the start of `bytes` (1 to 4),
// or 0 when it does not start with one (stray continuation byte, overlong form,
// surrogate, beyond U+10FFFF, cut short).
std::size_t sequenceLength(std::span<const uint8_t> bytes);

bool isValid(std::span<const uint8_t> bytes);

// The longest prefix of `text` of at most `limit` bytes that ends on a character
// boundary. Ill-formed bytes, which a process name read from the system may hold,
// come out as U+FFFD, so the result is always valid UTF-8.
std::string validPrefix(std::string_view text, std::size_t limit);

// Text from outside the program (names of processes, interfaces, mounts, hosts,
// file contents) made safe to show in one row of a terminal or a list: valid
// UTF-8, with each ill-formed sequence (a maximal subpart of one) and each
// control character (C0, DEL, C1) replaced by U+FFFD. A name can then neither
// send escape sequences to a terminal nor break its row with a line feed.
std::string displayText(std::string_view text);

// Text from a server, made safe to show as one line of the program's own windows,
// notifications and log: displayText(), with the bidirectional formatting
// characters (embeddings, overrides, isolates and marks) and the line and
// paragraph separators replaced by U+FFFD as well, so the text can neither
// reorder what stands around it nor start a line of its own. Longer than `limit`
// bytes, it is cut on a character boundary and ends in "…", within the limit.
std::string lineText(std::string_view text, std::size_t limit);

// Text from outside made safe to show as a message of its own (a notification's
// title and body): cleaned as lineText() cleans it, except that line feed and
// tab keep their meaning, and never cut. Outside text can so neither reorder the
// program's words around it nor break a line where no line feed stands.
std::string messageText(std::string_view text);

// True when displayText() would return `text` unchanged.
bool isDisplayText(std::string_view text);

}  // namespace corvane::utf8
