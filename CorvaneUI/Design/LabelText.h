#pragma once

#include <string_view>

#include <QString>

namespace corvane {

// The text a menu entry, an action, a button or a check box is given. Qt reads a
// single "&" in such a label as the mark of a keyboard mnemonic: it hides the
// "&", underlines the next letter and binds Alt and that letter. Our labels come
// from models and from other people's names ("Network (Up & Down)", a version
// from the update feed) and never mean a mnemonic, so every "&" is doubled and
// shows as written.
namespace LabelText {

QString of(const QString& text);
QString of(std::string_view utf8);
inline QString of(const char* utf8) { return of(std::string_view(utf8)); }

}  // namespace LabelText

}  // namespace corvane
