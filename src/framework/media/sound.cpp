/*
 * Plays sound effects by resource name and drives one music channel whose volume fades a step at a
 * time. Each started effect is kept in ActiveSounds; entries whose channel has stopped are dropped
 * before a new effect is admitted, and at most 16 may play at once. PlayMusic starts the music at
 * once when no channel is open. Otherwise it queues the new file, and UpdateMusic lowers
 * MusicFadeLevel to 0, then StartMusic opens the queued stream at volume 0 and later steps raise
 * it to MusicVolume. UpdateMusicOfFrame uses g_stepped so the music is stepped at most once per
 * frame.
 */
#include "framework/media/sound.h"

#include <algorithm>

#include "framework/media/resources.h"
#include "platform/audio.h"

namespace kelp {

float SoundVolume = 0.8f;
float MusicVolume = 0.5f;

ObjectList<TMySound> ActiveSounds;
std::vector<platform::ChannelRef> PausedChannels;
platform::ChannelRef MusicChannel;
std::string CurrentMusicName;
// The volume the music channel gets on each step. It rises towards MusicVolume and falls to 0
// before a change of music or during a fade-out.
float MusicFadeLevel = 0.0f;
const float MusicFadeSpeed = 0.01f;
int MusicQueued = 0;
std::string QueuedMusicName;
int QueuedMusicLoop = 0;
int MusicFadingOut = 0;

TAudioStreamFactory AudioStreamFactory;

namespace {

constexpr int kMaxSounds = 16;

platform::Mixer* g_test_mixer = nullptr;
bool g_stepped = false;  // the music was stepped in this frame

// A mixer installed for tests counts as a device, so the calls below run even without real audio.
bool AudioOn() { return g_test_mixer != nullptr || platform::AudioAvailable(); }

platform::ChannelRef Cue(const platform::SoundRef& sound) {
  if (g_test_mixer) return g_test_mixer->CueSound(sound);
  return platform::CueSound(sound);
}

// A null channel counts as stopped, so DropStopped also removes entries whose cue failed.
bool ChannelPlaying(const Ref<TMySound>& s) { return s->Channel && s->Channel->Playing(); }

void DropStopped() {
  ActiveSounds.RemoveIf([](const Ref<TMySound>& s) { return !ChannelPlaying(s); });
}

// A fade that has reached 0 has ended. With the music volume at 0 the step is
// 0 and the level would never fall: nothing can be heard, so it ends at once.
bool FadeDone() { return MusicFadeLevel <= 0.0f || MusicVolume <= 0.0f; }

}  // namespace

Ref<TMySound> TMySound::Create(const platform::SoundRef& sound, float volumeOffset) {
  auto entry = New<TMySound>();
  entry->Sound = sound;
  entry->Channel = Cue(sound);
  // For example, SoundVolume 0.8 with an offset of 0.5 gives 1.3, which is clamped to 1.0.
  const float volume = std::clamp(SoundVolume + volumeOffset, 0.0f, 1.0f);
  if (entry->Channel) {
    entry->Channel->SetVolume(volume);
    entry->Channel->SetPaused(false);
  }
  ActiveSounds.AddLast(entry);
  return entry;
}

int PlaySoundEffect(const std::string& name, float volumeOffset, int allowRepeat) {
  if (!AudioOn()) return 0;
  // The purge first drops stopped entries, and returns 0 while 16 are still playing, so the effect
  // is refused.
  if (!PurgeSoundChannels()) return 0;
  const platform::SoundRef sound = ResManager ? ResManager->GetSound(name) : nullptr;
  if (!sound) return 0;
  // Stopped entries were already purged above, so only a copy of this sound that is still playing
  // blocks a repeat.
  if (!allowRepeat) {
    for (const Ref<TMySound>& s : ActiveSounds) {
      if (s->Sound == sound) return 0;
    }
  }
  DropStopped();
  TMySound::Create(sound, volumeOffset);
  return 1;
}

void StopSoundEffect(const std::string& name) {
  if (!AudioOn() || !ResManager) return;
  const platform::SoundRef sound = ResManager->GetSound(name);
  if (!sound) return;
  for (auto it = ActiveSounds.begin(); it != ActiveSounds.end(); ++it) {
    const Ref<TMySound>& s = *it;
    if (s->Sound != sound) continue;
    if (ChannelPlaying(s)) s->Channel->Stop();
    it.link().Remove();
  }
}

void StopAllSounds() {
  if (!AudioOn()) return;
  for (const Ref<TMySound>& s : ActiveSounds) {
    if (s->Channel) s->Channel->Stop();
  }
  ActiveSounds.Clear();
}

int PurgeSoundChannels() {
  if (!AudioOn()) return 0;
  DropStopped();
  // For example, 15 live entries give 1 and 16 give 0.
  return ActiveSounds.Count() < static_cast<size_t>(kMaxSounds) ? 1 : 0;
}

void PauseAllSounds(int withMusic) {
  if (!AudioOn()) return;
  // Only channels that are playing now are recorded, so ResumeAllSounds never restarts one that
  // had already ended.
  PausedChannels.clear();
  for (const Ref<TMySound>& s : ActiveSounds) {
    if (!ChannelPlaying(s)) continue;
    PausedChannels.push_back(s->Channel);
    s->Channel->SetPaused(true);
  }
  if (withMusic && MusicChannel && MusicChannel->Playing()) MusicChannel->SetPaused(true);
}

void ResumeAllSounds(int withMusic) {
  if (!AudioOn()) return;
  for (const platform::ChannelRef& c : PausedChannels) c->SetPaused(false);
  PausedChannels.clear();
  if (withMusic && MusicChannel && !MusicChannel->Playing()) MusicChannel->SetPaused(false);
}

void ApplySoundVolume() {
  if (!AudioOn()) return;
  for (const Ref<TMySound>& s : ActiveSounds) {
    if (s->Channel) s->Channel->SetVolume(SoundVolume);
  }
}

void PlayMusic(const std::string& resourceName, int loop) {
  if (!AudioOn()) return;
  const std::string file = ResManager ? ResManager->GetMusic(resourceName) : std::string();
  // After FadeOutMusic has cleared the name, a resource that resolves to an empty string is also
  // ignored here.
  if (file == CurrentMusicName) return;
  // Cancels a pending fade-out, so the current music fades over to the new one instead of simply
  // stopping.
  MusicFadingOut = 0;
  // With no open channel the music starts at once and fades in. Otherwise it waits in the queue
  // until UpdateMusic has faded the current music out.
  if (!MusicChannel) {
    StartMusic(file, loop);
  } else {
    QueueMusic(file, loop);
  }
}

void QueueMusic(const std::string& file, int loop) {
  MusicQueued = 1;
  QueuedMusicName = file;
  QueuedMusicLoop = loop;
}

void StartMusic(const std::string& file, int loop) {
  if (!AudioOn() || file == CurrentMusicName) return;
  // The level and the channel start at 0, so the new music fades in over the following UpdateMusic
  // calls.
  MusicFadeLevel = 0.0f;
  CurrentMusicName = file;
  if (MusicChannel) MusicChannel->Stop();
  MusicChannel = nullptr;
  // An empty file or an empty factory leaves MusicChannel null, and the music stays silent.
  if (!file.empty() && AudioStreamFactory) MusicChannel = AudioStreamFactory(file, loop, 0);
  if (MusicChannel) MusicChannel->SetVolume(0.0f);
}

void UpdateMusic(float factor) {
  g_stepped = true;
  if (!AudioOn() || !MusicChannel) return;
  // For example, factor 1, a fade speed of 0.01 and a music volume of 0.5 give a step of 0.005, so
  // a fade from 0.5 to 0 takes 100 calls.
  const float step = factor * MusicFadeSpeed * MusicVolume;
  if (MusicFadingOut) {
    if (FadeDone()) {
      MusicFadeLevel = 0.0f;
      MusicChannel->Stop();
      MusicChannel = nullptr;
      return;
    }
    MusicFadeLevel -= step;
  } else if (MusicQueued) {
    // StartMusic sets the level to 0 and opens the new channel. The code below then applies volume
    // 0 to it and unpauses it.
    if (FadeDone()) {
      MusicFadeLevel = 0.0f;
      MusicQueued = 0;
      StartMusic(QueuedMusicName, QueuedMusicLoop);
    } else {
      MusicFadeLevel -= step;
    }
  } else {
    // A lowered option volume snaps the level down at once, while rising moves by one step. For
    // example, 0.498 + 0.005 = 0.503 is cut back to 0.5 on the next call.
    if (MusicFadeLevel > MusicVolume) {
      MusicFadeLevel = MusicVolume;
    } else if (MusicFadeLevel < MusicVolume) {
      MusicFadeLevel += step;
    }
  }
  if (MusicChannel) {
    // The last step of a fade-out may take the level a little below 0.
    MusicChannel->SetVolume(std::max(MusicFadeLevel, 0.0f));
    // The channel is unpaused on every step, so music paused by PauseAllSounds plays again at the
    // next UpdateMusic.
    MusicChannel->SetPaused(false);
  }
}

void UpdateMusicOfFrame(float factor) {
  // Any UpdateMusic call made earlier in this frame has set g_stepped, so the music is never
  // stepped twice in one frame.
  if (!g_stepped) UpdateMusic(factor);
  g_stepped = false;
}

void ApplyMusicVolume() {
  if (!AudioOn() || !MusicChannel) return;
  // MusicFadeLevel is left unchanged. The next UpdateMusic sets the channel back to that level or
  // moves it towards the new MusicVolume.
  MusicChannel->SetVolume(MusicVolume);
  MusicChannel->SetPaused(false);
}

void FadeOutMusic() {
  MusicFadingOut = 1;
  // Clearing the name means a later PlayMusic of the same resource is not ignored.
  CurrentMusicName.clear();
}

void UseSoundMixer(platform::Mixer* mixer) { g_test_mixer = mixer; }

// Drops the references only; Stop is not called on any channel here.
void ResetSound() {
  ActiveSounds.Clear();
  PausedChannels.clear();
  MusicChannel = nullptr;
  CurrentMusicName.clear();
  MusicFadeLevel = 0.0f;
  MusicQueued = 0;
  QueuedMusicName.clear();
  QueuedMusicLoop = 0;
  MusicFadingOut = 0;
  g_stepped = false;
}

}  // namespace kelp
