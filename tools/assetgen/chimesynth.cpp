// chimesynth: renders the program's chime sounds as 16-bit mono 44.1 kHz WAV.
//
//   chimesynth jingle|westminster|softbell OUT.wav
//
// Every voice is additive: a handful of partials at the (mostly inharmonic)
// ratios of a struck bar or bell, each with its own exponential decay, so the
// high partials die first and the tone mellows as it rings. A small reverb
// gives the dry strikes some room. The output depends only on this file and
// the C library's maths, so it is the same on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct Partial {
  double ratio;   // frequency over the note's nominal pitch
  double amp;
  double decay;   // seconds to fall to 1/e
};

struct Voice {
  std::vector<Partial> partials;
  double attack;      // seconds; a soft onset avoids a click
  double damp;        // decay once the note is released; 0 lets it ring
  double strikeNoise; // level of the mallet's short noise burst
};

// Celesta-like bar: a strong fundamental plus the bar's inharmonic modes,
// which give the bright "ting" and fade within a fraction of a second.
const Voice kCelesta{{{1.0, 1.0, 1.10},
                      {2.0, 0.22, 0.55},
                      {2.76, 0.30, 0.30},
                      {4.07, 0.10, 0.16},
                      {5.40, 0.12, 0.10},
                      {8.93, 0.05, 0.05}},
                     0.0015, 0.18, 0.05};

// A warm, low mallet for the accompaniment.
const Voice kMallet{{{1.0, 1.0, 0.70}, {2.0, 0.15, 0.30}, {3.93, 0.10, 0.10}},
                    0.004, 0.15, 0.0};

// Church bell, tuned on its nominal: hum an octave below the prime, a minor
// third (tierce) and fifth (quint) between, upper partials above. The hum
// rings longest, which is what makes a big bell sound big.
const Voice kChurchBell{{{0.25, 0.35, 4.0},
                         {0.50, 0.50, 2.6},
                         {0.60, 0.45, 2.0},
                         {0.75, 0.20, 1.5},
                         {1.00, 1.00, 1.7},
                         {1.25, 0.25, 0.9},
                         {1.50, 0.35, 0.8},
                         {2.00, 0.25, 0.55},
                         {2.50, 0.15, 0.40},
                         {2.67, 0.12, 0.35},
                         {3.00, 0.12, 0.30},
                         {3.56, 0.08, 0.20},
                         {4.00, 0.07, 0.18},
                         {4.50, 0.05, 0.12},
                         {5.30, 0.04, 0.09}},
                        0.003, 0.0, 0.04};

// A small hand bell struck softly: fewer, gentler upper partials.
const Voice kSoftBell{{{0.50, 0.15, 2.2},
                       {1.00, 1.00, 1.6},
                       {1.19, 0.12, 1.0},
                       {2.00, 0.30, 0.9},
                       {2.95, 0.12, 0.45},
                       {4.10, 0.05, 0.25}},
                      0.012, 0.0, 0.0};

// Deterministic noise, so every run writes the same bytes.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  double Next() {  // uniform in [-1, 1)
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
  }

 private:
  std::uint32_t state_;
};

double MidiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

int NoteToMidi(const std::string& name) {
  static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw std::runtime_error("bad note " + name);
  int semis = kSteps[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') { ++semis; ++i; }
  else if (name[i] == 'b') { --semis; ++i; }
  return semis + 12 * (std::stoi(name.substr(i)) + 1);
}

struct Note {
  double beat;
  double length;
  int midi;
};

// A score line is "NAME:BEATS ..." with R for a rest and '|' between bars
// (ignored, it only helps the reader); "G4+B4+D5:1" sounds a chord.
std::vector<Note> ParseScore(std::string text) {
  std::replace(text.begin(), text.end(), '|', ' ');
  std::vector<Note> notes;
  std::istringstream in(text);
  std::string token;
  double beat = 0.0;
  while (in >> token) {
    const auto colon = token.find(':');
    if (colon == std::string::npos) throw std::runtime_error("missing length in " + token);
    const double length = std::stod(token.substr(colon + 1));
    std::istringstream pitches(token.substr(0, colon));
    std::string pitch;
    while (std::getline(pitches, pitch, '+')) {
      if (pitch != "R") notes.push_back({beat, length, NoteToMidi(pitch)});
    }
    beat += length;
  }
  return notes;
}

class Mix {
 public:
  explicit Mix(double seconds) : samples_(static_cast<std::size_t>(seconds * kRate), 0.0) {}

  void Strike(const Voice& voice, double start, double hold, double hz, double gain, Lcg& rng) {
    const double release = voice.damp > 0.0 ? start + hold : 1e9;
    for (const Partial& p : voice.partials) {
      const double f = hz * p.ratio;
      if (f > 16000.0) continue;  // keep clear of the encoder's low-pass
      // Higher notes ring shorter, as real bars and bells do.
      const double decay = p.decay * std::min(1.5, std::sqrt(523.0 / hz));
      AddPartial(f, p.amp * gain, decay, voice.attack, start, release, voice.damp);
    }
    if (voice.strikeNoise > 0.0) AddNoise(start, voice.strikeNoise * gain, rng);
  }

  // A shake of a strap of tiny sleigh bells: many high, short, detuned pings.
  void SleighBells(double start, double gain, Lcg& rng) {
    for (int i = 0; i < 7; ++i) {
      const double at = start + 0.012 * (rng.Next() + 1.0);
      const double f = 3200.0 + 1700.0 * rng.Next();
      const double decay = 0.05 + 0.02 * rng.Next();
      AddPartial(f, gain * 0.5, decay, 0.001, at, 1e9, 0.0);
      AddPartial(f * 2.31, gain * 0.25, decay * 0.6, 0.001, at, 1e9, 0.0);
    }
  }

  // Schroeder reverb: parallel combs into series all-passes, mixed in low.
  void Reverb(double wet) {
    const int combLengths[] = {1557, 1617, 1491, 1422};
    const int allpassLengths[] = {556, 441, 225};
    std::vector<double> out(samples_.size(), 0.0);
    for (int length : combLengths) {
      std::vector<double> line(static_cast<std::size_t>(length), 0.0);
      double lowpass = 0.0;
      std::size_t pos = 0;
      for (std::size_t i = 0; i < samples_.size(); ++i) {
        const double delayed = line[pos];
        lowpass = delayed * 0.75 + lowpass * 0.25;
        line[pos] = samples_[i] + lowpass * 0.82;
        out[i] += delayed * 0.25;
        pos = (pos + 1) % line.size();
      }
    }
    for (int length : allpassLengths) {
      std::vector<double> line(static_cast<std::size_t>(length), 0.0);
      std::size_t pos = 0;
      for (double& s : out) {
        const double delayed = line[pos];
        line[pos] = s + delayed * 0.5;
        s = delayed - s * 0.5;
        pos = (pos + 1) % line.size();
      }
    }
    for (std::size_t i = 0; i < samples_.size(); ++i) samples_[i] += out[i] * wet;
  }

  void WriteWav(const std::string& path, double peak, double fadeSeconds) {
    double max = 0.0;
    for (double s : samples_) max = std::max(max, std::abs(s));
    const double scale = max > 0.0 ? peak / max : 0.0;
    // The fade-out keeps the file from ending on a step while a bell rings.
    const auto fade = static_cast<std::size_t>(fadeSeconds * kRate);
    std::vector<std::int16_t> pcm(samples_.size());
    for (std::size_t i = 0; i < samples_.size(); ++i) {
      double s = samples_[i] * scale;
      const std::size_t left = samples_.size() - i;
      if (left < fade) {
        const double x = static_cast<double>(left) / static_cast<double>(fade);
        s *= x * x;
      }
      pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767.0));
    }
    std::ofstream file(path, std::ios::binary);
    const auto u32 = [&](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) file.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const auto u16 = [&](std::uint16_t v) {
      file.put(static_cast<char>(v & 0xff));
      file.put(static_cast<char>(v >> 8));
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    file.write("RIFF", 4);
    u32(36 + dataBytes);
    file.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    file.write("data", 4);
    u32(dataBytes);
    for (std::int16_t s : pcm) u16(static_cast<std::uint16_t>(s));
    if (!file) throw std::runtime_error("cannot write " + path);
  }

 private:
  void AddPartial(double f, double amp, double decay, double attack, double start, double release,
                  double damp) {
    const double step = kTwoPi * f / kRate;
    const auto first = static_cast<std::size_t>(std::max(0.0, start) * kRate);
    double level = 1.0;
    for (std::size_t i = first; i < samples_.size(); ++i) {
      const double t = static_cast<double>(i) / kRate - start;
      const double now = static_cast<double>(i) / kRate;
      level *= std::exp(-1.0 / (kRate * (now < release ? decay : std::min(decay, damp))));
      if (level < 1e-4) break;
      const double onset = 1.0 - std::exp(-t / attack);
      samples_[i] += amp * level * onset * std::sin(step * static_cast<double>(i - first));
    }
  }

  // A few milliseconds of high-passed noise: the mallet touching the bar.
  void AddNoise(double start, double amp, Lcg& rng) {
    const auto first = static_cast<std::size_t>(start * kRate);
    const std::size_t length = kRate * 6 / 1000;
    double previous = 0.0;
    for (std::size_t k = 0; k < length && first + k < samples_.size(); ++k) {
      const double n = rng.Next();
      const double env = std::exp(-static_cast<double>(k) / (length / 4.0));
      samples_[first + k] += amp * env * (n - previous);
      previous = n;
    }
  }

  std::vector<double> samples_;
};

void PlayScore(Mix& mix, const Voice& voice, const std::string& score, double beatSeconds,
               double gain, Lcg& rng) {
  for (const Note& n : ParseScore(score)) {
    mix.Strike(voice, n.beat * beatSeconds, n.length * beatSeconds, MidiToHz(n.midi), gain, rng);
  }
}

// The chorus of Jingle Bells (J. L. Pierpont, 1857), second ending, in G,
// with an oom-pah accompaniment and a shake of sleigh bells on the beats.
void Jingle(const std::string& path) {
  const double beat = 0.27;
  Mix mix(32 * beat + 1.6);
  Lcg rng(1857);
  const std::string melody =
      "B5:1 B5:1 B5:2 | B5:1 B5:1 B5:2 | B5:1 D6:1 G5:1.5 A5:0.5 | B5:4 |"
      "C6:1 C6:1 C6:1.5 C6:0.5 | C6:1 B5:1 B5:1 B5:0.5 B5:0.5 | D6:1 D6:1 C6:1 A5:1 | G5:4";
  const std::string bass =
      "G3:1 R:1 D3:1 R:1 | G3:1 R:1 D3:1 R:1 | G3:1 R:1 D3:1 R:1 | G3:1 R:1 D3:1 R:1 |"
      "C3:1 R:1 G3:1 R:1 | G3:1 R:1 D3:1 R:1 | D3:1 R:1 A3:1 R:1 | G3:4";
  const std::string chords =
      "R:1 D4+G4+B4:1 R:1 D4+G4+B4:1 | R:1 D4+G4+B4:1 R:1 D4+G4+B4:1 |"
      "R:1 D4+G4+B4:1 R:1 D4+G4+B4:1 | R:1 D4+G4+B4:1 R:1 D4+G4+B4:1 |"
      "R:1 E4+G4+C5:1 R:1 E4+G4+C5:1 | R:1 D4+G4+B4:1 R:1 D4+G4+B4:1 |"
      "R:1 D4+F#4+C5:1 R:1 D4+F#4+C5:1 | D4+G4+B4:4";
  PlayScore(mix, kCelesta, melody, beat, 1.0, rng);
  PlayScore(mix, kMallet, bass, beat, 0.55, rng);
  PlayScore(mix, kMallet, chords, beat, 0.12, rng);
  for (int b = 0; b < 28; ++b) mix.SleighBells(b * beat, b % 2 == 0 ? 0.10 : 0.06, rng);
  mix.Reverb(0.22);
  mix.WriteWav(path, 0.89, 0.3);
}

// The full-hour Westminster quarters (changes 2, 3, 4 and 5) on E major bells.
void Westminster(const std::string& path) {
  const double beat = 0.62;
  Mix mix(20 * beat + 2.8);
  Lcg rng(1859);
  const std::string quarters =
      "E4:1 G#4:1 F#4:1 B3:2 R:1 | E4:1 F#4:1 G#4:1 E4:2 R:1 |"
      "G#4:1 E4:1 F#4:1 B3:2 R:1 | B3:1 F#4:1 G#4:1 E4:2";
  PlayScore(mix, kChurchBell, quarters, beat, 1.0, rng);
  mix.Reverb(0.30);
  mix.WriteWav(path, 0.89, 1.2);
}

// One soft, high hand bell.
void SoftBell(const std::string& path) {
  Mix mix(3.5);
  Lcg rng(7);
  mix.Strike(kSoftBell, 0.02, 3.0, MidiToHz(81), 1.0, rng);  // A5
  mix.Reverb(0.20);
  mix.WriteWav(path, 0.7, 0.8);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: chimesynth jingle|westminster|softbell OUT.wav\n");
    return 2;
  }
  try {
    const std::string which = argv[1];
    if (which == "jingle") Jingle(argv[2]);
    else if (which == "westminster") Westminster(argv[2]);
    else if (which == "softbell") SoftBell(argv[2]);
    else throw std::runtime_error("unknown sound " + which);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "chimesynth: %s\n", e.what());
    return 1;
  }
  return 0;
}
