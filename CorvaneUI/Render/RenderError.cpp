/*
 * Builds the renderer failure's message text from the failed surface's label.
 */
#include "CorvaneUI/Render/RenderError.h"

namespace corvane::OffscreenRenderer {

std::string RenderError::description() const { return "failed to render " + std::string(label(surface)); }

}  // namespace corvane::OffscreenRenderer
