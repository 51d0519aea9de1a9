// sound_synth: writes the game's sounds as 16-bit mono WAV files from the recipes in a JSON file
// (assets/sounds/Sounds.json), so a designer tunes numbers instead of editing recordings. The build
// runs it; nothing is downloaded.
//
//   sound_synth RECIPES.json OUT_DIR
//
// A recipe is a list of layers mixed together, then scaled so the loudest sample is `peak`
// (of full scale), with short fades at both ends so nothing clicks. A layer is one voice:
//   wave      "sine", "triangle", "square", "saw" or "noise"
//   start     seconds from the sound's start (default 0)
//   length    seconds the voice lasts
//   freq      [from, to] in Hz, glided exponentially over the length (or one number);
//             "note": "E5" instead gives a fixed pitch
//   attack    seconds of linear rise; decay: seconds for the level to fall to 1/e after the
//             attack (0: no decay); release: seconds of linear fall at the end
//   gain      level of the voice (default 1)
//   lowpass   [from, to] cut-off in Hz, glided like freq (one-pole); highpass the same
//   tremolo   [rate Hz, depth 0..1]
//   repeat    {"count": n, "every": seconds, "pitchStep": semitones}: the voice again n times
//   notes     [[beat, "C4", beats], ...] with "bpm": the voice once per note (music)
//   chords    [["C4", "E4", "G4"], ...], one a bar, with "bpm", "beatsPerBar" (4) and "pattern":
//             the bar split into equal steps, each a tone of the chord by index (an index past the
//             chord's size is that tone octaves up), -1 a rest, "*" the whole chord; each note
//             lasts "noteBeats" (default: one step); "octave" shifts every tone
// A recipe with "loop": true wraps what runs past its length round to the start, so the file
// loops without a seam; its length is then exact.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
constexpr double kPi = 3.14159265358979323846;

double NoteFrequency(const std::string& name) {
    // "A4" = 440 Hz; sharps as "C#5", flats as "Bb3".
    static const std::map<char, int> steps{{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                           {'G', -2}, {'A', 0},  {'B', 2}};
    if (name.size() < 2 || !steps.count(name[0])) throw std::runtime_error("bad note '" + name + "'");
    int semis = steps.at(name[0]);
    size_t i = 1;
    if (name[i] == '#')
        ++semis, ++i;
    else if (name[i] == 'b')
        --semis, ++i;
    const int octave = std::stoi(name.substr(i));
    semis += (octave - 4) * 12;
    return 440.0 * std::pow(2.0, semis / 12.0);
}

struct Glide {
    double from = 0, to = 0;
    bool set = false;
    double At(double u) const {  // u in 0..1; exponential for positive ends
        if (from > 0 && to > 0) return from * std::pow(to / from, u);
        return from + (to - from) * u;
    }
};

Glide ReadGlide(const json& layer, const char* key) {
    Glide g;
    if (!layer.contains(key)) return g;
    const json& v = layer.at(key);
    g.set = true;
    if (v.is_array()) {
        g.from = v.at(0).get<double>();
        g.to = v.at(1).get<double>();
    } else {
        g.from = g.to = v.get<double>();
    }
    return g;
}

struct Voice {
    std::string wave = "sine";
    double length = 0.1, attack = 0.005, decay = 0, release = 0.01, gain = 1;
    Glide freq, lowpass, highpass;
    double tremoloRate = 0, tremoloDepth = 0;
};

Voice ReadVoice(const json& l) {
    Voice v;
    v.wave = l.value("wave", "sine");
    v.length = l.value("length", 0.1);
    v.attack = l.value("attack", 0.005);
    v.decay = l.value("decay", 0.0);
    v.release = l.value("release", 0.01);
    v.gain = l.value("gain", 1.0);
    v.freq = ReadGlide(l, "freq");
    if (l.contains("note"))
        v.freq.from = v.freq.to = NoteFrequency(l.at("note").get<std::string>()), v.freq.set = true;
    v.lowpass = ReadGlide(l, "lowpass");
    v.highpass = ReadGlide(l, "highpass");
    if (l.contains("tremolo")) {
        v.tremoloRate = l.at("tremolo").at(0).get<double>();
        v.tremoloDepth = l.at("tremolo").at(1).get<double>();
    }
    return v;
}

// Adds one voice into `out` from sample `first` on; with `wrap`, indices past the end go round.
void Render(const Voice& v, double pitchScale, size_t first, int rate, bool wrap, std::mt19937& rng,
            std::vector<double>& out) {
    const size_t n = static_cast<size_t>(v.length * rate);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    double phase = 0, lp = 0, hpIn = 0, hpOut = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double u = n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0.0;
        const double f = v.freq.set ? v.freq.At(u) * pitchScale : 440.0;
        phase += f / rate;
        phase -= std::floor(phase);
        double s = 0;
        if (v.wave == "sine")
            s = std::sin(2 * kPi * phase);
        else if (v.wave == "triangle")
            s = 1.0 - 4.0 * std::fabs(phase - 0.5);
        else if (v.wave == "square")
            s = phase < 0.5 ? 0.6 : -0.6;
        else if (v.wave == "saw")
            s = 0.6 * (2.0 * phase - 1.0);
        else if (v.wave == "noise")
            s = noise(rng);
        else
            throw std::runtime_error("unknown wave '" + v.wave + "'");
        if (v.lowpass.set) {  // one-pole low-pass
            const double a = 1.0 - std::exp(-2 * kPi * v.lowpass.At(u) / rate);
            lp += a * (s - lp);
            s = lp;
        }
        if (v.highpass.set) {  // one-pole high-pass
            const double a = std::exp(-2 * kPi * v.highpass.At(u) / rate);
            hpOut = a * (hpOut + s - hpIn);
            hpIn = s;
            s = hpOut;
        }
        double env = 1.0;
        if (v.attack > 0 && t < v.attack)
            env = t / v.attack;
        else if (v.decay > 0)
            env = std::exp(-(t - v.attack) / v.decay);
        const double left = v.length - t;
        if (v.release > 0 && left < v.release) env *= std::max(0.0, left / v.release);
        if (v.tremoloRate > 0)
            env *= 1.0 - v.tremoloDepth * 0.5 * (1.0 - std::cos(2 * kPi * v.tremoloRate * t));
        size_t at = first + i;
        if (at >= out.size()) {
            if (!wrap)
                out.resize(at + 1, 0.0);
            else
                at %= out.size();
        }
        out[at] += s * env * v.gain;
    }
}

void RenderChords(const Voice& v, const json& l, double start, int rate, bool loop, std::mt19937& rng,
                  std::vector<double>& out) {
    const double beat = 60.0 / l.at("bpm").get<double>();
    const double perBar = l.value("beatsPerBar", 4.0);
    const json& pattern = l.at("pattern");
    const double step = perBar / static_cast<double>(pattern.size());
    const double noteBeats = l.value("noteBeats", step);
    const int octave = l.value("octave", 0);
    const json& chords = l.at("chords");
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        std::vector<double> tones;
        for (const json& n : chords[bar])
            tones.push_back(NoteFrequency(n.get<std::string>()) * std::pow(2.0, octave));
        if (tones.empty()) continue;
        for (size_t k = 0; k < pattern.size(); ++k) {
            std::vector<double> play;
            if (pattern[k].is_string()) {
                play = tones;
            } else {
                const int index = pattern[k].get<int>();
                if (index < 0) continue;
                const size_t n = tones.size();
                play.push_back(tones[static_cast<size_t>(index) % n] *
                               std::pow(2.0, static_cast<double>(static_cast<size_t>(index) / n)));
            }
            const double at =
                start + (static_cast<double>(bar) * perBar + static_cast<double>(k) * step) * beat;
            for (double f : play) {
                Voice nv = v;
                nv.freq.from = nv.freq.to = f;
                nv.freq.set = true;
                nv.length = noteBeats * beat;
                Render(nv, 1.0, static_cast<size_t>(at * rate), rate, loop, rng, out);
            }
        }
    }
}

std::vector<double> Synthesize(const std::string& name, const json& recipe, int rate) {
    const bool loop = recipe.value("loop", false);
    const double length = recipe.value("length", 0.0);
    std::vector<double> out(static_cast<size_t>(length * rate), 0.0);
    if (loop && out.empty()) throw std::runtime_error(name + ": a loop needs a length");
    // One generator per sound, seeded from its name: a recipe's change leaves the others alone.
    std::mt19937 rng(static_cast<uint32_t>(std::hash<std::string>{}(name)));
    for (const json& l : recipe.at("layers")) {
        const Voice v = ReadVoice(l);
        const double start = l.value("start", 0.0);
        if (l.contains("chords")) {
            RenderChords(v, l, start, rate, loop, rng, out);
            continue;
        }
        if (l.contains("notes")) {
            const double beat = 60.0 / l.at("bpm").get<double>();
            for (const json& note : l.at("notes")) {
                Voice nv = v;
                nv.freq.from = nv.freq.to = NoteFrequency(note.at(1).get<std::string>());
                nv.freq.set = true;
                nv.length = note.at(2).get<double>() * beat;
                const double at = start + note.at(0).get<double>() * beat;
                Render(nv, 1.0, static_cast<size_t>(at * rate), rate, loop, rng, out);
            }
            continue;
        }
        int count = 1;
        double every = 0, pitchStep = 0;
        if (l.contains("repeat")) {
            count = l.at("repeat").value("count", 1);
            every = l.at("repeat").value("every", 0.1);
            pitchStep = l.at("repeat").value("pitchStep", 0.0);
        }
        for (int k = 0; k < count; ++k)
            Render(v, std::pow(2.0, k * pitchStep / 12.0), static_cast<size_t>((start + k * every) * rate),
                   rate, loop, rng, out);
    }
    if (out.empty()) throw std::runtime_error(name + ": no samples");
    double peak = 0;
    for (double s : out) peak = std::max(peak, std::fabs(s));
    if (peak <= 0) throw std::runtime_error(name + ": silent");
    const double scale = recipe.value("peak", 0.7) / peak;
    for (double& s : out) s *= scale;
    if (!loop) {  // 3 ms fades: no click at either end
        const size_t fade = std::min(out.size() / 2, static_cast<size_t>(0.003 * rate));
        for (size_t i = 0; i < fade; ++i) {
            const double g = static_cast<double>(i) / static_cast<double>(fade);
            out[i] *= g;
            out[out.size() - 1 - i] *= g;
        }
    }
    return out;
}

void Put16(std::ofstream& f, uint16_t v) {
    f.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8));
}
void Put32(std::ofstream& f, uint32_t v) {
    Put16(f, static_cast<uint16_t>(v & 0xFFFF));
    Put16(f, static_cast<uint16_t>(v >> 16));
}

void WriteWav(const std::filesystem::path& path, const std::vector<double>& samples, int rate) {
    std::ofstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("can't write " + path.string());
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    Put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    Put32(f, 16);
    Put16(f, 1);  // PCM
    Put16(f, 1);  // mono
    Put32(f, static_cast<uint32_t>(rate));
    Put32(f, static_cast<uint32_t>(rate * 2));
    Put16(f, 2);
    Put16(f, 16);
    f.write("data", 4);
    Put32(f, bytes);
    for (double s : samples) {
        const double c = std::clamp(s, -1.0, 1.0);
        Put16(f, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0))));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: sound_synth RECIPES.json OUT_DIR\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error(std::string("can't read ") + argv[1]);
        const json doc = json::parse(in, nullptr, true, /*ignore_comments=*/true);
        const int rate = doc.value("sampleRate", 44100);
        const std::filesystem::path outDir = argv[2];
        std::filesystem::create_directories(outDir);
        for (auto& [name, recipe] : doc.at("sounds").items()) {
            try {
                WriteWav(outDir / (name + ".wav"), Synthesize(name, recipe, rate), rate);
            } catch (const std::exception& e) {
                throw std::runtime_error(name + ": " + e.what());
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "sound_synth: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
