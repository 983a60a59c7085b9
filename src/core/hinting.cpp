/*
 * Converts hinting choices to words and back; parseHinting compares against hintingName, so each
 * spelling is kept once, in the switch.
 */
#include "core/hinting.h"

namespace dotmold {

std::optional<Hinting> parseHinting(std::string_view name) {
    for (Hinting hinting : {Hinting::Auto, Hinting::Native, Hinting::Light, Hinting::None}) {
        if (name == hintingName(hinting)) return hinting;
    }
    return std::nullopt;
}

std::string_view hintingName(Hinting hinting) {
    switch (hinting) {
        case Hinting::Auto:
            return "auto";
        case Hinting::Native:
            return "native";
        case Hinting::Light:
            return "light";
        case Hinting::None:
            return "none";
    }
    // Only a value outside the enum gets here, and it is named as the default.
    return "auto";
}

}  // namespace dotmold
