/*
 * Converts between the core's font description and the system's ANSI logical font, field by field
 * in both directions. Flags become 0 or 1 bytes on the way out, and any non-zero byte reads back
 * as true. The face name is copied as a whole array and its last character is then set to zero, so
 * even a name that fills the array ends inside it.
 */
#include "win32/Win32Font.h"

#include <cstring>

namespace trelwick::win32 {

LOGFONTA ToLogFont(const FontDescription& d) {
    LOGFONTA font{};
    font.lfHeight = d.height;
    font.lfWidth = d.width;
    font.lfEscapement = d.escapement;
    font.lfOrientation = d.orientation;
    font.lfWeight = d.weight;
    font.lfItalic = d.italic ? 1 : 0;
    font.lfUnderline = d.underline ? 1 : 0;
    font.lfStrikeOut = d.strikeOut ? 1 : 0;
    font.lfCharSet = d.charSet;
    font.lfOutPrecision = d.outPrecision;
    font.lfClipPrecision = d.clipPrecision;
    font.lfQuality = d.quality;
    font.lfPitchAndFamily = d.pitchAndFamily;
    // The face arrays must be the same size, so one memcpy of the whole array can neither overrun
    // nor cut the name. The build fails if the sizes ever differ.
    static_assert(sizeof font.lfFaceName == sizeof d.face);
    std::memcpy(font.lfFaceName, d.face, sizeof font.lfFaceName);
    font.lfFaceName[LF_FACESIZE - 1] = 0;
    return font;
}

FontDescription FromLogFont(const LOGFONTA& font) {
    FontDescription d;
    d.height = font.lfHeight;
    d.width = font.lfWidth;
    d.escapement = font.lfEscapement;
    d.orientation = font.lfOrientation;
    d.weight = font.lfWeight;
    d.italic = font.lfItalic != 0;
    d.underline = font.lfUnderline != 0;
    d.strikeOut = font.lfStrikeOut != 0;
    d.charSet = font.lfCharSet;
    d.outPrecision = font.lfOutPrecision;
    d.clipPrecision = font.lfClipPrecision;
    d.quality = font.lfQuality;
    d.pitchAndFamily = font.lfPitchAndFamily;
    // The terminator is forced as well because a logical font read from the system may fill all
    // the characters of its face name.
    std::memcpy(d.face, font.lfFaceName, sizeof d.face);
    d.face[sizeof d.face - 1] = 0;
    return d;
}

}  // namespace trelwick::win32
