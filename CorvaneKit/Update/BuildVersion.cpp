/*
 * Orders version strings by splitting each into number and word parts and comparing them pair by
 * pair.
 */
#include "CorvaneKit/Update/BuildVersion.h"

#include <cctype>
#include <string>
#include <vector>

namespace corvane::BuildVersion {

namespace {

struct Part {
    bool isNumber = false;
    std::string text;  // digits without leading zeros, or the word
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// For example, "3.0b2" becomes 3, 0, "b", 2, and "1.007" becomes 1, 7; a run made only of zeros
// becomes "0".
std::vector<Part> parts(std::string_view version) {
    std::vector<Part> out;
    size_t i = 0;
    while (i < version.size()) {
        const char c = version[i];
        if (isDigit(c)) {
            size_t end = i;
            while (end < version.size() && isDigit(version[end])) ++end;
            std::string digits(version.substr(i, end - i));
            const size_t first = digits.find_first_not_of('0');
            out.push_back({true, first == std::string::npos ? "0" : digits.substr(first)});
            i = end;
        } else if (isLetter(c)) {
            size_t end = i;
            while (end < version.size() && isLetter(version[end])) ++end;
            out.push_back({false, std::string(version.substr(i, end - i))});
            i = end;
        } else {
            // Anything that is neither a digit nor a letter only ends the part before it.
            ++i;  // a separator
        }
    }
    return out;
}

int compareNumbers(const std::string& a, const std::string& b) {
    // Without leading zeros, the longer run of digits is the larger number.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Digit runs of the same length order as text, so "19" comes before "21"; "9" comes before
    // "10" because of the length test.
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

int compare(std::string_view a, std::string_view b) {
    const std::vector<Part> left = parts(a);
    const std::vector<Part> right = parts(b);
    const size_t common = std::min(left.size(), right.size());
    for (size_t i = 0; i < common; ++i) {
        const Part& l = left[i];
        const Part& r = right[i];
        if (l.isNumber && r.isNumber) {
            if (const int order = compareNumbers(l.text, r.text); order != 0) return order;
        } else if (l.isNumber != r.isNumber) {
            return l.isNumber ? 1 : -1;  // a pre-release word comes first
        } else if (const int order = l.text.compare(r.text); order != 0) {
            return order < 0 ? -1 : 1;
        }
    }
    if (left.size() == right.size()) return 0;
    // Comparing "1.0b1" with "1.0", the first two parts match and the extra "b" is a word, so the
    // result is -1; "1.0.1" against "1.0" gives 1.
    if (left.size() > right.size()) return left[common].isNumber ? 1 : -1;
    return right[common].isNumber ? -1 : 1;
}

}  // namespace corvane::BuildVersion
