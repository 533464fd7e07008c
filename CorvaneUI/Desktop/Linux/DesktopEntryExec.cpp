/*
 * Turns a program path into an Exec value and reads an Exec value back into arguments, in mirror
 * order. forProgram quotes the path and doubles its "%", then applies the string escapes.
 * arguments first undoes the string escapes with unescapeString, then splits and unquotes, then
 * drops field codes with expandFieldCodes. The helpers keep no state, so both directions can be
 * called in any order.
 */
#include "CorvaneUI/Desktop/Linux/DesktopEntryExec.h"

#include <QString>

namespace corvane::DesktopEntryExec {

namespace {

// Invalid UTF-8 becomes replacement characters in the QString, so the re-encoded bytes differ from
// the input and the check fails.
bool isUtf8(std::string_view text) {
    const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// The string value's own escapes, which a reader undoes before anything else.
std::optional<std::string> unescapeString(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        // A backslash at the very end has nothing to escape, so the whole value is refused.
        if (++i == value.size()) return std::nullopt;
        switch (value[i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

// "%%" is a percent sign; any other field code expands to nothing here.
std::string expandFieldCodes(const std::string& argument) {
    std::string out;
    for (size_t i = 0; i < argument.size(); ++i) {
        // A "%" in the last place has no code letter after it and is kept as it stands, so "50%"
        // stays "50%".
        if (argument[i] != '%' || i + 1 == argument.size()) {
            out += argument[i];
            continue;
        }
        // This consumes the code's letter, and only a second "%" produces output: "a%fb" gives
        // "ab" and "a%%b" gives "a%b".
        if (argument[++i] == '%') out += '%';
    }
    return out;
}

}  // namespace

Expected<std::string> forProgram(std::string_view program) {
    if (program.empty()) return Error{"the program has no path"};
    if (!isUtf8(program)) return Error{"the program's path is not UTF-8 text"};
    std::string quoted = "\"";
    for (const char c : program) {
        const auto byte = static_cast<unsigned char>(c);
        // Only newline, tab and carriage return have a string escape, so any other control byte or
        // DEL cannot be written.
        if ((byte < 0x20 && c != '\n' && c != '\t' && c != '\r') || byte == 0x7f)
            return Error{"the program's path holds a control character"};
        // For example, the path /x/5$%b becomes "/x/5\$%%b" in quotes.
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // The value is a string: its own escapes go over the quoted argument.
    std::string value;
    // This pass also doubles the backslashes added above, so "\$" is written as "\\$".
    // unescapeString turns it back into "\$", and the quoted-argument rule then leaves "$".
    for (const char c : quoted) {
        switch (c) {
        case '\\': value += "\\\\"; break;
        case '\n': value += "\\n"; break;
        case '\t': value += "\\t"; break;
        case '\r': value += "\\r"; break;
        default: value += c;
        }
    }
    return value;
}

std::optional<std::vector<std::string>> arguments(std::string_view value) {
    const std::optional<std::string> line = unescapeString(value);
    if (!line) return std::nullopt;
    std::vector<std::string> result;
    std::string current;
    bool inArgument = false;
    // After finish, a lone "%f" expands to "" and is dropped, while a bare pair of quotes gives
    // one empty argument.
    bool quoted = false;  // "" is an empty argument; a lone field code is none
    const auto finish = [&] {
        std::string argument = expandFieldCodes(current);
        if (!argument.empty() || quoted) result.push_back(std::move(argument));
        current.clear();
        inArgument = quoted = false;
    };
    for (size_t i = 0; i < line->size(); ++i) {
        const char c = (*line)[i];
        // \s has already become a space here, so an unquoted "a\sb" splits into "a" and "b".
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inArgument) finish();
            continue;
        }
        inArgument = true;
        if (c != '"') {
            current += c;
            continue;
        }
        // Quoted text joins the unquoted text next to it, so a"b c" gives the single argument "ab
        // c".
        bool closed = false;
        for (++i; i < line->size(); ++i) {
            const char q = (*line)[i];
            if (q == '"') {
                closed = true;
                break;
            }
            const bool escapable = i + 1 < line->size() && std::string_view("\"`$\\").find((*line)[i + 1]) !=
                                                               std::string_view::npos;
            if (q == '\\' && escapable) ++i;
            current += (*line)[i];
        }
        // If the line ends inside quotes, a launcher refuses it.
        if (!closed) return std::nullopt;
        quoted = true;
    }
    if (inArgument) finish();
    return result;
}

}  // namespace corvane::DesktopEntryExec
