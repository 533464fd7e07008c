#pragma once

#include <string>

#include <QString>

namespace corvane {

// The core library's UTF-8 text as Qt text.
inline QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace corvane
