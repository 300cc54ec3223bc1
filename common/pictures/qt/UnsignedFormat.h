// Which of Qt's formats without a signature (TGA, WBMP, …) a device's bytes read as. The
// formats with one are told by their signature alone (pictures/Signature.h): a file that
// does not carry one is none of them, whatever Qt guesses.
#pragma once

#include <QByteArray>
#include <QIODevice>

namespace pictures {

// Qt's name of the format ("tga", "wbmp", "xpm", …), or empty when no reader takes the bytes.
// Looks from the device's start; the device is left anywhere.
QByteArray unsignedFormatOf(QIODevice& device);

}  // namespace pictures
