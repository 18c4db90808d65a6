#pragma once

namespace modUtil {
// Gives the controls of every loaded window the face of the system's general font, each control
// keeping its own size, weight, slant and underline; toolbars and other kinds keep their fonts.
// True when the system font could be read.
bool applySystemFont();
}
