#pragma once
#include <optional>
#include <string>

namespace Platform {

// The channel groups of the audio layer; each has its own volume. Effects are the game's sounds,
// Interface the buttons' and screens', Music the one streamed loop.
enum class SoundGroup { Effects, Interface, Music };
inline constexpr int kSoundGroupCount = 3;

inline const char* SoundGroupName(SoundGroup g) {
    switch (g) {
        case SoundGroup::Effects:
            return "Effects";
        case SoundGroup::Interface:
            return "Interface";
        case SoundGroup::Music:
            return "Music";
    }
    return "?";
}

}  // namespace Platform
