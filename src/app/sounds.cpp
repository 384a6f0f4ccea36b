#include "app/chime.h"
#include "app/file_names.h"
#include "app/uFrmOrvelCountdownClock.h"
#include "base/error.h"
#include "ui/mpvolume.h"

namespace pinewick {

namespace {

constexpr const char* kSwellingSound = "JingleBells";
constexpr std::int32_t kChimeVolume = 700;
constexpr std::int32_t kSwellStartVolume = 0;
constexpr std::int32_t kSwellStep = 10;
constexpr std::int32_t kSwellCeiling = 60;
constexpr std::uint32_t kFadeStartMs = 3000;
constexpr std::int32_t kFadeStep = 1;
constexpr std::int32_t kStopVolume = 5;

}  // namespace

void TfrmOrvelCountdownClock::CheckChime() {
  const int minute = MinuteOfHour(Os().clock.Now());
  const bool chime = ShouldChime(minute, wLastMinute, EveryHour1->Checked(), EveryHalfHour1->Checked());
  // Recorded before the attempt, so a failing chime is reported once per chime moment.
  wLastMinute = minute;
  if (chime) PlaySound();
}

void TfrmOrvelCountdownClock::PlaySound() {
  if (Never1->Checked()) return;
  MediaPlayer1.Close();
  if (!IsPlainFileName(sSoundName)) {
    // Never handed to the device as a path; reported like any missing file.
    throw Error(ui::FailureText(Os().sound.FileNotFound()));
  }
  const std::string fileName = sSoundName + ".mp3";
  MediaPlayer1.fileName = JoinPath(ContentFolder("sounds", fileName), fileName);
  MediaPlayer1.Open();
  MediaSetVolume(MediaPlayer1, sSoundName == kSwellingSound ? kSwellStartVolume : kChimeVolume);
  MediaPlayer1.Play();
  tFade.SetEnabled(true);
}

void TfrmOrvelCountdownClock::inmSoundsClick(ui::MenuItem& sender) {
  sSoundName = sender.name;
  PlaySound();
  OnDrawWidget();
}

void TfrmOrvelCountdownClock::tFadeTimer() {
  // Nothing swells or fades: a sound at a fixed volume, or none left open
  // (an earlier sound whose successor failed to open). The next sound starts
  // the timer again.
  if (sSoundName != kSwellingSound || !MediaPlayer1.IsOpen()) {
    tFade.SetEnabled(false);
    return;
  }
  if (MediaPlayer1.Position() < kFadeStartMs && MediaGetVolume(MediaPlayer1) < kSwellCeiling) {
    MediaSetVolume(MediaPlayer1, MediaGetVolume(MediaPlayer1) + kSwellStep);
  }
  if (!(MediaPlayer1.Position() > kFadeStartMs)) return;
  MediaSetVolume(MediaPlayer1, MediaGetVolume(MediaPlayer1) - kFadeStep);
  if (MediaGetVolume(MediaPlayer1) >= kStopVolume) return;
  MediaPlayer1.Stop();
  MediaPlayer1.Close();
  tFade.SetEnabled(false);
}

}  // namespace pinewick
