// The window fonts by pixel size, with metric-compatible stand-ins where the named face is missing.
#pragma once

#include <QFont>

namespace kalmor {

enum class TFontFace { Sans, Serif };

QFont PixelFont(int pixels, bool bold = false, bool italic = false,
                TFontFace face = TFontFace::Sans);

} // namespace kalmor
